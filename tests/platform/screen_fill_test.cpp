/*
 * Tests Screen::fill_poly: the outline is drawn in the drawing colour and the interior in the fill
 * colour. Patterns follow screen coordinates and write 0 in their gaps, concave notches stay
 * empty, and filling is clipped to the viewport. Fewer than three points draw only the outline.
 * Results are read back through get_pixel, either as a whole picture or as the set of non-zero
 * pixels.
 */
#include "pixel_probe.h"
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace sw::platform {
namespace {

using test::lit_pixels;
using test::PixelSet;

// Every pixel of the screen, as a row-major copy, for whole-picture comparisons.
std::vector<int> picture(const Screen& screen)
{
    // Row-major order keeps two pictures of the same size comparable element by element.
    std::vector<int> out;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            out.push_back(screen.get_pixel(x, y));
    return out;
}

TEST(ScreenFill, RectangleCoversItsPixelsWithOutlineAndInterior)
{
    Screen screen(16, 12);
    screen.set_color(7);
    screen.set_fill_style(FillStyle::Solid, 3);
    const std::array<Point, 4> corners{{{2, 3}, {10, 3}, {10, 8}, {2, 8}}};
    screen.fill_poly(corners);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            // Corners are inclusive: the rectangle spans x 2 to 10 and y 3 to 8, so the border
            // takes 7 and the 7 by 4 interior takes 3.
            const bool inside = x >= 2 && x <= 10 && y >= 3 && y <= 8;
            const bool border = inside && (x == 2 || x == 10 || y == 3 || y == 8);
            const int expected = border ? 7 : inside ? 3 : 0;
            ASSERT_EQ(screen.get_pixel(x, y), expected) << x << ", " << y;
        }
}

struct PatternCase {
    FillStyle style;
    std::function<bool(int, int)> bit; // which interior pixels take the fill colour
};

// The screen is first painted in colour 9, so pattern gaps must be written as colour 0
// rather than left alone.
TEST(ScreenFill, PatternsAreAnchoredToTheScreenAndOpaque)
{
    const PatternCase cases[] = {
        {FillStyle::Solid, [](int, int) { return true; }},
        {FillStyle::Empty, [](int, int) { return false; }},
        {FillStyle::CrossHatch, [](int x, int y) { return ((x - y) & 7) == 0 || ((x + y) & 7) == 0; }},
        {FillStyle::CloseDot, [](int x, int y) { return x % 2 == 0 && y % 2 == 0; }},
    };
    // Two placements of the same shape: the pattern follows the screen, not the polygon.
    const std::array<Point, 4> placements[] = {
        {{{1, 1}, {30, 1}, {30, 22}, {1, 22}}},
        {{{3, 6}, {27, 6}, {27, 21}, {3, 21}}},
    };
    for (const PatternCase& c : cases)
        for (const auto& corners : placements) {
            Screen screen(32, 24);
            screen.set_color(9);
            screen.set_fill_style(FillStyle::Solid, 9);
            screen.fill_poly(std::array<Point, 4>{{{0, 0}, {31, 0}, {31, 23}, {0, 23}}});
            screen.set_color(4);
            screen.set_fill_style(c.style, 12);
            screen.fill_poly(corners);
            // Only the interior is checked, since the outline carries colour 4. CrossHatch lights
            // (9, 1) because 9 - 1 = 8 and 8 & 7 is 0.
            for (int y = corners[0].y + 1; y < corners[2].y; ++y)
                for (int x = corners[0].x + 1; x < corners[1].x; ++x)
                    ASSERT_EQ(screen.get_pixel(x, y), c.bit(x, y) ? 12 : 0)
                        << "style " << int(c.style) << " at " << x << ", " << y;
            // The polygon's corner belongs to the outline, and (0, 0) lies outside both
            // placements, so it keeps the background 9.
            EXPECT_EQ(screen.get_pixel(corners[0].x, corners[0].y), 4);
            EXPECT_EQ(screen.get_pixel(0, 0), 9);
        }
}

TEST(ScreenFill, ConcavePolygonLeavesItsNotchAlone)
{
    // A U open at the bottom: the notch between the arms is outside.
    Screen screen(24, 18);
    screen.set_color(1);
    screen.set_fill_style(FillStyle::Solid, 5);
    const std::array<Point, 8> u_shape{
        {{2, 2}, {20, 2}, {20, 14}, {14, 14}, {14, 8}, {8, 8}, {8, 14}, {2, 14}}};
    screen.fill_poly(u_shape);
    EXPECT_EQ(screen.get_pixel(5, 11), 5);  // left arm
    EXPECT_EQ(screen.get_pixel(17, 11), 5); // right arm
    EXPECT_EQ(screen.get_pixel(11, 5), 5);  // bridge
    EXPECT_EQ(screen.get_pixel(11, 11), 0); // notch
    // (11, 8) lies on the edge from (14, 8) to (8, 8), so it takes the outline colour 1.
    EXPECT_EQ(screen.get_pixel(11, 8), 1);  // notch roof, outline
}

TEST(ScreenFill, HugePolygonFillsOnlyTheViewport)
{
    Screen screen(20, 16);
    // Viewport bounds are inclusive, so the expected set is the 10 by 8 block from x 3 to 12 and y
    // 2 to 9.
    screen.set_viewport({3, 2, 12, 9});
    screen.set_fill_style(FillStyle::Solid, 6);
    // Corners at plus and minus 100000 still fill exactly the viewport and leave every pixel
    // outside it at 0.
    const std::array<Point, 4> corners{
        {{-100000, -100000}, {100000, -100000}, {100000, 100000}, {-100000, 100000}}};
    screen.fill_poly(corners);
    PixelSet expected;
    for (int y = 2; y <= 9; ++y)
        for (int x = 3; x <= 12; ++x)
            expected.insert({x, y});
    EXPECT_EQ(lit_pixels(screen), expected);
    EXPECT_EQ(screen.get_pixel(7, 5), 6);
}

TEST(ScreenFill, FewerThanThreePointsDrawOnlyTheOutline)
{
    Screen screen(8, 8);
    const std::vector<int> blank = picture(screen);
    // An empty point list must change nothing.
    screen.fill_poly({});
    EXPECT_EQ(picture(screen), blank);

    const std::array<Point, 1> dot{{{3, 4}}};
    screen.fill_poly(dot);
    EXPECT_EQ(lit_pixels(screen), (PixelSet{{3, 4}}));
    // No colour was set, so the dot shows the new screen's drawing colour, 15.
    EXPECT_EQ(screen.get_pixel(3, 4), 15);

    Screen pair_screen(8, 8);
    const std::array<Point, 2> pair{{{1, 1}, {1, 3}}};
    // Two points draw the segment between them, both ends included.
    pair_screen.fill_poly(pair);
    EXPECT_EQ(lit_pixels(pair_screen), (PixelSet{{1, 1}, {1, 2}, {1, 3}}));
}

} // namespace
} // namespace sw::platform
