// The fixed 256-colour palette: a colour index encodes red, green and blue directly
// (3 bits red, 3 bits green, 2 bits blue), and each entry holds 6-bit colour-register values.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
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
// Inline: the shaded renderer calls it for every pixel it draws.
inline int16_t color_index(float red, float green, float blue);

namespace detail {

// A channel's level, trunc(levels * component). The product is bounded before the float
// becomes an int, so colours far outside [0, 1] from a scene file or a dialog stay defined
// behaviour; within the bound the value is exactly the formula's.
inline int32_t channel_level(float component, float levels)
{
    constexpr float bound = 1.0e6f;
    if (!std::isfinite(component))
        return 0;
    const float product = std::clamp(levels * component, -bound, bound);
    return static_cast<int32_t>(product); // truncates toward zero
}

} // namespace detail

inline int16_t color_index(float red, float green, float blue)
{
    const int32_t index = 32 * detail::channel_level(red, 7.0f) + 4 * detail::channel_level(green, 7.0f) +
                          detail::channel_level(blue, 3.0f);
    // Saturating rather than wrapping keeps a large index large and a negative one negative,
    // so the screen's clamp to 0..255 still picks the nearest end.
    return static_cast<int16_t>(std::clamp<int32_t>(index, INT16_MIN, INT16_MAX));
}

} // namespace sw::platform
