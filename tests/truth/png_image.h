// Reading and writing 8-bit RGB PNG files (libpng), for the ray tracer's pictures and the
// side-by-side pictures of docs/preview-truth.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sw::truth {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // rows from the top, three bytes a pixel
    const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    uint8_t* at(int x, int y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// Any 8- or 16-bit PNG as 8-bit RGB (alpha dropped, grey widened). False when the file can't be
// read as a PNG.
bool read_png(const std::string& path, RgbImage& image);
bool write_png(const std::string& path, const RgbImage& image);

} // namespace sw::truth
