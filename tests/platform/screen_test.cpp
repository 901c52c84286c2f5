/*
 * Tests Screen's indexed pixel buffer: size guards, viewport clipping of pixel writes and clears,
 * six-bit palette registers, glyph text, and a version counter that must rise on each change. A
 * second group covers the optional true-colour layer. put_shaded stores a 0xff-topped RGB value in
 * the layer, and every other pixel write sets that pixel's entry to 0. A Screen without the layer,
 * given the same calls, shows which pixels an operation wrote. Write stamps record a per-pixel
 * stamp on each write, and both hooks must keep working when the other is switched off.
 */
#include "pixel_probe.h"
#include "platform/font8x8.h"
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sw::platform {
namespace {

using test::lit_pixels;
using test::PixelSet;

TEST(Screen, SizesAreGuarded)
{
    struct Case {
        int width, height, expected_width, expected_height;
    };
    // Sizes below one become 1 and widths above Screen::max_size are cut to it, so 0 by -5 gives a
    // 1 by 1 screen; the pixel vector must hold width times height entries in each case.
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
    // The centre is the midpoint of the first and last pixel, (640 - 1) / 2 = 319.5, not 640 / 2.
    EXPECT_DOUBLE_EQ(g.screen_center_x, 319.5);
    EXPECT_DOUBLE_EQ(g.screen_center_y, 239.5);

    // Left -10 is raised to 0 and bottom 10000 lowered to 479, and edges are inclusive, so the
    // width is 99 - 0 + 1 = 100 and the height 479 - 100 + 1 = 380.
    screen.set_viewport({-10, 100, 99, 10000}); // limited to the screen
    EXPECT_EQ(screen.geometry().screen_width, 100);
    EXPECT_EQ(screen.geometry().screen_height, 380);
    const ViewportRect kept = screen.viewport();
    // Neither refused rectangle may alter the viewport, so the edges read back must equal those
    // saved in kept.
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
    // Colour indices are clamped to 0..255: 300 stores 255 and -3 stores 0.
    screen.put_pixel(0, 0, 300);
    EXPECT_EQ(screen.get_pixel(0, 0), 255);
    screen.put_pixel(9, 7, -3);
    EXPECT_EQ(screen.get_pixel(9, 7), 0);
    screen.put_pixel(9, 7, 40); // last pixel of the buffer
    EXPECT_EQ(screen.get_pixel(9, 7), 40);

    // Writes outside the buffer are dropped and reads outside it return 0, so only the three
    // pixels written in range stay lit.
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
    // The viewport's edges are inclusive, so (2, 5), its bottom-left corner, is written.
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
            // Columns 3 to 8 and rows 2 to 6, edges included, are cleared to 0; the 5 everywhere
            // else must survive.
            const bool inside = x >= 3 && x <= 8 && y >= 2 && y <= 6;
            ASSERT_EQ(screen.get_pixel(x, y), inside ? 0 : 5) << x << ", " << y;
        }
}

TEST(Screen, PaletteRegistersKeepSixBits)
{
    Screen screen(4, 4);
    // Each component keeps only its low six bits: 69 becomes 5, 255 becomes 63 and 63 stays.
    screen.set_palette_register(3, {64 + 5, 255, 63});
    EXPECT_EQ(screen.palette_register(3), (Rgb6{5, 63, 63}));
    // Register numbers outside 0..255 are ignored on write and read back as a default Rgb6.
    screen.set_palette_register(256, {1, 2, 3}); // no such register
    screen.set_palette_register(-1, {1, 2, 3});
    EXPECT_EQ(screen.palette_register(256), Rgb6{});
    EXPECT_EQ(screen.palette_register(-1), Rgb6{});

    screen.load_palette(build_palette());
    EXPECT_EQ(screen.palette_register(255), (Rgb6{63, 63, 63}));
    EXPECT_EQ(screen.palette(), build_palette());

    screen.put_pixel(1, 1, 8);
    screen.set_color(99);
    // set_mode resizes to 6 by 5, empties the registers and pixels, resets the drawing colour to
    // 15 and resets the viewport to the whole new screen, whose right edge is 6 - 1 = 5.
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
            // Each glyph cell is 8 by 8 from the text's top-left corner, so pixel x lies in
            // character (x - 3) / 8 at glyph column (x - 3) % 8; set bits take the drawing colour
            // and clear bits stay 0.
            const int cell = (x - 3) / 8;
            const bool in_text = x >= 3 && x < 3 + 16 && y >= 5 && y < 13;
            // in_text is tested first, so text[cell] is read only for x inside the two glyphs' 16
            // columns.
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
    // The first call starts above and left of the viewport, so its glyphs are cut on two sides;
    // the second starts so close to INT_MAX that 8 pixels per glyph pass the int range within a
    // few glyphs.
    screen.out_text_xy(-5, -2, "HHHHHH");
    screen.out_text_xy(2147483600, 0, std::string(100, 'W'));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            const int c = screen.get_pixel(x, y);
            // Outside the viewport only the stripe's 3 on row 4 may remain; inside, a pixel may be
            // 0, the text colour 12 or the stripe's 3, so clear glyph bits must not paint over the
            // background.
            if (x < 2 || x > 17 || y < 1 || y > 8)
                EXPECT_EQ(c, y == 4 ? 3 : 0) << x << ", " << y;
            else
                EXPECT_TRUE(c == 0 || c == 12 || (y == 4 && c == 3)) << x << ", " << y;
        }
    // Some H pixels must land inside, so the clipped call did not simply draw nothing.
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
    // Each change, the palette-only ones included, must raise version() above its value just
    // before.
    for (const auto& change : changes) {
        const uint64_t before = screen.version();
        change();
        EXPECT_GT(screen.version(), before);
    }
}

