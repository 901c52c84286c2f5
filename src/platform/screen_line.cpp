// Screen::line: Bresenham's midpoint rule, clipped to the viewport before rasterising.
//
// Walking the major axis, step i (0 .. major length) sits at minor offset
// round-half-up(i * minor / major). That closed form lets the line start at its first visible
// step instead of at its first end point, so the pixels drawn are exactly those of the full
// line, and the work is bounded by the viewport whatever the end points are.
#include "platform/screen.h"

#include <algorithm>
#include <cstdint>

namespace sw::platform {

namespace {

// Lengths are differences of two ints, below 2^32, so every product below fits in 64 bits.
struct MidpointSteps {
    uint64_t major = 0; // > 0
    uint64_t minor = 0; // <= major

    uint64_t offset(uint64_t step) const
    {
        const uint64_t scaled = step * minor;
        return scaled / major + (2 * (scaled % major) >= major ? 1 : 0);
    }

    // The first step in [lo, hi] whose offset is at least k, or hi + 1. Offsets never
    // decrease along the line, so a bisection finds it.
    uint64_t first_at_least(uint64_t k, uint64_t lo, uint64_t hi) const
    {
        uint64_t end = hi + 1;
        while (lo < end) {
            const uint64_t mid = lo + (end - lo) / 2;
            if (offset(mid) >= k)
                end = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }

    // The number of steps in [lo, hi] whose offset is at most k, counted from lo.
    uint64_t count_at_most(uint64_t k, uint64_t lo, uint64_t hi) const
    {
        return first_at_least(k + 1, lo, hi) - lo;
    }
};

// Steps along one axis that stay within [low, high]: start + direction * step for step in
// [0, length]. Returns false when there are none.
bool steps_within(int64_t start, int direction, int64_t length, int64_t low, int64_t high, int64_t& first,
                  int64_t& last)
{
    if (direction > 0) {
        first = low - start;
        last = high - start;
    } else {
        first = start - high;
        last = start - low;
    }
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, length);
    return first <= last;
}

} // namespace

void Screen::line(int x0, int y0, int x1, int y1)
{
    ++version_;
    const auto colour = static_cast<uint8_t>(color_);
    const int64_t dx = int64_t{x1} - x0;
    const int64_t dy = int64_t{y1} - y0;
    const bool x_major = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);

    // Name the axes once: a is the major axis, b the minor one.
    const int64_t a0 = x_major ? x0 : y0;
    const int64_t b0 = x_major ? y0 : x0;
    const int64_t da = x_major ? dx : dy;
    const int64_t db = x_major ? dy : dx;
    const int a_dir = da < 0 ? -1 : 1;
    const int b_dir = db < 0 ? -1 : 1;
    const int64_t a_len = da < 0 ? -da : da;
    const int64_t b_len = db < 0 ? -db : db;
    const int64_t a_low = x_major ? viewport_.left : viewport_.top;
    const int64_t a_high = x_major ? viewport_.right : viewport_.bottom;
    const int64_t b_low = x_major ? viewport_.top : viewport_.left;
    const int64_t b_high = x_major ? viewport_.bottom : viewport_.right;

    if (a_len == 0) {
        if (inside_viewport(x0, y0)) {
            const size_t index =
                static_cast<size_t>(y0) * static_cast<size_t>(width_) + static_cast<size_t>(x0);
            pixels_[index] = colour;
            stamp(index);
        }
        return;
    }

    const MidpointSteps steps{static_cast<uint64_t>(a_len), static_cast<uint64_t>(b_len)};
    uint64_t lo = 0;
    uint64_t count = static_cast<uint64_t>(a_len) + 1;
    // Most lines lie wholly inside the viewport and need no search for their visible steps.
    if (!inside_viewport(x0, y0) || !inside_viewport(x1, y1)) {
        int64_t first = 0;
        int64_t last = 0;
        if (!steps_within(a0, a_dir, a_len, a_low, a_high, first, last))
            return;
        int64_t min_offset = 0;
        int64_t max_offset = 0;
        if (!steps_within(b0, b_dir, b_len, b_low, b_high, min_offset, max_offset))
            return;
        lo = steps.first_at_least(static_cast<uint64_t>(min_offset), static_cast<uint64_t>(first),
                                  static_cast<uint64_t>(last));
        if (lo > static_cast<uint64_t>(last))
            return;
        count = steps.count_at_most(static_cast<uint64_t>(max_offset), lo, static_cast<uint64_t>(last));
        if (count == 0)
            return;
    }

    // Incremental midpoint stepping from the first visible step: scaled = quotient * major
    // + remainder tracks step * minor, and the pixel index moves by one stride along the major
    // axis each step and by one along the minor axis whenever the rounded offset grows.
    uint64_t quotient = (lo * steps.minor) / steps.major;
    uint64_t remainder = (lo * steps.minor) % steps.major;
    uint64_t offset = quotient + (2 * remainder >= steps.major ? 1 : 0);
    const int64_t a = a0 + a_dir * static_cast<int64_t>(lo);
    const int64_t b = b0 + b_dir * static_cast<int64_t>(offset);
    const int64_t width = width_;
    int64_t index = x_major ? b * width + a : a * width + b;
    const int64_t a_stride = x_major ? a_dir : a_dir * width;
    const int64_t b_stride = x_major ? b_dir * width : b_dir;
    uint8_t* const pixels = pixels_.data();
    for (uint64_t n = 0;;) {
        pixels[index] = colour;
        stamp(static_cast<size_t>(index));
        if (++n == count)
            break;
        remainder += steps.minor;
        if (remainder >= steps.major) {
            remainder -= steps.major;
            ++quotient;
        }
        const uint64_t next = quotient + (2 * remainder >= steps.major ? 1 : 0);
        index += a_stride;
        if (next != offset) {
            index += b_stride;
            offset = next;
        }
    }
}

} // namespace sw::platform
