/*
 * Tests build_palette's entries and color_index. The expected indices fit 32 * trunc(7r) + 4 *
 * trunc(7g) + trunc(3b), which puts red above green above blue.
 */
#include "platform/palette.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace sw::platform {
namespace {

TEST(BuildPalette, EntriesTheShellUses)
{
    struct Case {
        int index;
        Rgb6 rgb;
    };
    // Index 224, which color_index gives for pure red, holds (63, 0, 0), and 255, which it gives
    // for white, holds full intensity on every channel.
    const Case cases[] = {
        {0, {0, 0, 0}},   {1, {0, 0, 21}},     {10, {0, 18, 42}}, {15, {0, 27, 63}},
        {16, {0, 36, 0}}, {109, {27, 27, 21}}, {224, {63, 0, 0}}, {255, {63, 63, 63}},
    };
    const Palette palette = build_palette();
    for (const Case& c : cases) {
        const Rgb6 got = palette[static_cast<size_t>(c.index)];
        EXPECT_EQ(got, c.rgb) << "index " << c.index << " got (" << int(got.r) << ", " << int(got.g) << ", "
                              << int(got.b) << ")";
    }
}

TEST(ColorIndex, TruncatesEachChannel)
{
    struct Case {
        float r, g, b;
        int16_t index;
    };
    // For 0.5 grey, 3 * 32 + 3 * 4 + trunc(1.5) = 96 + 12 + 1 = 109. Red at 0.99 truncates to 6,
    // giving 192.
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, 255},
        {1.0f, 0.0f, 0.0f, 224},
        {0.0f, 0.0f, 0.0f, 0},
        {0.5f, 0.5f, 0.5f, 109},
        {0.99f, 0.0f, 0.0f, 192},
        {0.0f, 0.0f, 0.99f, 2},
        // Outside [0, 1] the formula stands; the screen clamps the colour when drawing.
        {2.0f, 0.0f, 0.0f, 448},
        {-0.5f, 0.0f, 0.0f, -96},
    };
    for (const Case& c : cases)
        EXPECT_EQ(color_index(c.r, c.g, c.b), c.index) << c.r << ", " << c.g << ", " << c.b;
}

TEST(ColorIndex, NonFiniteCountsAsZeroAndHugeSaturates)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A NaN red counts as 0, leaving 28 + 3 = 31, and an infinite green likewise leaves 224 + 3 =
    // 227.
    EXPECT_EQ(color_index(nan, 1.0f, 1.0f), 31);
    EXPECT_EQ(color_index(1.0f, inf, 1.0f), 227);
    EXPECT_EQ(color_index(1.0f, 1.0f, -inf), 252);
    // Results beyond the int16_t range saturate at its limits.
    EXPECT_EQ(color_index(1e30f, 0.0f, 0.0f), INT16_MAX);
    EXPECT_EQ(color_index(-1e30f, 0.0f, 0.0f), INT16_MIN);
    EXPECT_EQ(color_index(std::numeric_limits<float>::max(), 1e30f, 1e30f), INT16_MAX);
}

} // namespace
} // namespace sw::platform
