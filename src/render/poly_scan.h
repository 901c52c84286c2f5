// Scan conversion of convex polygons whose sx and sy are screen-centred pixels (already divided
// by sw). Rows are scanned bottom-up; along every edge and every span the masked vertex fields
// are interpolated incrementally, one addition per field per row and per pixel.
//
// Coverage: pixel (column, row) is drawn when its centre (column + 0.5, row + 0.5) lies inside
// the polygon or on its boundary, so both polygons on either side of a shared edge draw the
// pixels whose centres lie on it. One exception follows from the walk up the edges: a
// horizontal bottom edge lying exactly on a row of centres is met as an edge of height 1, so
// that row gets only the pixel under the bottom vertex (when the vertex is on a centre); a
// polygon below that shares the edge draws the row as its top.
//
// The pixel procedure is a template parameter so that the per-pixel call inlines; it is
// called as pixel(column, row, vertex) with the interpolated vertex at the pixel's centre.
// A span procedure (poly_scan_spans) gets each row's span whole instead.
#pragma once

#include "render/scan.h"

#include <cmath>
#include <cstdint>

namespace sw::render {

// The bottom vertex is searched for below this sy. A polygon with any |sy| at or beyond it, or
// any sx or sy that is not finite, is not drawn.
inline constexpr float SCAN_COORDINATE_LIMIT = 1e6f;

// value, increment = start and per-row step of the masked fields along the edge start -> end,
// at the centre of row (row + 0.5). A horizontal edge divides by 1. The increment of every
// field outside the mask is set to 0 and its value left as it is.
void edge_setup(const ScanVertex& start, const ScanVertex& end, int row, uint16_t mask, ScanVertex& value,
                ScanVertex& increment);

// The same along a span, at the centre of column (column + 0.5), unmasked increments 0 too.
void span_setup(const ScanVertex& left, const ScanVertex& right, int column, uint16_t mask, ScanVertex& value,
                ScanVertex& increment);

// One step along an edge or a span: every field advances by its increment. Only for a value
// whose unmasked increments are 0 (set up by edge_setup or span_setup), which leaves the
// unmasked fields as they are and needs no branch.
inline void step_all_fields(ScanVertex& value, const ScanVertex& increment)
{
    value.sx += increment.sx;
    value.sy += increment.sy;
    value.sz += increment.sz;
    value.sw += increment.sw;
    value.x += increment.x;
    value.y += increment.y;
    value.z += increment.z;
    value.nx += increment.nx;
    value.ny += increment.ny;
    value.nz += increment.nz;
}

// Prints "poly_scan: too many vertices: %d\n" with count on the standard error stream.
void report_too_many_vertices(int count);

// Prints the "too many vertices" line on the standard error stream when count exceeds
// SCAN_MAX_VERTICES. Returns the index of the bottom vertex (smallest sy, first in vertex
// order), or -1 when the polygon must not be drawn (too many or no vertices, a coordinate
// that is not finite or beyond SCAN_COORDINATE_LIMIT).
int scan_bottom_vertex(const ScanPolygon& polygon);

// The columns of a span between left and right (sx at their centres, rows as for polygons),
// limited to the window. Handed on as span(row, first, last, value, increment): columns first
// to last (first <= last), value interpolated at the centre of first, increment the step from
// one column to the next (unmasked steps 0). Column first + i gets value after i calls of
// step_all_fields; a span procedure that steps otherwise gets other bits.
template <typename SpanProc>
void scan_span(int row, const ScanVertex& left, const ScanVertex& right, const ScanWindow& window,
               SpanProc&& span, uint16_t mask)
{
    mask &= static_cast<uint16_t>(~(1u << FIELD_SX));
    // Computed in double and clamped before the conversion, so that a far-off or NaN edge
    // position never reaches an out-of-range float-to-int conversion.
    double first = std::ceil(static_cast<double>(left.sx) - 0.5);
    double last = std::floor(static_cast<double>(right.sx) - 0.5);
    if (!(first <= last))
        return;
    if (first < window.x0)
        first = window.x0;
    if (last > window.x1)
        last = window.x1;
    if (first > last)
        return;

    const int first_column = static_cast<int>(first);
    ScanVertex value;
    ScanVertex increment;
    span_setup(left, right, first_column, mask, value, increment);
    span(row, first_column, static_cast<int>(last), value, static_cast<const ScanVertex&>(increment));
}

// Scans the polygon span by span (see scan_span): rows bottom-up, each row's span once.
template <typename SpanProc>
void poly_scan_spans(const ScanPolygon& polygon, const ScanWindow& window, SpanProc&& span)
{
    const int bottom = scan_bottom_vertex(polygon);
    if (bottom < 0)
        return;
    const int count = polygon.count;
    const ScanVertex* v = polygon.vertices;
    const uint16_t mask = polygon.mask & static_cast<uint16_t>(~(1u << FIELD_SY));

    // Every sy is below SCAN_COORDINATE_LIMIT in magnitude, so these rows fit an int.
    auto end_row = [](float sy) { return static_cast<int>(std::floor(static_cast<double>(sy) + 0.5)); };
    int y = static_cast<int>(std::ceil(static_cast<double>(v[bottom].sy) - 0.5));

    // The cursor walking to lower vertex numbers, and the one walking to higher numbers.
    int lower = bottom;
    int higher = bottom;
    int lower_end = y - 1;
    int higher_end = y - 1;
    ScanVertex lower_value, lower_step, higher_value, higher_step;
    int remaining = count;

    while (remaining > 0) {
        while (lower_end <= y && remaining > 0) {
            --remaining;
            const int next = lower == 0 ? count - 1 : lower - 1;
            edge_setup(v[lower], v[next], y, mask, lower_value, lower_step);
            lower_end = end_row(v[next].sy);
            lower = next;
        }
        while (higher_end <= y && remaining > 0) {
            --remaining;
            const int next = higher == count - 1 ? 0 : higher + 1;
            edge_setup(v[higher], v[next], y, mask, higher_value, higher_step);
            higher_end = end_row(v[next].sy);
            higher = next;
        }
        while (y < lower_end && y < higher_end) {
            // Every later row is above the window: nothing more can be drawn.
            if (y > window.y1)
                return;
            // Rows below the window are not drawn, but the cursors still step through them.
            if (y >= window.y0) {
                if (higher_value.sx < lower_value.sx)
                    scan_span(y, higher_value, lower_value, window, span, mask);
                else
                    scan_span(y, lower_value, higher_value, window, span, mask);
            }
            ++y;
            step_all_fields(lower_value, lower_step);
            step_all_fields(higher_value, higher_step);
        }
    }
}

// Scans the polygon pixel by pixel: pixel(column, row, vertex) for every pixel, in the order
// of the spans, each span left to right.
template <typename PixelProc>
void poly_scan(const ScanPolygon& polygon, const ScanWindow& window, PixelProc&& pixel)
{
    poly_scan_spans(polygon, window,
                    [&pixel](int row, int first, int last, ScanVertex value, const ScanVertex& increment) {
                        for (int column = first; column <= last; ++column) {
                            pixel(column, row, static_cast<const ScanVertex&>(value));
                            step_all_fields(value, increment);
                        }
                    });
}

} // namespace sw::render
