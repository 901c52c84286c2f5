/*
 * Sets up incremental interpolation for polygon scan conversion and chooses where the walk up a
 * polygon starts. edge_setup and span_setup compute each masked field's start value at a pixel
 * centre and its step per row or per column. scan_bottom_vertex refuses polygons that are
 * oversized or hold bad coordinates.
 */
#include "render/poly_scan.h"

#include <cmath>
#include <cstdio>

namespace sw::render {

void edge_setup(const ScanVertex& start, const ScanVertex& end, int row, uint16_t mask, ScanVertex& value,
                ScanVertex& increment)
{
    float dy = end.sy - start.sy;
    // Both vertices share sy; dividing by 1 keeps the steps finite.
    if (dy == 0.0f)
        dy = 1.0f;
    // Offset from the start vertex to the row centre: start.sy = 2.3 and row 3 give f = 3.5 − 2.3
    // = 1.2.
    const float f = (static_cast<float>(row) + 0.5f) - start.sy;
    for (int k = 0; k < SCAN_FIELD_COUNT; ++k) {
        if (mask & (1u << k)) {
            increment.field(k) = (end.field(k) - start.field(k)) / dy;
            value.field(k) = start.field(k) + increment.field(k) * f;
        } else {
            increment.field(k) = 0.0f;
        }
    }
}

void span_setup(const ScanVertex& left, const ScanVertex& right, int column, uint16_t mask, ScanVertex& value,
                ScanVertex& increment)
{
    float dx = right.sx - left.sx;
    if (dx == 0.0f)
        dx = 1.0f;
    const float f = (static_cast<float>(column) + 0.5f) - left.sx;
    for (int k = 0; k < SCAN_FIELD_COUNT; ++k) {
        if (mask & (1u << k)) {
            increment.field(k) = (right.field(k) - left.field(k)) / dx;
            value.field(k) = left.field(k) + increment.field(k) * f;
        } else {
            increment.field(k) = 0.0f;
        }
    }
}

void report_too_many_vertices(int count)
{
    std::fprintf(stderr, "poly_scan: too many vertices: %d\n", count);
}

int scan_bottom_vertex(const ScanPolygon& polygon)
{
    const int count = polygon.count;
    if (count > SCAN_MAX_VERTICES) {
        report_too_many_vertices(count);
        return -1;
    }
    // With zero vertices the loop never runs and -1 is returned.
    int bottom = -1;
    float lowest = SCAN_COORDINATE_LIMIT;
    for (int i = 0; i < count; ++i) {
        const float sx = polygon.vertices[i].sx;
        const float sy = polygon.vertices[i].sy;
        // Columns are clamped to the window before any conversion, so any finite sx will do;
        // rows are counted one by one from the bottom, so sy must stay within the limit.
        if (!std::isfinite(sx))
            return -1;
        // Written as a negated range test so that a NaN sy also fails.
        if (!(sy > -SCAN_COORDINATE_LIMIT && sy < SCAN_COORDINATE_LIMIT))
            return -1;
        // Strict less-than keeps the first of several vertices with equal sy.
        if (sy < lowest) {
            lowest = sy;
            bottom = i;
        }
    }
    return bottom;
}

} // namespace sw::render
