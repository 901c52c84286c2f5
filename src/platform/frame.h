// The pixels the window back end shows, composed in memory without SDL: the screen through its
// palette registers, the text screen in the built-in font, the console lines written over the
// bottom of the picture, and where the whole lands in a window of a given size. The window
// only uploads a Frame and scales it.
#pragma once

#include "platform/font8x8.h"
#include "platform/palette.h"
#include "platform/screen.h"
#include "platform/text_screen.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace sw::platform {

// 0xAARRGGBB, the layout of an SDL ARGB8888 texture.
using Argb = uint32_t;

inline constexpr Argb TEXT_FOREGROUND = 0xffaaaaaa; // light grey
inline constexpr Argb TEXT_BACKGROUND = 0xff000000;
// Console lines shown over the bottom of the picture while in graphics mode, at most.
inline constexpr int OVERLAY_ROWS = 4;
// The text screen in pixels: 80x25 cells of the 8x8 font.
inline constexpr int TEXT_FRAME_WIDTH = TextScreen::COLUMNS * font_cell_size;
inline constexpr int TEXT_FRAME_HEIGHT = TextScreen::ROWS * font_cell_size;

// A 6-bit colour-register value (its low 6 bits) widened to 8 bits by repeating its top bits
// below it: 0 stays 0 and 63 becomes 255, evenly spread between.
uint8_t widen_register(uint8_t value);
Argb argb_of(Rgb6 colour);

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<Argb> pixels; // row-major, width * height

    void resize(int new_width, int new_height);
    Argb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The screen's pixels through its palette registers as they are now, except that a pixel with
// a true colour (Screen::keep_true_color) shows that colour; the frame takes the screen's size.
void picture_to_frame(const Screen& screen, Frame& frame);

// The whole text screen, TEXT_FRAME_WIDTH by TEXT_FRAME_HEIGHT, light grey on black; with
// show_cursor an underline marks the cursor cell.
void text_screen_to_frame(const TextScreen& text, bool show_cursor, Frame& frame);

// Draws over the bottom of the frame the text-screen lines from first_line (a line number as
// TextScreen::cursor_line counts) to the cursor's line, the last OVERLAY_ROWS of them, each on
// a black band across the frame. The cursor's line is left out while it is empty, unless
// show_cursor asks for the cursor to be shown. A frame narrower than 80 columns shows each
// line's start, except that the cursor's line is shifted left to keep the cursor in view.
void overlay_text(const TextScreen& text, uint64_t first_line, bool show_cursor, Frame& frame);

// The strip below the picture that holds the information line, in frame pixels.
inline constexpr int INFO_STRIP_HEIGHT = 10;

// The picture frame with the information strip below it: out is as wide as the picture and
// INFO_STRIP_HEIGHT rows taller; the strip is black with the line in the font, light grey, one
// row below its top, cut at the frame's width.
void add_info_strip(const Frame& picture, std::string_view line, Frame& out);

// Where a frame lands in an output of out_width by out_height pixels: scaled by the largest
// whole factor that fits and centred. The frame is never shrunk, which would make the font
// unreadable: in a direction where the output is smaller, it shows at one output pixel per
// frame pixel from its top or left edge, the rest cut off. Empty when either size is not
// positive.
struct FrameRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
FrameRect fit_frame(int out_width, int out_height, int frame_width, int frame_height);

} // namespace sw::platform
