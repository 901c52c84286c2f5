// The in-memory 256-colour screen: an indexed 8-bit framebuffer with 256 palette registers,
// a current drawing colour, a fill style and a clipping viewport. It only draws into memory;
// showing it is the console back end's job (console.h), so every drawing call is testable.
//
// Coordinates are pixels from the top-left corner of the screen. Everything drawn is clipped
// to the viewport (the whole screen unless set otherwise); nothing outside it is touched.
#pragma once

#include "platform/palette.h"
#include "platform/write_stamps.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace sw::platform {

struct Point {
    int x = 0;
    int y = 0;
};

// Inclusive pixel rectangle.
struct ViewportRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Fill patterns by their graphics-library numbers.
enum class FillStyle : uint8_t { Empty = 0, Solid = 1, CrossHatch = 8, CloseDot = 11 };

// What the projection and the renderer need to know of the screen, taken from the viewport.
struct ScreenGeometry {
    ViewportRect viewport;
    int16_t screen_width = 0;     // right - left + 1
    int16_t screen_height = 0;    // bottom - top + 1
    double screen_center_x = 0.0; // (right - left) / 2
    double screen_center_y = 0.0; // (bottom - top) / 2
};

class Screen {
public:
    // Sizes are limited to 1..max_size in each direction; larger or smaller requests are
    // clamped, so a bad size can never make the framebuffer empty or huge.
    static constexpr int max_size = 8192;

    // A width by height screen (both at least 1), all pixels 0, every palette register black,
    // viewport the whole screen, drawing colour 15, fill style solid in colour 15.
    Screen(int width = 640, int height = 480);

