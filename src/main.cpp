// scenewright: argument parsing and wiring only.
#include "platform/console.h"
#include "platform/headless_console.h"
#include "platform/window/window.h"
#include "shell/batch.h"
#include "shell/key_table.h"
#include "shell/main_loop.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Printed whole by --help, followed by a blank line and the key list; the usage errors below
// return the status 2 it names.
constexpr const char* usage_text =
    "Usage: scenewright [--headless] [--mode N] [--threads N] [scene.val]\n"
    "       scenewright SCENE.val -o OUT [-o OUT]... [--size WxH] [--wireframe] [--threads N]\n"
    "\n"
    "An interactive modeller and previewer for ray-tracer scenes; with -o, a command that\n"
    "writes a scene's pictures and exports and ends.\n"
    "\n"
    "  scene.val     a scene file to read at start-up (read only when it is the one argument\n"
    "                besides the options)\n"
    "  --headless    no window: standard input is the keyboard and the console in one byte\n"
    "                stream, console output goes to standard output; key 'G' writes the\n"
    "                screen to dump.tga\n"
    "  --mode N      video mode 0 to 4 (320x200, 640x400, 640x480, 800x600, 1024x768);\n"
    "                skips the mode menu\n"
    "  --threads N   threads the shaded render may use (a whole number from 1); the\n"
    "                default is one per core\n"
    "  --help        this text\n"
    "  --version     the program's version\n"
    "\n"
    "From the command line (no window, no prompts, standard input not read; messages on\n"
    "standard error):\n"
    "  -o OUT        write OUT, its format by its extension in any case; give -o as often\n"
    "                as needed:\n"
    "                  .png .tga   the shaded render of the whole scene (PNG 8-bit RGB,\n"
    "                              uncompressed 24-bit Targa)\n"
    "                  .val        the scene file, as key 'O' writes it\n"
    "                  .dkb        the DKB scene, as key 'o' writes it\n"
    "                  .tri .ntri  the flat and smooth triangle files, as keys 't' and 'T'\n"
    "                  .pov        a POV-Ray 3.7 scene\n"
    "                  .obj        Wavefront OBJ, with its materials in a .mtl beside it\n"
    "                  .stl        binary STL\n"
    "  --size WxH    the pictures' size, 16x16 to 8192x8192 (default 1024x768); the\n"
    "                viewpoint's aspect ratio is taken as W / H for the picture\n"
    "  --wireframe   the pictures show every object's wireframe as key 'A' draws it\n"
    "                (current object white, the others red) instead of the shaded render\n"
    "  Each file is written whole through a temporary file beside it and a rename (a device\n"
    "  or pipe, such as /dev/stdout, is written in place), so many runs may share a folder.\n"
    "  A progress bar shows on standard error when it is a terminal and the work is long.\n"
    "\n"
    "Exit status: 0 after the quit keys or the end of input, or when every -o file was\n"
    "written; 1 after a fatal failure, a scene file that can't be read, or an output that\n"
    "could not be written (the others are written all the same); 2 for a usage error or\n"
    "when no window can be opened.\n";

// Gives every usage error one shape on standard error, and its status 2, which each caller returns
// from main at once.
int usage_error(const std::string& text)
{
    std::fprintf(stderr, "scenewright: %s\nTry 'scenewright --help'.\n", text.c_str());
    return 2;
}

} // namespace

