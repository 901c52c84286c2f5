// Uncompressed 24-bit Targa images: an 18-byte header, then the pixels row by row from the top
// of the picture, three bytes each in the order blue, green, red.
#pragma once

#include "platform/output_file.h"
#include "platform/screen.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace sw::platform {

inline constexpr int TARGA_HEADER_BYTES = 18;

class TargaFile {
public:
    TargaFile() = default;
    TargaFile(const TargaFile&) = delete;
    TargaFile& operator=(const TargaFile&) = delete;
    ~TargaFile();

    // Opens the file for writing without text translation and writes the header. The file is
    // written whole or not at all (platform/output_file.h): until close, any file of that name
    // stays as it was. False when it cannot be opened.
    bool open(const std::string& name, int16_t width, int16_t height);
    // Writes bytes of pixel data; a failed write is remembered and reported by close.
    void write(const uint8_t* bytes, size_t count);
    // Closes the file and gives it its name; false when any write or the close failed. A file
    // not closed is abandoned.
    bool close();

private:
    platform::OutputFile out_;
    std::FILE* file_ = nullptr; // out_'s stream while open
    bool failed_ = false;
};

// Writes every screen pixel through the screen's palette registers (each 6-bit value times 4).
void write_screen_pixels(TargaFile& file, const platform::Screen& screen);

// The screen's pixels through its palette registers (each 6-bit value times 4), row by row from
// the top, three bytes each in the order red, green, blue: what the dump's Targa file holds.
std::vector<uint8_t> screen_rgb(const platform::Screen& screen);

// Writes a whole picture into an open file (a regular file, a device or a pipe): the header,
// then the rows of rgb (width * height pixels, red, green, blue) in the file's order. False,
// with nothing written, when the size is not 1 to 65535 on each side or rgb does not hold
// width * height * 3 bytes; false when a write failed. The caller closes the file.
bool write_targa(std::FILE* file, int width, int height, std::span<const uint8_t> rgb);

// The screen into a Targa file ("dump.tga" for the dump key). A file that cannot be opened
// prints "Failed to open Targa file: %s\n" and a failed write or close "Failed to write Targa
// file: %s\n"; both return false and the session goes on.
bool dump_screen(const platform::Screen& screen, const std::string& name = "dump.tga");

} // namespace sw::platform