    // Switches to a new size: pixels cleared, viewport reset to the whole screen, colour and
    // fill style as after construction. Palette registers are reset to black, as a mode switch
    // resets the colour registers.
    void set_mode(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    const ViewportRect& viewport() const { return viewport_; }
    // The rectangle is limited to the screen. A rectangle that is inverted or lies wholly off
    // the screen is refused and the viewport stays as it was.
    void set_viewport(const ViewportRect& rect);
    ScreenGeometry geometry() const;

    // Register values above 63 keep their low 6 bits, as the hardware registers do. An index
    // outside 0..255 is ignored (and reads back as black).
    void set_palette_register(int index, Rgb6 value);
    void load_palette(const Palette& palette);
    Rgb6 palette_register(int index) const;
    const Palette& palette() const { return palette_; }

    // Drawing colour for line, fill_poly outlines and text; clamped to 0..255.
    void set_color(int index);
    int color() const { return color_; }
    // Interior pattern and colour for fill_poly; the colour is clamped to 0..255.
    void set_fill_style(FillStyle style, int color);

    // A line from (x0, y0) to (x1, y1), both end points included, in the drawing colour. The
    // pixels are those of Bresenham's midpoint rule over the whole segment; only the part inside
    // the viewport is visited, so end points anywhere in the int range cost no more than a
    // line across the viewport.
    void line(int x0, int y0, int x1, int y1);
    // Sets one pixel (colour clamped to 0..255); outside the viewport nothing happens.
    void put_pixel(int x, int y, int color)
    {
        if (!inside_viewport(x, y))
            return;
        pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] =
            static_cast<uint8_t>(std::clamp(color, 0, 255));
        stamp(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x));
        ++version_;
    }
    // The pixel's colour index; 0 outside the screen.
    int get_pixel(int x, int y) const;
    // Fills the polygon's interior with the fill pattern (pattern bits in the fill colour, the
    // others in colour 0; the empty pattern fills with colour 0), then outlines it in the
    // drawing colour. The outline closes back to the first point. The interior is every pixel
    // whose centre (its integer coordinates) lies inside by the even-odd rule; patterns are
    // anchored to the screen, pixel (x, y) taking bit (x & 7, y & 7) of its 8x8 pattern.
    void fill_poly(std::span<const Point> points);
    // Draws text with the built-in 8x8 font (font8x8.h), the top-left of the first character
    // at (x, y), each next one 8 pixels to the right, in the drawing colour; only set font
    // bits are drawn.
    void out_text_xy(int x, int y, std::string_view text);
    // Sets every pixel of the viewport to colour 0.
    void clear_viewport();

    // Row-major colour indices, width() * height() of them.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Grows whenever a pixel or palette register may have changed; back ends compare it to
    // decide whether to present again.
    uint64_t version() const { return version_; }

    // For a render that puts its shaded pixels from several threads at once, each its own
    // rows: the row-major indices to write in place, then changed() once they are written.
    // Such writes skip the viewport, the clamp and the write stamps: the writer keeps to the
    // viewport and to 0..255 itself.
    uint8_t* pixel_data() { return pixels_.data(); }
    // ... and the true-colour layer's entries to write in place beside them (the form of
    // true_colors()); null while the layer is off.
    uint32_t* true_color_data() { return true_colors_.empty() ? nullptr : true_colors_.data(); }
    void changed() { ++version_; }

    // While stamps is set (room for width() * height() pixels, row-major), every pixel written gets
    // the current write stamp there: a threaded render learns which pixels a surface drew on
    // the screen between two of its polygons. Null turns the stamping off.
    void set_write_stamps(WriteStamps* stamps)
    {
        stamps_ = stamps;
        update_hooks();
    }
    void set_write_stamp(uint32_t value) { stamp_value_ = value; }

    // The true-colour layer: beside its colour index, a pixel may hold the 24-bit colour a
    // shaded render gave it, which a back end that shows more than 256 colours shows in the
    // index's place. Off by default; on, it starts empty and stays on through set_mode (empty
    // again, at the new size); off frees it. Only put_shaded puts a colour in it; every other
    // write of a pixel (put_pixel, line, fill_poly, out_text_xy, clear_viewport, set_mode)
    // takes the pixel's colour out. The indices, and so everything read from them, are the
    // same with the layer on or off.
    void keep_true_color(bool keep);
    bool keeps_true_color() const { return !true_colors_.empty(); }
    // put_pixel(x, y, color), and while the layer is kept, red, green and blue as the pixel's
    // true colour.
    void put_shaded(int x, int y, int color, uint8_t red, uint8_t green, uint8_t blue)
    {
        put_pixel(x, y, color);
        if (true_colors_.empty() || !inside_viewport(x, y))
            return;
        true_colors_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] =
            TRUE_COLOR_SET | uint32_t{red} << 16 | uint32_t{green} << 8 | uint32_t{blue};
    }
    // Row-major, width() * height() entries while the layer is kept, none otherwise: 0 where
    // the pixel has no true colour, else TRUE_COLOR_SET | red << 16 | green << 8 | blue (the
    // 0xAARRGGBB layout of an opaque ARGB pixel).
    static constexpr uint32_t TRUE_COLOR_SET = 0xff000000u;
    const std::vector<uint32_t>& true_colors() const { return true_colors_; }

private:
    // Called on every pixel a drawing call writes (put_shaded puts its colour in after it):
    // one test of one flag while neither the stamps nor the layer is on.
    void stamp(size_t index)
    {
        if (!hooked_)
            return;
        if (stamps_)
            stamps_->set(index, stamp_value_);
        if (!true_colors_.empty())
            true_colors_[index] = 0;
    }
    // stamp for count pixels in a row from index on.
    void stamp_run(size_t index, size_t count)
    {
        if (!hooked_)
            return;
        if (stamps_)
            stamps_->set_run(index, count, stamp_value_);
        if (!true_colors_.empty())
            std::fill_n(true_colors_.begin() + static_cast<ptrdiff_t>(index), count, 0u);
    }
    void update_hooks() { hooked_ = stamps_ != nullptr || !true_colors_.empty(); }
    bool inside_viewport(int x, int y) const
    {
        return x >= viewport_.left && x <= viewport_.right && y >= viewport_.top && y <= viewport_.bottom;
    }

    int width_ = 0;
    int height_ = 0;
    ViewportRect viewport_{};
    Palette palette_{};
    int color_ = 15;
    FillStyle fill_style_ = FillStyle::Solid;
    int fill_color_ = 15;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 0;
    WriteStamps* stamps_ = nullptr;
    uint32_t stamp_value_ = 0;
    std::vector<uint32_t> true_colors_; // empty while the layer is off
    bool hooked_ = false;               // stamps_ or the layer is on
};

} // namespace sw::platform
