#include "pixel_probe.h"
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

namespace sw::platform {
namespace {

using test::lit_pixels;
using test::PixelSet;

PixelSet drawn_line(int x0, int y0, int x1, int y1, int width = 32, int height = 24)
{
    Screen screen(width, height);
    screen.line(x0, y0, x1, y1);
    return lit_pixels(screen);
}

// The line from (10, 10) by (5, 2) has no ties, so each of the eight octants gives the same
// steps mirrored; both end points are always included.
TEST(ScreenLine, EveryOctantMirrorsTheFirst)
{
    const std::pair<int, int> first_octant[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}};
    struct Octant {
        bool swap;
        int sx, sy;
    };
    const Octant octants[] = {{false, 1, 1},   {true, 1, 1},   {true, -1, 1}, {false, -1, 1},
                              {false, -1, -1}, {true, -1, -1}, {true, 1, -1}, {false, 1, -1}};
    for (const Octant& o : octants) {
        PixelSet expected;
        for (auto [a, b] : first_octant) {
            const int dx = o.swap ? b : a;
            const int dy = o.swap ? a : b;
            expected.insert({10 + o.sx * dx, 10 + o.sy * dy});
        }
        const int ex = 10 + o.sx * (o.swap ? 2 : 5);
        const int ey = 10 + o.sy * (o.swap ? 5 : 2);
        EXPECT_EQ(drawn_line(10, 10, ex, ey), expected) << "to " << ex << ", " << ey;
        EXPECT_EQ(drawn_line(ex, ey, 10, 10), expected) << "from " << ex << ", " << ey;
    }
}

TEST(ScreenLine, ExactPixelsOfShortLines)
{
    struct Case {
        int x0, y0, x1, y1;
        PixelSet pixels;
    };
    const Case cases[] = {
        {4, 4, 4, 4, {{4, 4}}},                                 // zero length: one pixel
        {2, 7, 6, 7, {{2, 7}, {3, 7}, {4, 7}, {5, 7}, {6, 7}}}, // horizontal
        {3, 9, 3, 6, {{3, 6}, {3, 7}, {3, 8}, {3, 9}}},         // vertical, upwards
        {1, 1, 4, 4, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},         // diagonal
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}}, // ties step away from the start
    };
    for (const Case& c : cases)
        EXPECT_EQ(drawn_line(c.x0, c.y0, c.x1, c.y1), c.pixels)
            << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
}

TEST(ScreenLine, DrawsInTheClampedDrawingColour)
{
    Screen screen(8, 8);
    screen.set_color(300);
    screen.line(0, 3, 7, 3);
    EXPECT_EQ(screen.get_pixel(0, 3), 255);
    EXPECT_EQ(screen.get_pixel(7, 3), 255);
    screen.set_color(-4);
    screen.line(0, 3, 7, 3);
    EXPECT_EQ(screen.get_pixel(4, 3), 0);
}

// Clipping must not move pixels: a line drawn through a small viewport shows exactly the part
// of the same line drawn unclipped on a large screen.
TEST(ScreenLine, ClippedLineKeepsTheUnclippedPixels)
{
    const ViewportRect view{5, 3, 26, 19};
    const int margin = 100; // the large screen's origin sits at (margin, margin)
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> coord(-60, 90);
    for (int n = 0; n < 500; ++n) {
        const int x0 = coord(rng), y0 = coord(rng), x1 = coord(rng), y1 = coord(rng);
        Screen clipped(32, 24);
        clipped.set_viewport(view);
        clipped.line(x0, y0, x1, y1);

        Screen whole(300, 300);
        whole.line(x0 + margin, y0 + margin, x1 + margin, y1 + margin);
        PixelSet expected;
        for (auto [x, y] : lit_pixels(whole))
            if (x - margin >= view.left && x - margin <= view.right && y - margin >= view.top &&
                y - margin <= view.bottom)
                expected.insert({x - margin, y - margin});

        ASSERT_EQ(lit_pixels(clipped), expected) << x0 << "," << y0 << " to " << x1 << "," << y1;
    }
}

TEST(ScreenLine, FarEndPointsTouchOnlyTheViewport)
{
    EXPECT_EQ(drawn_line(-100000, -100000, 100000, 100000, 6, 4), (PixelSet{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    EXPECT_EQ(drawn_line(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 6, 4),
              (PixelSet{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    EXPECT_EQ(drawn_line(INT_MAX, 2, INT_MIN, 2, 4, 4), (PixelSet{{0, 2}, {1, 2}, {2, 2}, {3, 2}}));
    // Nearly vertical: the one sideways step falls at the middle of the line, row 1.
    EXPECT_EQ(drawn_line(2, -100000, 3, 100002, 5, 3), (PixelSet{{2, 0}, {3, 1}, {3, 2}}));
    // Wholly outside, and passing beside a corner.
    EXPECT_TRUE(drawn_line(-100000, 50, 100000, 50).empty());
    EXPECT_TRUE(drawn_line(-10, 5, 5, -10).empty());

    Screen screen(32, 24);
    screen.set_viewport({4, 4, 9, 9});
    screen.line(-32767, 6, 32767, 6);
    screen.line(7, 32767, 7, -32767);
    PixelSet expected;
    for (int i = 4; i <= 9; ++i) {
        expected.insert({i, 6});
        expected.insert({7, i});
    }
    EXPECT_EQ(lit_pixels(screen), expected);
}

} // namespace
} // namespace sw::platform
