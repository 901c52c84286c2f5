// Reading pictures and comparing two renders of one scene: the silhouette each covers (every
// pixel that is not black) and the colours where both cover.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace sw::test {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // rows from the top, red, green, blue
    bool ok = false;
    const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    bool covered(int x, int y) const
    {
        const uint8_t* p = at(x, y);
        return p[0] != 0 || p[1] != 0 || p[2] != 0;
    }
};

// An uncompressed 24-bit Targa (as the program writes) or a PNG of any kind libpng reads
// (reduced to 8-bit RGB); ok false when the file is neither or cannot be read.
Picture read_picture(const std::filesystem::path& path);

struct Comparison {
    int shift_x = 0,
        shift_y = 0;  // where the second picture's pixel (x, y) is laid: (x + shift_x, y + shift_y)
    double iou = 0.0; // covered by both over covered by either, at that shift
    double mean_difference = 0.0; // over the pixels both cover and their three channels, 0 to 255
    long both = 0, either = 0;    // pixel counts
};

// The best overlap of the two silhouettes among the shifts of the second picture by up to
// max_shift pixels in x and y, with the mean colour difference at that shift. Pictures of
// different sizes compare as nothing in common.
Comparison compare_pictures(const Picture& first, const Picture& second, int max_shift = 1);

// The two pictures side by side (first on the left) with a gap of grey between, for the eye.
Picture side_by_side(const Picture& first, const Picture& second);

// The picture at half its width and height, each pixel the mean of four.
Picture half_size(const Picture& picture);

// Writes an 8-bit RGB PNG; false when it cannot be written.
bool write_picture(const std::filesystem::path& path, const Picture& picture);

} // namespace sw::test
