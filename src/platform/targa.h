// Uncompressed 24-bit Targa images: an 18-byte header, then the pixels row by row from the top
// of the picture, three bytes each in the order blue, green, red.
#pragma once

#include "platform/screen.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace sw::platform {

inline constexpr int TARGA_HEADER_BYTES = 18;

class TargaFile {
public:
    TargaFile() = default;
    TargaFile(const TargaFile&) = delete;
    TargaFile& operator=(const TargaFile&) = delete;
    ~TargaFile();

    // Opens the file for writing without text translation, replacing any file of that name,
    // and writes the header. False when it cannot be opened.
    bool open(const std::string& name, int16_t width, int16_t height);
    // Writes bytes of pixel data; a failed write is remembered and reported by close.
    void write(const uint8_t* bytes, size_t count);
    // Closes the file; false when any write or the close failed.
    bool close();

private:
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

// Writes every screen pixel through the screen's palette registers (each 6-bit value times 4).
void write_screen_pixels(TargaFile& file, const platform::Screen& screen);

// The screen into a Targa file ("dump.tga" for the dump key). A file that cannot be opened
// prints "Failed to open Targa file: %s\n" and a failed write or close "Failed to write Targa
// file: %s\n"; both return false and the session goes on.
bool dump_screen(const platform::Screen& screen, const std::string& name = "dump.tga");

} // namespace sw::platform
