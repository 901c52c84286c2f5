#include "platform/frame.h"

#include "platform/font8x8.h"

#include <gtest/gtest.h>

namespace sw::platform {
namespace {

TEST(Frame, RegisterWideningSpansTheWholeRange)
{
    const struct {
        uint8_t value;
        uint8_t widened;
    } cases[] = {{0, 0},    {1, 4},    {16, 65},  {21, 85}, {36, 146},
                 {42, 170}, {62, 251}, {63, 255}, {64, 0},  {127, 255}}; // above 63 only the low 6 bits count
    for (const auto& c : cases)
        EXPECT_EQ(widen_register(c.value), c.widened) << int(c.value);
    for (int v = 1; v < 64; ++v)
        EXPECT_GT(widen_register(static_cast<uint8_t>(v)), widen_register(static_cast<uint8_t>(v - 1))) << v;
    EXPECT_EQ(argb_of(Rgb6{63, 36, 21}), 0xffff9255u);
}

TEST(Frame, PictureGoesThroughThePaletteRegistersAsTheyAreNow)
{
    Screen screen(3, 2);
    screen.set_palette_register(7, Rgb6{63, 0, 21});
    screen.set_palette_register(9, Rgb6{0, 42, 0});
    screen.put_pixel(0, 0, 7);
    screen.put_pixel(2, 1, 9);
    Frame frame;
    picture_to_frame(screen, frame);
    ASSERT_EQ(frame.width, 3);
    ASSERT_EQ(frame.height, 2);
    EXPECT_EQ(frame.at(0, 0), 0xffff0055u);
    EXPECT_EQ(frame.at(2, 1), 0xff00aa00u);
    EXPECT_EQ(frame.at(1, 0), 0xff000000u);

    // A palette change alone changes the picture; a new size resizes the frame.
    screen.set_palette_register(7, Rgb6{0, 0, 63});
    picture_to_frame(screen, frame);
    EXPECT_EQ(frame.at(0, 0), 0xff0000ffu);
    screen.set_mode(5, 4);
    picture_to_frame(screen, frame);
    EXPECT_EQ(frame.width, 5);
    EXPECT_EQ(frame.height, 4);
    EXPECT_EQ(frame.pixels.size(), 20u);
}

TEST(Frame, APixelWithATrueColourShowsItInPlaceOfThePalettes)
{
    Screen screen(3, 2);
    screen.keep_true_color(true);
    screen.set_palette_register(7, Rgb6{63, 0, 21});
    screen.put_pixel(0, 0, 7);
    screen.put_shaded(1, 0, 7, 0x12, 0x34, 0x56);
    screen.put_shaded(2, 1, 7, 0, 0, 0); // black, over a bright index
    Frame frame;
    picture_to_frame(screen, frame);
    EXPECT_EQ(frame.at(0, 0), 0xffff0055u);
    EXPECT_EQ(frame.at(1, 0), 0xff123456u);
    EXPECT_EQ(frame.at(2, 1), 0xff000000u);
    EXPECT_EQ(frame.at(1, 1), 0xff000000u); // index 0, register black

    // The palette no longer reaches the true colours; a write over one shows the palette again.
    screen.set_palette_register(0, Rgb6{0, 63, 0});
    screen.set_palette_register(7, Rgb6{0, 0, 63});
    screen.set_color(7);
    screen.line(2, 1, 2, 1);
    picture_to_frame(screen, frame);
    EXPECT_EQ(frame.at(0, 0), 0xff0000ffu);
    EXPECT_EQ(frame.at(1, 0), 0xff123456u);
    EXPECT_EQ(frame.at(2, 1), 0xff0000ffu);
    EXPECT_EQ(frame.at(1, 1), 0xff00ff00u);

    // Without the layer the same screen shows the palette everywhere.
    screen.put_shaded(1, 0, 7, 0x12, 0x34, 0x56);
    screen.keep_true_color(false);
    picture_to_frame(screen, frame);
    EXPECT_EQ(frame.at(1, 0), 0xff0000ffu);
}

// Whether the 8x8 cell with its top-left at (x, y) shows the glyph of c (with the cursor's
// underline when asked), light grey on black.
::testing::AssertionResult shows_cell(const Frame& frame, int x, int y, char c, bool cursor = false)
{
    const GlyphRows& glyph = font_glyph(static_cast<unsigned char>(c));
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            const bool lit = bitmap_bit(glyph, col, row) || (cursor && row == 7);
            const Argb expected = lit ? TEXT_FOREGROUND : TEXT_BACKGROUND;
            if (frame.at(x + col, y + row) != expected)
                return ::testing::AssertionFailure() << "'" << c << "' at " << x << "," << y << ": pixel ("
                                                     << col << ", " << row << ") wrong";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(Frame, TextScreenIsEightyByTwentyFiveCellsOfTheFont)
{
    TextScreen text;
    text.write("Video modes:\n  4) x");
    Frame frame;
    text_screen_to_frame(text, true, frame);
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 200);
    const std::string first = "Video modes:";
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(shows_cell(frame, static_cast<int>(i) * 8, 0, first[i]));
    EXPECT_TRUE(shows_cell(frame, 2 * 8, 8, '4'));
    EXPECT_TRUE(shows_cell(frame, 6 * 8, 8, ' ', true)); // the cursor after "  4) x"
    EXPECT_TRUE(shows_cell(frame, 79 * 8, 24 * 8, ' '));

    text_screen_to_frame(text, false, frame);
    EXPECT_TRUE(shows_cell(frame, 6 * 8, 8, ' '));
}

Frame filled_frame(int width, int height, Argb colour)
{
    Frame frame;
    frame.resize(width, height);
    std::fill(frame.pixels.begin(), frame.pixels.end(), colour);
    return frame;
}

TEST(Frame, OverlayShowsTheLastLinesOnBandsAtTheBottom)
{
    constexpr Argb picture = 0xff123456;
    TextScreen text;
    text.write("old\n");
    const uint64_t first = text.cursor_line();
    text.write("one\ntwo\nthree\nfour\nfive\n");

    Frame frame = filled_frame(640, 480, picture);
    overlay_text(text, first, false, frame);
    // The empty line the cursor waits on is left out: "two" to "five" on rows 448 to 479.
    EXPECT_TRUE(shows_cell(frame, 0, 448, 't'));
    EXPECT_TRUE(shows_cell(frame, 0, 472, 'f'));
    EXPECT_TRUE(shows_cell(frame, 8, 472, 'i'));
    EXPECT_EQ(frame.at(639, 448), TEXT_BACKGROUND); // the band spans the frame
    EXPECT_EQ(frame.at(0, 447), picture);
    EXPECT_EQ(frame.at(639, 447), picture);

    // While a reply is typed the cursor's line shows, with the cursor.
    text.write("Triangle output file (cr to abort)? ");
    frame = filled_frame(640, 480, picture);
    overlay_text(text, first + 4, true, frame);
    EXPECT_TRUE(shows_cell(frame, 0, 464, 'f'));
    EXPECT_TRUE(shows_cell(frame, 0, 472, 'T'));
    EXPECT_TRUE(shows_cell(frame, 36 * 8, 472, ' ', true));
    EXPECT_EQ(frame.at(0, 463), picture);

    // Nothing written from that line on: the picture stays untouched.
    frame = filled_frame(640, 480, picture);
    overlay_text(text, text.cursor_line() + 1, false, frame);
    EXPECT_EQ(std::count(frame.pixels.begin(), frame.pixels.end(), picture), 640 * 480);
}

TEST(Frame, OverlayOnANarrowPictureKeepsTheCursorInView)
{
    TextScreen text;
    const uint64_t first = text.cursor_line();
    text.write("Triangle output file (cr to abort)? my_file");
    Frame frame = filled_frame(320, 200, 0xff000000);
    overlay_text(text, first, true, frame);
    // 40 columns: the line is shifted so that the cursor (column 43) is in the last one.
    const std::string shown = "ngle output file (cr to abort)? my_file";
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_TRUE(shows_cell(frame, static_cast<int>(i) * 8, 192, shown[i]));
    EXPECT_TRUE(shows_cell(frame, 39 * 8, 192, ' ', true));
}

TEST(Frame, TheInformationStripGoesBelowThePictureAndCutsTheLineAtItsWidth)
{
    const Argb picture = 0xff123456;
    Frame out;
    add_info_strip(filled_frame(320, 200, picture),
                   "Torus, 3 of 12 | Rotate view | A on | scene.val * and more to cut", out);
    ASSERT_EQ(out.width, 320);
    ASSERT_EQ(out.height, 200 + INFO_STRIP_HEIGHT);
    EXPECT_EQ(out.at(0, 0), picture);
    EXPECT_EQ(out.at(319, 199), picture);
    // A black row, then the line in the font one row down, black below it.
    for (int x : {0, 100, 319})
        EXPECT_EQ(out.at(x, 200), TEXT_BACKGROUND) << x;
    EXPECT_TRUE(shows_cell(out, 0, 201, 'T'));
    EXPECT_TRUE(shows_cell(out, 7 * 8, 201, '3'));
    EXPECT_TRUE(
        shows_cell(out, 39 * 8, 201,
                   std::string("Torus, 3 of 12 | Rotate view | A on | scene.val * and more to cut")[39]));
    EXPECT_EQ(out.at(5, 209), TEXT_BACKGROUND);
    // An empty line: the strip is black; the same frame is reused for a new size.
    add_info_strip(filled_frame(640, 480, picture), "", out);
    EXPECT_EQ(out.height, 480 + INFO_STRIP_HEIGHT);
    for (int y = 480; y < out.height; ++y)
        EXPECT_EQ(out.at(3, y), TEXT_BACKGROUND) << y;
}

TEST(Frame, FitsByTheLargestWholeFactorCentredNeverBelowOne)
{
    const struct {
        int out_w, out_h, frame_w, frame_h;
        FrameRect fit;
    } cases[] = {
        {1280, 960, 640, 480, {0, 0, 1280, 960}},
        {1400, 1000, 640, 480, {60, 20, 1280, 960}},
        {1279, 960, 640, 480, {319, 240, 640, 480}},
        {1280, 960, 640, 200, {0, 280, 1280, 400}},
        {1280, 960, 1024, 768, {128, 96, 1024, 768}},
        {2000, 600, 320, 200, {520, 0, 960, 600}},
        // Smaller than the frame: never shrunk; at one pixel per pixel from the top or left
        // edge where it does not fit, centred where it does.
        {320, 240, 640, 480, {0, 0, 640, 480}},
        {300, 500, 640, 480, {0, 10, 640, 480}},
        {700, 400, 640, 480, {30, 0, 640, 480}},
        {1, 1, 1024, 768, {0, 0, 1024, 768}},
        {0, 480, 640, 480, {0, 0, 0, 0}},
        {640, 480, 0, 480, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const FrameRect fit = fit_frame(c.out_w, c.out_h, c.frame_w, c.frame_h);
        EXPECT_EQ(fit.x, c.fit.x) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(fit.y, c.fit.y) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(fit.width, c.fit.width) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(fit.height, c.fit.height) << c.out_w << "x" << c.out_h;
    }
}

} // namespace
} // namespace sw::platform
