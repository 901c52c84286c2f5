/*
 * Clips a polygon in homogeneous screen coordinates against up to seven planes: the six faces of
 * the box and a near plane in sw. clip_polygon first counts, for each plane, the vertices outside
 * it. From those counts it accepts the polygon untouched or rejects it whole without cutting.
 * Otherwise it runs clip_by once for each plane that has an outside vertex, near plane first,
 * alternating between the caller's polygon and a local scratch. A bound that is infinite means
 * that plane is absent.
 */
#include "render/clip.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace sw::render {

namespace {

// One face of the box: the vertex field it bounds, and -1 for a lower or +1 for an upper bound.
struct ClipPlane {
    int field;
    int sign;
};

// The six planes in clipping order: x0, x1, y0, y1, z0, z1.
constexpr ClipPlane CLIP_PLANES[6] = {{FIELD_SX, -1}, {FIELD_SX, +1}, {FIELD_SY, -1},
                                      {FIELD_SY, +1}, {FIELD_SZ, -1}, {FIELD_SZ, +1}};

void report_too_many(int count) { std::fprintf(stderr, "clip_polygon: too many vertices: %d\n", count); }

// Sutherland-Hodgman against the plane where distance(vertex) is 0; distance <= 0 is inside.
template <typename Distance>
bool clip_by(const ScanPolygon& source, ScanPolygon& destination, Distance distance)
{
    // Cut vertices set only the masked fields, so the mask carries over unchanged.
    destination.count = 0;
    destination.mask = source.mask;
    const int count = source.count;
    if (count <= 0)
        return true;

    // Starting u at the last vertex makes the first edge the closing one, last to first, so every
    // edge is seen once.
    const ScanVertex* u = &source.vertices[count - 1];
    float tu = distance(*u);
    for (int i = 0; i < count; ++i) {
        const ScanVertex& v = source.vertices[i];
        const float tv = distance(v);
        const bool u_inside = tu <= 0.0f;
        const bool v_inside = tv <= 0.0f;
        // The signs differ, so tu - tv is never 0 and t lies in [0, 1]; with tu = 2 and tv = -2, t
        // = 0.5, the edge's midpoint.
        if (u_inside != v_inside) {
            if (destination.count == SCAN_MAX_VERTICES)
                return false;
            ScanVertex& cut = destination.vertices[destination.count++];
            const float t = tu / (tu - tv);
            for (int f = 0; f < SCAN_FIELD_COUNT; ++f) {
                if (source.mask & (1u << f))
                    cut.field(f) = u->field(f) + (v.field(f) - u->field(f)) * t;
            }
        }
        // An inside vertex goes after its edge's cut, keeping the source's winding order.
        if (v_inside) {
            if (destination.count == SCAN_MAX_VERTICES)
                return false;
            destination.vertices[destination.count++] = v;
        }
        u = &v;
        tu = tv;
    }
    return true;
}

// The part of source where sw >= w0.
bool clip_to_near_w(const ScanPolygon& source, ScanPolygon& destination, float w0)
{
    return clip_by(source, destination, [w0](const ScanVertex& v) { return w0 - v.sw; });
}

} // namespace

bool clip_to_halfspace(const ScanPolygon& source, ScanPolygon& destination, int field, int sign, float k)
{
    const float s = static_cast<float>(sign);
    // For plane x0 (sign -1, k = -x0) the distance is -sx + sw·x0, which is at most 0 exactly when
    // sx >= x0·sw.
    return clip_by(source, destination, [&](const ScanVertex& v) { return s * v.field(field) - v.sw * k; });
}

ClipResult clip_polygon(ScanPolygon& polygon, const ClipBox& box)
{
    const int count = polygon.count;
    if (count > SCAN_MAX_VERTICES) {
        report_too_many(count);
        polygon.count = 0;
        return CLIP_OUT;
    }

    // Planes 0 to 5 as in CLIP_PLANES; plane 6 is the near plane in w.
    int outside[7] = {};
    // Each test matches its plane's halfspace test, the bound scaled by sw.
    for (int i = 0; i < count; ++i) {
        const ScanVertex& v = polygon.vertices[i];
        outside[0] += v.sx < box.x0 * v.sw;
        outside[1] += v.sx > box.x1 * v.sw;
        outside[2] += v.sy < box.y0 * v.sw;
        outside[3] += v.sy > box.y1 * v.sw;
        outside[4] += v.sz < box.z0 * v.sw;
        outside[5] += v.sz > box.z1 * v.sw;
        outside[6] += v.sw < box.w0;
    }
    const float bounds[7] = {box.x0, box.x1, box.y0, box.y1, box.z0, box.z1, box.w0};
    for (int plane = 0; plane < 7; ++plane) {
        if (std::isinf(bounds[plane]))
            outside[plane] = 0; // no plane there
    }

    bool all_inside = true;
    for (int plane = 0; plane < 7; ++plane)
        all_inside = all_inside && outside[plane] == 0;
    if (all_inside)
        return CLIP_IN;
    for (int plane = 0; plane < 7; ++plane) {
        // If every vertex lies beyond one plane, no part of the polygon is inside it.
        if (outside[plane] == count) {
            polygon.count = 0;
            return CLIP_OUT;
        }
    }

    const float k[6] = {-box.x0, box.x1, -box.y0, box.y1, -box.z0, box.z1};
    ScanPolygon scratch;
    ScanPolygon* in = &polygon;
    ScanPolygon* out = &scratch;
    // The near plane first: what lies behind the eye is gone before any other plane's test,
    // which multiplies by w, meets it.
    for (int plane : {6, 0, 1, 2, 3, 4, 5}) {
        // No vertex beyond this plane means cut vertices, lying on edges between vertices, are not
        // beyond it either, so the pass would change nothing.
        if (outside[plane] == 0)
            continue;
        const bool fits = plane == 6 ? clip_to_near_w(*in, *out, box.w0)
                                     : clip_to_halfspace(*in, *out, CLIP_PLANES[plane].field,
                                                         CLIP_PLANES[plane].sign, k[plane]);
        if (!fits) {
            // The count printed is one past the limit, not the size the cut would have reached.
            report_too_many(SCAN_MAX_VERTICES + 1);
            polygon.count = 0;
            return CLIP_OUT;
        }
        if (out->count == 0) {
            polygon.count = 0;
            return CLIP_OUT;
        }
        // The result just written becomes the next pass's input, and the old input is reused as
        // output.
        ScanPolygon* next_out = in;
        in = out;
        out = next_out;
    }

    // After an odd number of passes the result sits in scratch and must be copied into the
    // caller's polygon.
    if (in != &polygon) {
        polygon.count = in->count;
        polygon.mask = in->mask;
        for (int i = 0; i < in->count; ++i)
            polygon.vertices[i] = in->vertices[i];
    }
    return CLIP_PARTIAL;
}

} // namespace sw::render
