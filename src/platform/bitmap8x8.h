// 8x8 one-bit bitmaps written as ASCII art, for the font and the fill patterns. Art is eight
// rows of eight characters, top row first: '#' sets a pixel, '.' leaves it clear. Packing runs
// at compile time; a malformed picture stops the build.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace sw::platform {

// Row 0 is the top; within a row, bit 7 is column 0 (the leftmost pixel).
using Bitmap8x8 = std::array<uint8_t, 8>;

consteval Bitmap8x8 pack_bitmap(const std::string_view (&art)[8])
{
    Bitmap8x8 rows{};
    for (size_t row = 0; row < 8; ++row) {
        const std::string_view line = art[row];
        if (line.size() != 8)
            throw "a bitmap row must be eight characters";
        uint8_t bits = 0;
        for (size_t col = 0; col < 8; ++col) {
            if (line[col] == '#')
                bits = static_cast<uint8_t>(bits | (0x80u >> col));
            else if (line[col] != '.')
                throw "a bitmap pixel must be '.' or '#'";
        }
        rows[row] = bits;
    }
    return rows;
}

// True when pixel (col, row) is set; col and row in 0..7.
constexpr bool bitmap_bit(const Bitmap8x8& rows, int col, int row)
{
    return ((rows[static_cast<size_t>(row)] >> (7 - col)) & 1) != 0;
}

} // namespace sw::platform
