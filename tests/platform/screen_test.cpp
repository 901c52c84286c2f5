#include "pixel_probe.h"
#include "platform/font8x8.h"
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>

namespace sw::platform {
namespace {

using test::lit_pixels;
using test::PixelSet;

TEST(Screen, SizesAreGuarded)
{
    struct Case {
        int width, height, expected_width, expected_height;
    };
    const Case cases[] = {{640, 480, 640, 480}, {0, -5, 1, 1}, {100000, 10, Screen::max_size, 10}};
    for (const Case& c : cases) {
        Screen screen(c.width, c.height);
        EXPECT_EQ(screen.width(), c.expected_width);
        EXPECT_EQ(screen.height(), c.expected_height);
        EXPECT_EQ(screen.pixels().size(), size_t(c.expected_width) * size_t(c.expected_height));
    }
}

TEST(Screen, GeometryFollowsTheViewport)
{
    Screen screen(640, 480);
    const ScreenGeometry g = screen.geometry();
    EXPECT_EQ(g.screen_width, 640);
    EXPECT_EQ(g.screen_height, 480);
    EXPECT_DOUBLE_EQ(g.screen_center_x, 319.5);
    EXPECT_DOUBLE_EQ(g.screen_center_y, 239.5);

    screen.set_viewport({-10, 100, 99, 10000}); // limited to the screen
    EXPECT_EQ(screen.geometry().screen_width, 100);
    EXPECT_EQ(screen.geometry().screen_height, 380);
    const ViewportRect kept = screen.viewport();
    screen.set_viewport({700, 0, 800, 10}); // wholly off the screen: refused
    screen.set_viewport({50, 0, 40, 10});   // inverted: refused
    EXPECT_EQ(screen.viewport().left, kept.left);
    EXPECT_EQ(screen.viewport().right, kept.right);
    EXPECT_EQ(screen.viewport().bottom, kept.bottom);
}

TEST(Screen, PutAndGetPixel)
{
    Screen screen(10, 8);
    screen.put_pixel(3, 4, 77);
    EXPECT_EQ(screen.get_pixel(3, 4), 77);
    screen.put_pixel(0, 0, 300);
    EXPECT_EQ(screen.get_pixel(0, 0), 255);
    screen.put_pixel(9, 7, -3);
    EXPECT_EQ(screen.get_pixel(9, 7), 0);
    screen.put_pixel(9, 7, 40); // last pixel of the buffer
    EXPECT_EQ(screen.get_pixel(9, 7), 40);

    screen.put_pixel(-1, 0, 5);
    screen.put_pixel(10, 0, 5);
    screen.put_pixel(0, 8, 5);
    EXPECT_EQ(lit_pixels(screen), (PixelSet{{3, 4}, {0, 0}, {9, 7}}));
    for (auto [x, y] : {std::pair{-1, 0}, {10, 0}, {0, -1}, {0, 8}, {-100000, 100000}})
        EXPECT_EQ(screen.get_pixel(x, y), 0) << x << ", " << y;

    screen.set_viewport({2, 2, 5, 5});
    screen.put_pixel(1, 3, 9); // on the screen, outside the viewport
    screen.put_pixel(6, 3, 9);
    EXPECT_EQ(screen.get_pixel(1, 3), 0);
    EXPECT_EQ(screen.get_pixel(6, 3), 0);
    screen.put_pixel(2, 5, 9);
    EXPECT_EQ(screen.get_pixel(2, 5), 9);
}

TEST(Screen, ClearViewportClearsOnlyInside)
{
    Screen screen(12, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            screen.put_pixel(x, y, 5);
    screen.set_viewport({3, 2, 8, 6});
    screen.clear_viewport();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inside = x >= 3 && x <= 8 && y >= 2 && y <= 6;
            ASSERT_EQ(screen.get_pixel(x, y), inside ? 0 : 5) << x << ", " << y;
        }
}

TEST(Screen, PaletteRegistersKeepSixBits)
{
    Screen screen(4, 4);
    screen.set_palette_register(3, {64 + 5, 255, 63});
    EXPECT_EQ(screen.palette_register(3), (Rgb6{5, 63, 63}));
    screen.set_palette_register(256, {1, 2, 3}); // no such register
    screen.set_palette_register(-1, {1, 2, 3});
    EXPECT_EQ(screen.palette_register(256), Rgb6{});
    EXPECT_EQ(screen.palette_register(-1), Rgb6{});

    screen.load_palette(build_palette());
    EXPECT_EQ(screen.palette_register(255), (Rgb6{63, 63, 63}));
    EXPECT_EQ(screen.palette(), build_palette());

    screen.put_pixel(1, 1, 8);
    screen.set_color(99);
    screen.set_mode(6, 5); // a mode switch resets registers, pixels and colour
    EXPECT_EQ(screen.palette_register(255), Rgb6{});
    EXPECT_TRUE(lit_pixels(screen).empty());
    EXPECT_EQ(screen.color(), 15);
    EXPECT_EQ(screen.viewport().right, 5);
}

TEST(Screen, TextDrawsGlyphBitsInItsCells)
{
    Screen screen(40, 20);
    screen.set_color(10);
    screen.out_text_xy(3, 5, "Ag");
    const std::string text = "Ag";
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            const int cell = (x - 3) / 8;
            const bool in_text = x >= 3 && x < 3 + 16 && y >= 5 && y < 13;
            const bool bit =
                in_text && bitmap_bit(font_glyph(static_cast<unsigned char>(text[cell])), (x - 3) % 8, y - 5);
            ASSERT_EQ(screen.get_pixel(x, y), bit ? 10 : 0) << x << ", " << y;
        }
}

TEST(Screen, TextIsClippedAndLeavesBackgroundAlone)
{
    Screen screen(20, 10);
    for (int x = 0; x < 20; ++x)
        screen.put_pixel(x, 4, 3); // a stripe under the text
    screen.set_viewport({2, 1, 17, 8});
    screen.set_color(12);
    screen.out_text_xy(-5, -2, "HHHHHH");
    screen.out_text_xy(2147483600, 0, std::string(100, 'W'));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            const int c = screen.get_pixel(x, y);
            if (x < 2 || x > 17 || y < 1 || y > 8)
                EXPECT_EQ(c, y == 4 ? 3 : 0) << x << ", " << y;
            else
                EXPECT_TRUE(c == 0 || c == 12 || (y == 4 && c == 3)) << x << ", " << y;
        }
    EXPECT_GT(lit_pixels(screen).size(), 20u); // the H glyphs landed inside
}

TEST(Screen, VersionGrowsWithEveryChange)
{
    Screen screen(16, 16);
    const std::array<Point, 3> triangle{{{1, 1}, {9, 1}, {1, 9}}};
    const std::function<void()> changes[] = {
        [&] { screen.put_pixel(1, 1, 3); },
        [&] { screen.line(0, 0, 5, 5); },
        [&] { screen.fill_poly(triangle); },
        [&] { screen.out_text_xy(0, 0, "x"); },
        [&] { screen.clear_viewport(); },
        [&] {
            screen.set_palette_register(7, {1, 2, 3});
        },
        [&] { screen.load_palette(build_palette()); },
        [&] { screen.set_mode(8, 8); },
    };
    for (const auto& change : changes) {
        const uint64_t before = screen.version();
        change();
        EXPECT_GT(screen.version(), before);
    }
}

} // namespace
} // namespace sw::platform
