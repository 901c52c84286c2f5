// Reading a Screen back in the tests: the set of pixels that are not colour 0.
#pragma once

#include "platform/screen.h"

#include <set>
#include <utility>

namespace sw::test {

using PixelSet = std::set<std::pair<int, int>>;

inline PixelSet lit_pixels(const platform::Screen& screen)
{
    PixelSet lit;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (screen.get_pixel(x, y) != 0)
                lit.insert({x, y});
    return lit;
}

} // namespace sw::test
