// The fixed 256-colour palette: a colour index encodes red, green and blue directly
// (3 bits red, 3 bits green, 2 bits blue), and each entry holds 6-bit colour-register values.
#pragma once

#include <array>
#include <cstdint>

namespace sw::platform {

// One colour register: red, green and blue, each 0 to 63.
struct Rgb6 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    friend bool operator==(const Rgb6&, const Rgb6&) = default;
};

using Palette = std::array<Rgb6, 256>;

// Entry 32*r + 4*g + b (r, g in 0..7, b in 0..3) is (9*r, 9*g, 21*b).
Palette build_palette();

// 32*trunc(7*red) + 4*trunc(7*green) + trunc(3*blue), each product truncated toward zero.
// Components in [0, 1] give 0 to 255; others give what the formula gives (the screen clamps a
// drawing colour to 0..255). Non-finite components count as 0.
int16_t color_index(float red, float green, float blue);

} // namespace sw::platform
