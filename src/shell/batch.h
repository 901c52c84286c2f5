// The batch command line: `scenewright SCENE.val -o OUT [-o OUT]...` reads the scene, writes
// every output and ends. No window, no prompts; standard input is never read, and every
// message goes to standard error, so standard output can itself be an output (-o /dev/stdout).
//
// An output's format comes from its extension, in any case: the export table's (.dkb .tri .ntri
// .pov .obj with its .mtl, .stl), .val the scene file as key 'O' writes it, and the pictures
// .png and .tga: the shaded render of the whole scene, or with `wireframe` every object's
// wireframe as the screen shows it after 'A' (the current object white, the others red, the
// border, no status bar). A picture is width by height pixels, rendered in one band, with the
// viewpoint's aspect ratio taken as width / height for that render only; it is made once
// however many picture outputs there are.
//
// Each output is written whole or not at all (platform/output_file.h); nothing else is written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sw::shell {

inline constexpr int PICTURE_MIN_SIDE = 16;
inline constexpr int PICTURE_MAX_SIDE = 8192;

struct BatchOptions {
    std::string scene_file;
    std::vector<std::string> outputs; // written in this order
    int width = 1024;
    int height = 768;
    bool wireframe = false;
    int threads = 0; // --threads; 0 when not given
};

// "WxH" (or "WXH"), both decimal numbers from PICTURE_MIN_SIDE to PICTURE_MAX_SIDE.
bool parse_picture_size(std::string_view text, int& width, int& height);

// Whether batch mode writes a file of that name: its extension, in any case, is one it knows.
bool batch_writes(std::string_view name);
// Those extensions, for the usage text and its messages: ".png .tga .val .dkb ...".
std::string batch_extensions();

// Reads the scene and writes every output; each output that fails gets one line on standard
// error naming it and the reason, and the others are written all the same. Returns 0 when every
// output was written; 1 when the scene can't be opened or read (nothing is written) or some
// output could not be written. When standard error is a terminal and the work lasts more than
// half a second, a progress bar shows on it.
int run_batch(const BatchOptions& options);

} // namespace sw::shell
