// 8-bit RGB PNG images through libpng: the pixels row by row from the top of the picture, three
// bytes each in the order red, green, blue.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace sw::render {

// Largest width or height a PNG written here may have (libpng's own limit is larger).
inline constexpr int PNG_MAX_SIDE = 1 << 16;

// Writes the picture into an open file (a regular file, a device or a pipe). False, with
// nothing more written, when the size is not 1 to PNG_MAX_SIDE on each side or rgb does not hold
// width * height * 3 bytes; false when a write failed. The caller closes the file.
bool write_png(std::FILE* file, int width, int height, std::span<const uint8_t> rgb);

// Opens the file of that name without text translation (replacing any file of that name),
// writes the picture and closes it. False when the file cannot be opened or a write or the
// close failed.
bool write_png(const std::string& name, int width, int height, std::span<const uint8_t> rgb);

} // namespace sw::render
