#include "platform/palette.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sw::platform {

Palette build_palette()
{
    Palette palette{};
    for (int r = 0; r < 8; ++r)
        for (int g = 0; g < 8; ++g)
            for (int b = 0; b < 4; ++b)
                palette[static_cast<size_t>(32 * r + 4 * g + b)] = {
                    static_cast<uint8_t>(9 * r), static_cast<uint8_t>(9 * g),
                    static_cast<uint8_t>(21 * b)};
    return palette;
}

namespace {

// A channel's level, trunc(levels * component). The product is bounded before the float
// becomes an int, so colours far outside [0, 1] from a scene file or a dialog stay defined
// behaviour; within the bound the value is exactly the formula's.
int32_t channel_level(float component, float levels)
{
    constexpr float bound = 1.0e6f;
    if (!std::isfinite(component))
        return 0;
    const float product = std::clamp(levels * component, -bound, bound);
    return static_cast<int32_t>(product); // truncates toward zero
}

} // namespace

int16_t color_index(float red, float green, float blue)
{
    const int32_t index = 32 * channel_level(red, 7.0f) + 4 * channel_level(green, 7.0f) +
                          channel_level(blue, 3.0f);
    // Saturating rather than wrapping keeps a large index large and a negative one negative,
    // so the screen's clamp to 0..255 still picks the nearest end.
    return static_cast<int16_t>(std::clamp<int32_t>(index, INT16_MIN, INT16_MAX));
}

} // namespace sw::platform