// A distinct true colour for every pixel of a screen up to 256 wide, black among them.
uint32_t pattern_color(int x, int y)
{
    // The top byte is the TRUE_COLOR_SET flag, the next two hold x and y, which keep values
    // distinct for x and y under 256, and the low byte mixes them, e.g. (1, 2) gives 1 * 7 + 2 * 3
    // = 13; (0, 0) has all three colour bytes 0, which is black.
    return Screen::TRUE_COLOR_SET | uint32_t(x) << 16 | uint32_t(y) << 8 | uint32_t((x * 7 + y * 3) & 255);
}

void shade_everything(Screen& screen, int index)
{
    // Every pixel gets the same index and its own pattern colour, split into red, green and blue
    // bytes with the flag byte left out.
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            const uint32_t c = pattern_color(x, y);
            screen.put_shaded(x, y, index, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c));
        }
}

TEST(ScreenTrueColor, ShadedPixelsKeepTheirColourBesideTheSameIndices)
{
    Screen layered(16, 12);
    // The layer is off by default; once on, it holds one entry per pixel, each 0.
    EXPECT_FALSE(layered.keeps_true_color());
    layered.keep_true_color(true);
    ASSERT_TRUE(layered.keeps_true_color());
    ASSERT_EQ(layered.true_colors().size(), 16u * 12u);
    for (uint32_t c : layered.true_colors())
        ASSERT_EQ(c, 0u) << "a new layer holds nothing";
    Screen plain(16, 12);
    Screen shaded_plain(16, 12);

    layered.put_shaded(3, 4, 77, 0x12, 0x34, 0x56);
    // Black is stored as 0xff000000, so it differs from the 0 of an entry holding nothing; the
    // index 300 is clamped to 255 as put_pixel does.
    layered.put_shaded(0, 0, 300, 0, 0, 0); // black is a colour too; the index is clamped
    plain.put_pixel(3, 4, 77);
    plain.put_pixel(0, 0, 300);
    // Off screen: nothing, as put_pixel.
    for (auto [x, y] : {std::pair{-1, 0}, {16, 0}, {0, -1}, {0, 12}, {-100000, 100000}})
        layered.put_shaded(x, y, 9, 1, 2, 3);
    // The indices match those from put_pixel, and only the two in-range writes set layer entries.
    EXPECT_EQ(layered.pixels(), plain.pixels());
    EXPECT_EQ(layered.true_colors()[4 * 16 + 3], 0xff123456u);
    EXPECT_EQ(layered.true_colors()[0], 0xff000000u);
    EXPECT_EQ(std::count(layered.true_colors().begin(), layered.true_colors().end(), 0u), 16 * 12 - 2);

    // Outside the viewport nothing is kept either.
    layered.set_viewport({2, 2, 5, 5});
    // (6, 3) lies right of the viewport's columns 2 to 5, so neither index nor colour is written.
    layered.put_shaded(6, 3, 9, 1, 2, 3);
    EXPECT_EQ(layered.true_colors()[3 * 16 + 6], 0u);
    EXPECT_EQ(layered.get_pixel(6, 3), 0);

    // Without the layer put_shaded is put_pixel and nothing is kept.
    shaded_plain.put_shaded(3, 4, 77, 0x12, 0x34, 0x56);
    shaded_plain.put_shaded(0, 0, 300, 0, 0, 0);
    EXPECT_EQ(shaded_plain.pixels(), plain.pixels());
    EXPECT_TRUE(shaded_plain.true_colors().empty());
}

