/*
 * Turns the program's screens into 32-bit ARGB frames for a window. The indexed picture goes
 * through its palette, or uses a per-pixel true colour where one is set. The text screen is drawn
 * cell by cell in the 8x8 font, a band of the newest text lines can cover the bottom of a picture,
 * and an info strip can be added beneath it. fit_frame then places a frame in an output area at
 * the largest whole-number scale that fits. Every text cell passes through draw_cell, which clips
 * to the frame.
 */
#include "platform/frame.h"

#include "platform/font8x8.h"

#include <algorithm>
#include <array>

namespace sw::platform {

namespace {

constexpr int CELL = font_cell_size;
constexpr int CURSOR_ROW = 7; // the underline sits in the cell's bottom pixel row

// One character cell with its top-left at (x, y); pixels outside the frame are left alone.
void draw_cell(Frame& frame, int x, int y, char c, bool cursor)
{
    const GlyphRows& glyph = font_glyph(static_cast<unsigned char>(c));
    for (int row = 0; row < CELL; ++row) {
        const int py = y + row;
        if (py < 0 || py >= frame.height)
            continue;
        // The cursor's underline is ORed onto the glyph's bottom row rather than replacing it.
        const bool underline = cursor && row == CURSOR_ROW;
        for (int col = 0; col < CELL; ++col) {
            const int px = x + col;
            if (px < 0 || px >= frame.width)
                continue;
            const bool lit = underline || bitmap_bit(glyph, col, row);
            frame.pixels[static_cast<size_t>(py) * frame.width + px] =
                lit ? TEXT_FOREGROUND : TEXT_BACKGROUND;
        }
    }
}

} // namespace

uint8_t widen_register(uint8_t value)
{
    // Six bits widen to eight by shifting left two and repeating the top two bits below: 63 gives
    // 255, 32 gives 130, 0 gives 0. Bits above the sixth are dropped first.
    const unsigned v = value & 63u;
    return static_cast<uint8_t>((v << 2) | (v >> 4));
}

Argb argb_of(Rgb6 colour)
{
    return 0xff000000u | (Argb{widen_register(colour.r)} << 16) | (Argb{widen_register(colour.g)} << 8) |
           Argb{widen_register(colour.b)};
}

void Frame::resize(int new_width, int new_height)
{
    width = std::max(new_width, 0);
    height = std::max(new_height, 0);
    // Every resize refills the whole frame with TEXT_BACKGROUND; negative sizes become 0.
    pixels.assign(static_cast<size_t>(width) * height, TEXT_BACKGROUND);
}

void picture_to_frame(const Screen& screen, Frame& frame)
{
    std::array<Argb, 256> lookup;
    for (int i = 0; i < 256; ++i)
        lookup[i] = argb_of(screen.palette_register(i));
    if (frame.width != screen.width() || frame.height != screen.height())
        frame.resize(screen.width(), screen.height());
    const std::vector<uint8_t>& indices = screen.pixels();
    const size_t count = std::min(indices.size(), frame.pixels.size());
    const std::vector<uint32_t>& true_colors = screen.true_colors();
    // A true-colour layer shorter than the pixels, such as an empty one, is ignored and the
    // palette alone is used.
    if (true_colors.size() < count) {
        for (size_t i = 0; i < count; ++i)
            frame.pixels[i] = lookup[indices[i]];
        return;
    }
    static_assert(Screen::TRUE_COLOR_SET == 0xff000000u, "a true colour is an opaque Argb as it is");
    for (size_t i = 0; i < count; ++i)
        frame.pixels[i] = true_colors[i] != 0 ? true_colors[i] : lookup[indices[i]];
}

void text_screen_to_frame(const TextScreen& text, bool show_cursor, Frame& frame)
{
    if (frame.width != TEXT_FRAME_WIDTH || frame.height != TEXT_FRAME_HEIGHT)
        frame.resize(TEXT_FRAME_WIDTH, TEXT_FRAME_HEIGHT);
    for (int row = 0; row < TextScreen::ROWS; ++row) {
        for (int col = 0; col < TextScreen::COLUMNS; ++col) {
            const bool cursor = show_cursor && row == text.cursor_row() && col == text.cursor_column();
            draw_cell(frame, col * CELL, row * CELL, text.at(row, col), cursor);
        }
    }
}

void overlay_text(const TextScreen& text, uint64_t first_line, bool show_cursor, Frame& frame)
{
    const int cursor_row = text.cursor_row();
    int last_row = cursor_row;
    if (text.cursor_column() == 0 && !show_cursor)
        --last_row; // the cursor waits on a fresh, empty line
    // Rows that scrolled off the text screen are gone; the rest are numbered from its top.
    const uint64_t top = text.lines_scrolled();
    // first_line counts lines from the start of the session. With 100 lines scrolled off,
    // first_line 105 is row 5, and any first_line up to 100 is row 0.
    int first_row =
        first_line > top ? static_cast<int>(std::min<uint64_t>(first_line - top, TextScreen::ROWS)) : 0;
    // No more than OVERLAY_ROWS rows are shown, and the newest are kept.
    first_row = std::max(first_row, last_row - OVERLAY_ROWS + 1);
    if (last_row < first_row)
        return;

    const int visible_columns = std::min(frame.width / CELL, TextScreen::COLUMNS);
    // The band is anchored to the frame's bottom edge.
    const int band_top = frame.height - (last_row - first_row + 1) * CELL;
    for (int row = first_row; row <= last_row; ++row) {
        const int y = band_top + (row - first_row) * CELL;
        int shift = 0;
        // Scrolls the cursor's row left just enough to keep the cursor in view: 40 visible columns
        // with the cursor at column 50 gives shift 11, putting it in column 39.
        if (row == cursor_row && show_cursor && text.cursor_column() >= visible_columns)
            shift = text.cursor_column() - visible_columns + 1;
        for (int py = std::max(y, 0); py < std::min(y + CELL, frame.height); ++py)
            std::fill_n(frame.pixels.begin() + static_cast<ptrdiff_t>(py) * frame.width, frame.width,
                        TEXT_BACKGROUND);
        for (int col = 0; col < visible_columns; ++col) {
            const int text_col = col + shift;
            const bool cursor = show_cursor && row == cursor_row && text_col == text.cursor_column();
            draw_cell(frame, col * CELL, y, text.at(row, text_col), cursor);
        }
    }
}

void add_info_strip(const Frame& picture, std::string_view line, Frame& out)
{
    if (out.width != picture.width || out.height != picture.height + INFO_STRIP_HEIGHT)
        out.resize(picture.width, picture.height + INFO_STRIP_HEIGHT);
    std::copy(picture.pixels.begin(), picture.pixels.end(), out.pixels.begin());
    std::fill(out.pixels.begin() + static_cast<ptrdiff_t>(picture.pixels.size()), out.pixels.end(),
              TEXT_BACKGROUND);
    // The line is cut to the characters that fit across, and the text starts one pixel below the
    // picture.
    const int columns = std::min<int>(static_cast<int>(line.size()), out.width / CELL);
    for (int col = 0; col < columns; ++col)
        draw_cell(out, col * CELL, picture.height + 1, line[static_cast<size_t>(col)], false);
}

FrameRect fit_frame(int out_width, int out_height, int frame_width, int frame_height)
{
    if (out_width <= 0 || out_height <= 0 || frame_width <= 0 || frame_height <= 0)
        return {};
    // The largest whole scale at which both sides fit, but never below 1. A 640x480 frame in
    // 1920x1080 scales by min(3, 2) = 2 to 1280x960 at offset (320, 60); a frame larger than the
    // area keeps scale 1 and offset 0.
    const int scale = std::max(1, std::min(out_width / frame_width, out_height / frame_height));
    const int64_t width = int64_t{frame_width} * scale;
    const int64_t height = int64_t{frame_height} * scale;
    const auto offset = [](int64_t out, int64_t size) { return size <= out ? (out - size) / 2 : 0; };
    return FrameRect{static_cast<int>(offset(out_width, width)), static_cast<int>(offset(out_height, height)),
                     static_cast<int>(width), static_cast<int>(height)};
}

} // namespace sw::platform
