// Screen state, single pixels, the palette registers, text and clearing. Lines and filled
// polygons live in screen_line.cpp and screen_fill.cpp.
#include "platform/screen.h"

#include "platform/page_memory.h"

#include "platform/font8x8.h"

#include <algorithm>
#include <cstdint>

namespace sw::platform {

namespace {

int clamp_color(int index) { return std::clamp(index, 0, 255); }

} // namespace

Screen::Screen(int width, int height) { set_mode(width, height); }

void Screen::set_mode(int width, int height)
{
    // Both sizes are at least 1, so the viewport below is never inverted and the buffer is never
    // empty.
    width_ = std::clamp(width, 1, max_size);
    height_ = std::clamp(height, 1, max_size);
    viewport_ = {0, 0, width_ - 1, height_ - 1};
    palette_ = Palette{};
    color_ = 15;
    fill_style_ = FillStyle::Solid;
    fill_color_ = 15;
    const size_t pixels = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    // Only growth reallocates. Swapping with an empty vector frees the old buffer first, so
    // reserve gets fresh pages for populate_pages to map before assign writes them all.
    if (pixels > pixels_.capacity()) {
        // A new buffer is written through at once: have its pages mapped in one call.
        std::vector<uint8_t>().swap(pixels_);
        pixels_.reserve(pixels);
        populate_pages(pixels_.data(), pixels);
    }
    pixels_.assign(pixels, 0);
    // A kept layer is cleared at the new size, so it always matches pixels_.
    if (!true_colors_.empty())
        true_colors_.assign(pixels_.size(), 0);
    ++version_;
}

void Screen::keep_true_color(bool keep)
{
    // The layer is on exactly while it is non-empty, so an unchanged request returns without
    // clearing it.
    if (keep == keeps_true_color())
        return;
    if (keep)
        true_colors_.assign(pixels_.size(), 0);
    else
        std::vector<uint32_t>().swap(true_colors_);
    // hooked_ must follow the layer, or stamp would skip clearing true colours or test an empty
    // layer.
    update_hooks();
    ++version_;
}

void Screen::set_viewport(const ViewportRect& rect)
{
    // With a 640x480 screen, {-10, -10, 700, 500} is clamped to {0, 0, 639, 479}, while {700, 0,
    // 800, 10} is refused.
    if (rect.left > rect.right || rect.top > rect.bottom)
        return;
    if (rect.right < 0 || rect.bottom < 0 || rect.left >= width_ || rect.top >= height_)
        return;
    viewport_ = {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, width_ - 1),
                 std::min(rect.bottom, height_ - 1)};
}

ScreenGeometry Screen::geometry() const
{
    ScreenGeometry g;
    g.viewport = viewport_;
    // Sizes come from the viewport: columns 0..639 give width 640 and centre 319.5.
    g.screen_width = static_cast<int16_t>(viewport_.right - viewport_.left + 1);
    g.screen_height = static_cast<int16_t>(viewport_.bottom - viewport_.top + 1);
    g.screen_center_x = (viewport_.right - viewport_.left) / 2.0;
    g.screen_center_y = (viewport_.bottom - viewport_.top) / 2.0;
    return g;
}

void Screen::set_palette_register(int index, Rgb6 value)
{
    if (index < 0 || index > 255)
        return;
    // Masking, not clamping: 64 becomes 0 and 127 becomes 63.
    palette_[static_cast<size_t>(index)] = {static_cast<uint8_t>(value.r & 63),
                                            static_cast<uint8_t>(value.g & 63),
                                            static_cast<uint8_t>(value.b & 63)};
    ++version_;
}

void Screen::load_palette(const Palette& palette)
{
    // Going through set_palette_register masks each entry and bumps the version.
    for (int i = 0; i < 256; ++i)
        set_palette_register(i, palette[static_cast<size_t>(i)]);
}

Rgb6 Screen::palette_register(int index) const
{
    if (index < 0 || index > 255)
        return {};
    return palette_[static_cast<size_t>(index)];
}

void Screen::set_color(int index) { color_ = clamp_color(index); }

void Screen::set_fill_style(FillStyle style, int color)
{
    switch (style) {
    case FillStyle::Empty:
    case FillStyle::Solid:
    case FillStyle::CrossHatch:
    case FillStyle::CloseDot: fill_style_ = style; break;
    default: // a number the library never had: keep the current pattern
        break;
    }
    fill_color_ = clamp_color(color);
}

int Screen::get_pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Screen::out_text_xy(int x, int y, std::string_view text)
{
    // Positions in 64 bits: a long text placed near the end of the int range must not wrap
    // back onto the screen.
    const int64_t top = y;
    // A glyph partly inside the viewport is still drawn; put_pixel clips its pixels one by one.
    if (top > viewport_.bottom || top + font_cell_size - 1 < viewport_.top)
        return;
    for (size_t i = 0; i < text.size(); ++i) {
        const int64_t left = x + static_cast<int64_t>(i) * font_cell_size;
        // Characters advance rightward, so once one starts past the viewport, none after it can
        // show.
        if (left > viewport_.right)
            break;
        if (left + font_cell_size - 1 < viewport_.left)
            continue;
        const GlyphRows& rows = font_glyph(static_cast<unsigned char>(text[i]));
        for (int row = 0; row < font_cell_size; ++row)
            for (int col = 0; col < font_cell_size; ++col)
                if (bitmap_bit(rows, col, row))
                    put_pixel(static_cast<int>(left + col), static_cast<int>(top + row), color_);
    }
    ++version_;
}

void Screen::clear_viewport()
{
    for (int y = viewport_.top; y <= viewport_.bottom; ++y) {
        auto row = pixels_.begin() + static_cast<ptrdiff_t>(y) * width_;
        // Each cleared pixel is stamped, so the write stamps and the true-colour layer see the
        // clear.
        std::fill(row + viewport_.left, row + viewport_.right + 1, uint8_t{0});
        for (int x = viewport_.left; x <= viewport_.right; ++x)
            stamp(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x));
    }
    ++version_;
}

} // namespace sw::platform