// Every other write of a pixel takes exactly that pixel's true colour away, and stamps exactly
// that pixel. Which pixels an operation writes is learnt from a screen without the layer whose
// pixels all start at a colour the operation never draws in.
TEST(ScreenTrueColor, EveryOtherWriteTakesAwayAndStampsExactlyThePixelsItWrites)
{
    // No case draws in index 200, so a pixel of plain that no longer holds it was written by the
    // case.
    constexpr int UNTOUCHED = 200;
    const std::array<Point, 4> quad{{{2, 1}, {13, 3}, {11, 10}, {1, 8}}};
    const std::array<Point, 3> far_triangle{{{-5, -4}, {12, 3}, {2, 20}}};
    struct Case {
        const char* name;
        std::function<void(Screen&)> draw;
    };
    const Case cases[] = {
        {"put_pixel", [](Screen& s) { s.put_pixel(5, 6, 3); }},
        {"put_pixel in colour 0", [](Screen& s) { s.put_pixel(7, 2, 0); }},
        {"line", [](Screen& s) { s.line(0, 0, 15, 9); }},
        {"clipped line", [](Screen& s) { s.line(-1000, -1000, 1000, 1000); }},
        {"single-point line", [](Screen& s) { s.line(4, 4, 4, 4); }},
        {"solid fill", [&](Screen& s) { s.fill_poly(quad); }},
        {"close-dot fill (the other pixels in colour 0)",
         [&](Screen& s) {
             // CloseDot writes the pattern's other pixels in colour 0, so those count as written
             // too.
             s.set_fill_style(FillStyle::CloseDot, 9);
             s.fill_poly(quad);
         }},
        {"empty fill",
         [&](Screen& s) {
             // The triangle reaches past the screen's left, top and bottom edges, so the fill is
             // clipped.
             s.set_fill_style(FillStyle::Empty, 0);
             s.fill_poly(far_triangle);
         }},
        {"text", [](Screen& s) { s.out_text_xy(-3, 2, "Hi"); }},
        {"clear_viewport in a viewport",
         [](Screen& s) {
             s.set_viewport({3, 2, 9, 7});
             s.clear_viewport();
         }},
        {"drawing in a viewport",
         [&](Screen& s) {
             s.set_viewport({4, 0, 10, 5});
             s.fill_poly(quad);
             s.line(0, 11, 15, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen layered(16, 12);
        layered.keep_true_color(true);
        Screen plain(16, 12);
        // Both screens start with every index at UNTOUCHED; the layer also holds each pixel's
        // pattern colour, which a write must clear.
        shade_everything(layered, UNTOUCHED);
        shade_everything(plain, UNTOUCHED);
        // One stamp slot per pixel: a write made while stamp 5 is set must leave 5 at its index,
        // and untouched pixels keep 0.
        WriteStamps stamps(16 * 12);
        layered.set_write_stamps(&stamps);
        layered.set_write_stamp(5);
        // The same colour and drawing go to both screens, so their index buffers must agree.
        for (Screen* s : {&layered, &plain}) {
            s->set_color(7);
            c.draw(*s);
        }
        EXPECT_EQ(layered.pixels(), plain.pixels()) << "the indices are the layer's business";
        int written = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                // A pixel counts as written when plain's index left UNTOUCHED; its layer entry
                // must then be 0 and its stamp 5, otherwise its pattern colour and stamp 0.
                const bool wrote = plain.get_pixel(x, y) != UNTOUCHED;
                written += wrote;
                ASSERT_EQ(layered.true_colors()[static_cast<size_t>(y * 16 + x)],
                          wrote ? 0u : pattern_color(x, y))
                    << x << ", " << y;
                ASSERT_EQ(stamps.get(static_cast<size_t>(y * 16 + x)), wrote ? 5u : 0u) << x << ", " << y;
            }
        // The bounds make each case write some pixels but not all, so both branches of the checks
        // are exercised.
        EXPECT_GT(written, 0);
        EXPECT_LT(written, 16 * 12);
    }
}

TEST(ScreenTrueColor, ANewModeEmptiesTheLayerAndTurningItOffFreesIt)
{
    Screen screen(8, 6);
    screen.keep_true_color(true);
    shade_everything(screen, 5);
    // Turning the layer on again keeps its contents: index 9 is (1, 1) on the 8-wide screen and
    // still holds its pattern colour.
    screen.keep_true_color(true); // already on: kept as it is
    EXPECT_EQ(screen.true_colors()[9], pattern_color(1, 1));

    // The new mode keeps the layer on but resizes it to 20 * 10 = 200 entries, each 0.
    screen.set_mode(20, 10);
    ASSERT_TRUE(screen.keeps_true_color());
    ASSERT_EQ(screen.true_colors().size(), 200u);
    EXPECT_EQ(std::count(screen.true_colors().begin(), screen.true_colors().end(), 0u), 200);
    screen.put_shaded(19, 9, 5, 1, 2, 3); // the last pixel of the new size
    EXPECT_EQ(screen.true_colors()[199], 0xff010203u);

    const uint64_t before = screen.version();
    // Turning the layer off frees its entries and raises version(); later writes do not refill it.
    screen.keep_true_color(false);
    EXPECT_GT(screen.version(), before) << "what the window shows changed";
    EXPECT_FALSE(screen.keeps_true_color());
    EXPECT_TRUE(screen.true_colors().empty());
    screen.put_shaded(2, 2, 5, 1, 2, 3);
    screen.line(0, 0, 19, 9); // no layer to take colours from
    EXPECT_TRUE(screen.true_colors().empty());
    // Turned on again, the layer starts at 0 everywhere instead of bringing back older colours.
    screen.keep_true_color(true);
    EXPECT_EQ(std::count(screen.true_colors().begin(), screen.true_colors().end(), 0u), 200)
        << "colours from before the layer was turned off came back";
}

// The write stamps and the layer share the hook on every pixel write: each works with the other
// on, and turning one off leaves the other working.
TEST(ScreenTrueColor, WriteStampsAndTheLayerWorkTogether)
{
    Screen screen(8, 4);
    WriteStamps stamps(32);
    screen.keep_true_color(true);
    screen.set_write_stamps(&stamps);
    screen.set_write_stamp(6);
    screen.put_shaded(1, 1, 4, 9, 9, 9);
    screen.put_pixel(2, 1, 4);
    // On the 8-wide screen index 9 is (1, 1) and 10 is (2, 1); both writes recorded stamp 6.
    EXPECT_EQ(stamps.get(9), 6u);
    EXPECT_EQ(stamps.get(10), 6u);
    EXPECT_EQ(screen.true_colors()[9], 0xff090909u);
    // With the stamps detached, put_pixel must still clear the layer entry of (1, 1).
    screen.set_write_stamps(nullptr);
    screen.put_pixel(1, 1, 4);
    EXPECT_EQ(screen.true_colors()[9], 0u) << "the layer lost its hook with the stamps";
    screen.put_shaded(3, 1, 4, 9, 9, 9);
    screen.set_write_stamps(&stamps);
    screen.set_write_stamp(8);
    // With the layer off, writes must still record the current stamp: (3, 2) is index 2 * 8 + 3 =
    // 19.
    screen.keep_true_color(false);
    screen.put_pixel(3, 2, 4);
    EXPECT_EQ(stamps.get(19), 8u) << "the stamps lost their hook with the layer";
}

} // namespace
} // namespace sw::platform