// Nothing is read, written or opened until the whole argument list has been parsed, so a bad
// argument anywhere ends the run with status 2 and no side effects; only --help and --version end
// the parse early.
int main(int argc, char** argv)
{
    bool headless = false;
    bool mode_given = false;
    bool picture_options = false; // --size or --wireframe
    sw::shell::StartOptions options;
    sw::shell::BatchOptions batch;
    bool batch_mode = false;
    std::vector<std::string> positional;
    // After "--", every argument is positional, so a scene file whose name starts with '-' can
    // still be given.
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The empty string and a lone "-" count as positional arguments rather than options, as
        // does everything after "--".
        if (options_done || arg.empty() || arg[0] != '-' || arg == "-") {
            positional.push_back(arg);
        } else if (arg == "--") {
            options_done = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(usage_text, stdout);
            std::fputs(("\n" + sw::shell::key_list_text()).c_str(), stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("scenewright %s\n", SCENEWRIGHT_VERSION);
            return 0;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--mode" || arg.rfind("--mode=", 0) == 0) {
            std::string value;
            if (arg == "--mode") {
                if (i + 1 >= argc)
                    return usage_error("--mode needs a value from 0 to 4");
                value = argv[++i];
            } else {
                value = arg.substr(7);
            }
            // The value must be exactly one digit from 0 to 4: "03" and "4 " are refused. The
            // digit maps straight to the mode, so "3" gives 3.
            if (value.size() != 1 || value[0] < '0' || value[0] > '4')
                return usage_error("bad mode '" + value + "': give a number from 0 to 4");
            options.mode = static_cast<int16_t>(value[0] - '0');
            mode_given = true;
        } else if (arg == "-o") {
            // The next argument is taken as the name even when it starts with '-'. An empty name
            // is refused because its first byte is the terminator.
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                return usage_error("-o needs a file name");
            const std::string name = argv[++i];
            // The extension is checked while parsing, so a bad output name ends the run before the
            // scene is read or any other output is written.
            if (!sw::shell::batch_writes(name))
                return usage_error("cannot write '" + name + "': its extension is none of " +
                                   sw::shell::batch_extensions());
            batch.outputs.push_back(name);
            batch_mode = true;
        } else if (arg == "--size" || arg.rfind("--size=", 0) == 0) {
            std::string value;
            if (arg == "--size") {
                if (i + 1 >= argc)
                    return usage_error("--size needs a value such as 1024x768");
                value = argv[++i];
            } else {
                value = arg.substr(7);
            }
            // parse_picture_size writes straight into batch.width and batch.height; the message
            // builds its range from the same limits.
            if (!sw::shell::parse_picture_size(value, batch.width, batch.height))
                return usage_error("bad size '" + value + "': give WxH, each from " +
                                   std::to_string(sw::shell::PICTURE_MIN_SIDE) + " to " +
                                   std::to_string(sw::shell::PICTURE_MAX_SIDE));
            // Remembered so that --size or --wireframe given without -o can be refused after the
            // loop.
            picture_options = true;
        } else if (arg == "--wireframe") {
            batch.wireframe = true;
            picture_options = true;
        } else if (arg == "--threads" || arg.rfind("--threads=", 0) == 0) {
            std::string value;
            if (arg == "--threads") {
                if (i + 1 >= argc)
                    return usage_error("--threads needs a number");
                value = argv[++i];
            } else {
                // 10 is the length of "--threads=".
                value = arg.substr(10);
            }
            int threads = 0;
            // The whole text must be the number. "4x" stops short of the end and is refused, as
            // are an empty value, a '+' sign, a value too big for int, and 0 or a negative. "8"
            // gives 8.
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), threads);
            if (value.empty() || value[0] == '+' || error != std::errc() ||
                end != value.data() + value.size() || threads < 1)
                return usage_error("bad thread count '" + value + "': give a whole number from 1");
            batch.threads = threads;
        } else {
            return usage_error("unknown option '" + arg + "'");
        }
    }
    // The combination checks come after the loop because they depend on every argument, whatever
    // their order.
    if (batch_mode) {
        if (headless || mode_given)
            return usage_error(
                "-o writes its files without a session: --headless and --mode do not go with it");
        if (positional.empty())
            return usage_error("-o needs a scene file to read");
        if (positional.size() > 1)
            return usage_error("-o reads one scene file, not " + std::to_string(positional.size()));
        // The one positional argument is the scene; with -o, none or two or more is a usage error
        // rather than ignored.
        batch.scene_file = positional[0];
        return sw::shell::run_batch(batch);
    }
    // Without -o, any picture option is a usage error.
    if (picture_options)
        return usage_error("--size and --wireframe go with -o");

    // Exactly one scene file is read; with two or more, none is.
    if (positional.size() == 1)
        options.scene_file = positional[0];

    // An out-of-memory failure while the console or the session runs ends with status 1 and a
    // message on standard output.
    try {
        std::unique_ptr<sw::platform::Console> console;
        if (headless) {
            console = std::make_unique<sw::platform::HeadlessConsole>();
        } else {
            std::string error;
            // Gets the scene file name, or an empty string when there is none. On failure it
            // returns null and fills error, which becomes the status 2 the usage text gives for a
            // missing window.
            console = sw::platform::open_window_console(options.scene_file.value_or(""), error);
            if (!console) {
                std::fprintf(stderr, "scenewright: %s\n", error.c_str());
                return 2;
            }
        }
        // Messages go to this console only while the session runs; the pointer is cleared before
        // the console is destroyed at the end of the block.
        sw::platform::set_message_console(console.get());
        sw::shell::App app(*console);
        app.threads = batch.threads;
        const int status = sw::shell::run_session(app, options);
        sw::platform::set_message_console(nullptr);
        return status;
    } catch (const std::bad_alloc&) {
        std::fputs("Out of memory\n", stdout);
        return 1;
    }
}
