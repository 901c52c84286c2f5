// Screen::fill_poly: an even-odd scanline fill sampled at pixel centres, in one of four 8x8
// patterns anchored to the screen, followed by the outline through Screen::line.
#include "platform/bitmap8x8.h"
#include "platform/screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace sw::platform {

namespace {

constexpr std::string_view solid_art[8] = {
    "########", "########", "########", "########", "########", "########", "########", "########",
};

// Two diagonal families, x - y and x + y multiples of 8: thin crossing lines.
constexpr std::string_view cross_hatch_art[8] = {
    "#.......", ".#.....#", "..#...#.", "...#.#..", "....#...", "...#.#..", "..#...#.", ".#.....#",
};

// Every other pixel of every other row.
constexpr std::string_view close_dot_art[8] = {
    "#.#.#.#.", "........", "#.#.#.#.", "........", "#.#.#.#.", "........", "#.#.#.#.", "........",
};

constexpr Bitmap8x8 solid_pattern = pack_bitmap(solid_art);
constexpr Bitmap8x8 cross_hatch_pattern = pack_bitmap(cross_hatch_art);
constexpr Bitmap8x8 close_dot_pattern = pack_bitmap(close_dot_art);
constexpr Bitmap8x8 empty_pattern{};

const Bitmap8x8& fill_pattern(FillStyle style)
{
    switch (style) {
    case FillStyle::Solid: return solid_pattern;
    case FillStyle::CrossHatch: return cross_hatch_pattern;
    case FillStyle::CloseDot: return close_dot_pattern;
    case FillStyle::Empty: break;
    }
    return empty_pattern;
}

// x positions where the polygon's edges cross row y. An edge counts on the rows from its upper
// end up to, not including, its lower end, so a vertex shared by two edges is counted once
// when the outline passes through it and twice (or not at all) at a peak.
void row_crossings(std::span<const Point> points, int y, std::vector<double>& crossings)
{
    crossings.clear();
    for (size_t i = 0; i < points.size(); ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % points.size()];
        if (a.y == b.y)
            continue;
        const bool spans = (a.y < b.y) ? (a.y <= y && y < b.y) : (b.y <= y && y < a.y);
        if (!spans)
            continue;
        const double t = (double(y) - a.y) / (double(b.y) - a.y);
        crossings.push_back(a.x + t * (double(b.x) - a.x));
    }
    std::sort(crossings.begin(), crossings.end());
}

} // namespace

void Screen::fill_poly(std::span<const Point> points)
{
    ++version_;
    if (points.empty())
        return;

    if (points.size() >= 3) {
        const auto by_row = [](const Point& p, const Point& q) { return p.y < q.y; };
        const auto [low, high] = std::minmax_element(points.begin(), points.end(), by_row);
        const int first_row = std::max(low->y, viewport_.top);
        const int last_row = std::min(high->y, viewport_.bottom);
        const Bitmap8x8& pattern = fill_pattern(fill_style_);
        const auto fill = static_cast<uint8_t>(fill_color_);
        // Crossings are limited to just beyond the viewport before they become ints.
        const double clip_left = viewport_.left - 1.0;
        const double clip_right = viewport_.right + 1.0;
        std::vector<double> crossings;
        for (int y = first_row; y <= last_row; ++y) {
            row_crossings(points, y, crossings);
            const size_t row_start = static_cast<size_t>(y) * static_cast<size_t>(width_);
            uint8_t* row = pixels_.data() + row_start;
            // The pattern's row in colours, by x & 7.
            uint8_t colors[8];
            for (int bit = 0; bit < 8; ++bit)
                colors[bit] = bitmap_bit(pattern, bit, y & 7) ? fill : uint8_t{0};
            for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
                // Pixel centres x with crossings[k] <= x < crossings[k + 1].
                const double from = std::clamp(std::ceil(crossings[k]), clip_left, clip_right);
                const double to = std::clamp(std::ceil(crossings[k + 1]) - 1.0, clip_left, clip_right);
                const int x_first = std::max(static_cast<int>(from), viewport_.left);
                const int x_last = std::min(static_cast<int>(to), viewport_.right);
                if (x_first > x_last)
                    continue;
                for (int x = x_first; x <= x_last; ++x)
                    row[x] = colors[x & 7];
                stamp_run(row_start + static_cast<size_t>(x_first),
                          static_cast<size_t>(x_last - x_first + 1));
            }
        }
    }

    for (size_t i = 0; i < points.size(); ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % points.size()];
        line(a.x, a.y, b.x, b.y);
    }
}

} // namespace sw::platform
