/*
 * Geometry behind the Bezier patch's subdivision and its draw. It provides de Casteljau splits of
 * the 4x4 net along rows or columns, and the flatness measure that decides whether a piece is
 * split again: a plane through three separate corners, then the largest distance of all 16 control
 * points from it. It also holds the plane and normal helpers that measure rests on. draw_bezier
 * takes the pieces from for_each_bezier_piece and draws each as its four corners in world space:
 * an outline without a renderer, a filled polygon with the patch's own normals with one.
 */
#include "objects/bezier.h"

#include "objects/surfaces.h"
#include "platform/console.h"
#include "view/projection.h"

#include <algorithm>
#include <cmath>

namespace sw::objects {

namespace {

using view::TOLERANCE_F;

bool apart(const Vector& a, const Vector& b) { return std::fabs(view::length(a - b)) >= TOLERANCE_F; }

// This is a per-axis test, unlike apart. Points 0.8·TOLERANCE_F apart on each axis do not differ,
// yet are apart, since their distance is about 1.39·TOLERANCE_F.
bool differs(const Vector& a, const Vector& b)
{
    return std::fabs(a.x - b.x) > TOLERANCE_F || std::fabs(a.y - b.y) > TOLERANCE_F ||
           std::fabs(a.z - b.z) > TOLERANCE_F;
}

Vector half(const Vector& a, const Vector& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}; }

// de Casteljau at t = 1/2 of the four points at indices first, first + step, ...; each is
// read before any result is written, so the outputs may alias the input.
void split_curve(const ControlNet& net, int first, int step, ControlNet& a, ControlNet& b)
{
    // All four points are read before anything is written, so a and b may be the same net as the
    // input.
    const Vector p0 = net[first], p1 = net[first + step], p2 = net[first + 2 * step],
                 p3 = net[first + 3 * step];
    const Vector bb = half(p0, p1), e = half(p1, p2), h = half(p2, p3);
    const Vector b2 = half(bb, e), e2 = half(e, h);
    // m = (p0 + 3·p1 + 3·p2 + p3) / 8. For x values 0, 0, 8, 8: bb = 0, e = 4, h = 8, b2 = 2, e2 =
    // 6, m = 4.
    const Vector m = half(b2, e2);
    a[first] = p0;
    a[first + step] = bb;
    a[first + 2 * step] = b2;
    a[first + 3 * step] = m;
    b[first] = m;
    b[first + step] = e2;
    b[first + 2 * step] = h;
    b[first + 3 * step] = p3;
}

} // namespace

void split_rows(const ControlNet& net, ControlNet& low, ControlNet& high)
{
    // Working from a copy keeps the input whole while low and high are written, even when either
    // of them is the input.
    const ControlNet in = net;
    // Row i holds entries 4i to 4i + 3 (step 1), while a column j holds j, j + 4, j + 8, j + 12
    // (step 4).
    for (int i = 0; i < 4; ++i)
        split_curve(in, 4 * i, 1, low, high);
}

void split_columns(const ControlNet& net, ControlNet& high, ControlNet& low)
{
    const ControlNet in = net;
    // The outputs are passed as (low, high), so low gets each column's first half although the
    // parameter list names high first.
    for (int j = 0; j < 4; ++j)
        split_curve(in, j, 4, low, high);
}

float plane_distance(const Vector& p, const Vector& normal, float d)
{
    const float len = std::fabs(view::length(normal));
    // A normal shorter than the tolerance gives distance 0, so every point then counts as on the
    // plane.
    if (len >= TOLERANCE_F)
        return (view::dot(normal, p) + d) / len;
    return 0.0f;
}

int plane_through_points(int count, const Vector* points, Vector& normal, float& d, float& length1,
                         float& length2, Vector& axis1, Vector& axis2)
{
    const Vector v0 = points[0];
    int k1 = -1;
    for (int k = 1; k < count; ++k) {
        if (differs(points[k], v0)) {
            k1 = k;
            break;
        }
    }
    if (k1 < 0) {
        platform::message("Failed to find vert[1]\n");
        return 0;
    }
    const Vector v1 = points[k1];
    int k2 = -1;
    // v1 is the first point after v0 that differs from it. v2 is searched from the end, so with
    // three separate points it is points[2].
    for (int k = count - 1; k >= 1; --k) {
        if (differs(points[k], v0) && differs(points[k], v1)) {
            k2 = k;
            break;
        }
    }
    if (k2 < 0) {
        platform::message("Failed to find vert[2]\n");
        return 0;
    }
    const Vector v2 = points[k2];
    length1 = view::length(v1 - v0);
    axis1 = {(v1.x - v0.x) / length1, (v1.y - v0.y) / length1, (v1.z - v0.z) / length1};
    length2 = view::length(v2 - v0);
    axis2 = {(v2.x - v0.x) / length2, (v2.y - v0.y) / length2, (v2.z - v0.z) / length2};
    const Vector n = view::cross(axis1, axis2);
    const float len = view::length(n);
    // Three points on one line give no plane; the caller then counts the piece as not flat.
    if (!(len > 0.0f))
        return 0;
    normal = {n.x / len, n.y / len, n.z / len};
    // d is chosen so that dot(normal, v0) + d = 0, which puts v0 on the plane.
    d = -view::dot(normal, v0);
    return 1;
}

