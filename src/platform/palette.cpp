/*
 * Visits each level once. r=7, g=7, b=3 lands at index 255 as (63, 63, 63).
 */
#include "platform/palette.h"

#include <cstdint>

namespace sw::platform {

Palette build_palette()
{
    Palette palette{};
    for (int r = 0; r < 8; ++r)
        for (int g = 0; g < 8; ++g)
            for (int b = 0; b < 4; ++b)
                palette[static_cast<size_t>(32 * r + 4 * g + b)] = {
                    static_cast<uint8_t>(9 * r), static_cast<uint8_t>(9 * g), static_cast<uint8_t>(21 * b)};
    return palette;
}

} // namespace sw::platform