float patch_flatness(const ControlNet& net)
{
    // These are the four corners of the net. When two of them coincide (a degenerate,
    // triangle-shaped patch), the plane is taken through the other three.
    const Vector a = net[0], b = net[3], c = net[12], dd = net[15];
    Vector three[3];
    if (!apart(a, b)) {
        if (!apart(a, dd)) {
            platform::message("Degenerate 1\n");
            return -1;
        }
        if (!apart(a, c)) {
            platform::message("Degenerate 2\n");
            return -1;
        }
        if (!apart(dd, c)) {
            platform::message("Degenerate 3\n");
            return -1;
        }
        three[0] = a, three[1] = dd, three[2] = c;
    } else if (!apart(a, c)) {
        if (!apart(a, dd)) {
            platform::message("Degenerate 4\n");
            return -1;
        }
        if (!apart(b, dd)) {
            platform::message("Degenerate 5\n");
            return -1;
        }
        three[0] = a, three[1] = b, three[2] = dd;
    } else {
        if (!apart(b, c)) {
            platform::message("Degenerate 6\n");
            return -1;
        }
        three[0] = a, three[1] = b, three[2] = c;
    }
    Vector n, axis1, axis2;
    float d, length1, length2;
    if (!plane_through_points(3, three, n, d, length1, length2, axis1, axis2)) {
        platform::message("Failed to determine plane equations\n");
        return -1;
    }
    // Distances are absolute, so a good plane gives a result of 0 or more; -1 only ever means no
    // plane.
    float largest = 0.0f;
    for (const Vector& p : net) {
        const float distance = std::fabs(plane_distance(p, n, d));
        if (distance > largest)
            largest = distance;
    }
    return largest;
}

int patch_is_flat(const SceneObject& obj, const ControlNet& net)
{
    const float flatness = patch_flatness(net);
    // A result of -1 is never flat, so a degenerate piece keeps being split until the depth limits
    // stop it.
    return flatness >= 0.0f && flatness < obj.bezier().subdivision_epsilon ? 1 : 0;
}

int polygon_normal(int count, const Vector* points, Vector& normal, float& d)
{
    int taken[3];
    int n = 0;
    for (int j = 0; j < count && n < 3; ++j) {
        bool repeated = false;
        for (int k = 0; k < n; ++k) {
            if (view::points_equal(points[j], points[k]))
                repeated = true;
        }
        if (!repeated)
            taken[n++] = j;
    }
    // The outputs are set before any early return, so a caller that ignores the 0 still reads a
    // defined plane.
    normal = {1.0f, 0.0f, 0.0f};
    d = 0.0f;
    if (n < 3) {
        platform::message("Too few vertices in polygon_normal: %d\n", n);
        return 0;
    }
    const Vector t0 = points[taken[0]], t1 = points[taken[1]], t2 = points[taken[2]];
    const Vector c = view::cross(t1 - t0, t2 - t0);
    const float len = view::length(c);
    // Three collinear vertices give a cross product near zero; 0 is returned with the default
    // normal.
    if (len >= TOLERANCE_F) {
        normal = {c.x / len, c.y / len, c.z / len};
        d = -view::dot(normal, t0);
        return 1;
    }
    return 0;
}

void draw_patch_quad(const SceneObject& obj, const BezierPiece& piece, const Color& pen, DrawContext& ctx)
{
    std::array<Vector, 4> corners = piece.corners();
    // The corners are turned from the patch's local coordinates to world coordinates in place.
    for (Vector& c : corners)
        to_world(obj, c, c);
    if (!ctx.renderer) {
        view::draw_world_polyline(ctx.screen, ctx.geometry, ctx.view.transformation.forward,
                                  {pen.red, pen.green, pen.blue}, 1, 4, corners.data());
        return;
    }
    // A piece with fewer than three distinct corners has no area to fill (and is reported).
    Vector plane_normal;
    float d;
    // Used here only as a test for area; the plane it finds is not used.
    if (!polygon_normal(4, corners.data(), plane_normal, d))
        return;
    // Filled with the patch's own normals at the corners, interpolated as on the grid surfaces,
    // so that the piece is lit on the side the DKB file's triangles are.
    const auto parameters = piece.corner_parameters();
    render::ScanPolygon polygon;
    polygon.count = 4;
    for (int k = 0; k < 4; ++k) {
        Vector normal;
        bezier_normal(obj, parameters[k].u, parameters[k].v, normal);
        normal_to_world(obj, normal, normal);
        const float len = view::length(normal);
        // A zero-length normal is passed on unnormalised rather than divided by zero.
        if (len > 0.0f)
            normal = {normal.x / len, normal.y / len, normal.z / len};
        polygon.vertices[k].set_surface(corners[k].x, corners[k].y, corners[k].z, normal.x, normal.y,
                                        normal.z);
    }
    ctx.renderer->render_polygon(polygon, ctx.view.transformation.forward);
}

void draw_bezier(const SceneObject& obj, const Color& pen, DrawContext& ctx)
{
    // Set before the parameter check, so it names this object even when nothing is drawn.
    ctx.drawing_object = &obj;
    if (!obj.params)
        return;
    // A shaded render fills with the object's colour; pen is used only for the outline.
    if (ctx.renderer)
        ctx.renderer->begin_surface({obj.color.red, obj.color.green, obj.color.blue});
    for_each_bezier_piece(obj, [&](const BezierPiece& piece) { draw_patch_quad(obj, piece, pen, ctx); });
}

} // namespace sw::objects
