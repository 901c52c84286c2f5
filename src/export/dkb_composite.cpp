// Kinds without a ray-tracer primitive become composites of smooth triangles: one composite
// per strip of u, bounded by the sphere around the strip's corners. Points and normals are in
// world coordinates, so every normal belongs to the point beside it.
#include "export/dkb_parts.h"
#include "export/surface_grid.h"
#include "objects/bezier_pieces.h"

#include <cmath>
#include <initializer_list>

namespace sw::exporter::dkb {

using view::Vector;

namespace {

struct Bounds {
    Vector min{1e10f, 1e10f, 1e10f};
    Vector max{-1e10f, -1e10f, -1e10f};

    void extend(const Vector& p)
    {
        min.x = p.x < min.x ? p.x : min.x;
        min.y = p.y < min.y ? p.y : min.y;
        min.z = p.z < min.z ? p.z : min.z;
        max.x = p.x > max.x ? p.x : max.x;
        max.y = p.y > max.y ? p.y : max.y;
        max.z = p.z > max.z ? p.z : max.z;
    }
};

} // namespace

bool normals_on_one_side(const Vector& p1, const Vector& n1, const Vector& p2, const Vector& n2,
                         const Vector& p3, const Vector& n3)
{
    struct Exact {
        double x, y, z;
    };
    auto written = [](const Vector& v) {
        return Exact{written_fixed(v.x, 3), written_fixed(v.y, 3), written_fixed(v.z, 3)};
    };
    const Exact a = written(p1), b = written(p2), c = written(p3);
    const Exact e1{a.x - b.x, a.y - b.y, a.z - b.z};
    const Exact e2{c.x - b.x, c.y - b.y, c.z - b.z};
    const Exact f{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    const double length = std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z);
    if (length == 0.0)
        return true;
    constexpr double SIDE = 1e-9;
    int above = 0, below = 0;
    for (const Vector* n : {&n1, &n2, &n3}) {
        const Exact m = written(*n);
        const double side = (m.x * f.x + m.y * f.y + m.z * f.z) / length;
        above += side > SIDE;
        below += side < -SIDE;
    }
    return above == 3 || below == 3;
}

namespace {

void write_smooth_triangle(TextSink& out, const GridCorner& a, const GridCorner& b, const GridCorner& c)
{
    if (degenerate_triangle(a.point, b.point, c.point))
        return;
    // The ray tracer drops a smooth triangle whose corner normals lie on both sides of its face;
    // written flat, the surface keeps its shape there.
    if (!normals_on_one_side(a.point, a.normal, b.point, b.normal, c.point, c.normal)) {
        out.put("OBJECT\n   TRIANGLE");
        for (const GridCorner* corner : {&a, &b, &c})
            out.bracketed_triple(corner->point);
        out.put(" END_TRIANGLE\n   TEXTURE This_Texture END_TEXTURE\nEND_OBJECT\n\n");
        return;
    }
    out.put("OBJECT\n   SMOOTH_TRIANGLE");
    for (const GridCorner* corner : {&a, &b, &c}) {
        out.bracketed_triple(corner->point);
        out.bracketed_triple(corner->normal);
    }
    out.put(" END_SMOOTH_TRIANGLE\n   TEXTURE This_Texture END_TEXTURE\nEND_OBJECT\n\n");
}

void write_bound(TextSink& out, const Bounds& box)
{
    const Vector centre{(box.min.x + box.max.x) / 2.0f, (box.min.y + box.max.y) / 2.0f,
                        (box.min.z + box.max.z) / 2.0f};
    const float dx = box.max.x - centre.x;
    const float dy = box.max.y - centre.y;
    const float dz = box.max.z - centre.z;
    const float radius = std::sqrt(dx * dx + dy * dy + dz * dz);
    out.put("   BOUNDED_BY\n      SPHERE");
    out.bracketed_triple(centre);
    out.put(" ");
    out.fixed(radius, 3);
    out.put(" END_SPHERE\n   END_BOUND\nEND_COMPOSITE\n");
}

// The Bezier patch as one composite of the pieces its drawing fills, in drawing order: each
// piece a cell with A, B, C, D its corners at (u0, v0), (u0, v1), (u1, v1), (u1, v0), the points
// as the subdivision computes them and the normals the patch's own at those parameters, so that
// the ray tracer draws the shape the preview shows, lit on the same side.
void write_patch(const objects::SceneObject& obj, TextSink& out)
{
    if (!obj.params || !obj.ops->surface_normal)
        return;
    out.put("COMPOSITE\n");
    Bounds box;
    objects::for_each_bezier_piece(obj, [&](const objects::BezierPiece& piece) {
        const auto [a, b, c, d] = piece_corners(obj, piece);
        for (const GridCorner* p : {&a, &b, &c, &d})
            box.extend(p->point);
        write_smooth_triangle(out, a, b, d);
        write_smooth_triangle(out, b, c, d);
    });
    write_bound(out, box);
}

} // namespace

void write_composite(const objects::SceneObject& obj, TextSink& out)
{
    if (objects::kind_descriptor(obj.kind).shape == objects::Shape::BezierPatch) {
        write_patch(obj, out);
        return;
    }
    if (!has_grid(obj))
        return;
    GridWalker grid(obj);
    for (int strip = 0; strip < grid.strips(); ++strip) {
        grid.next_strip();
        out.put("COMPOSITE\n");
        Bounds box;
        for (int j = 0; j < grid.cells(); ++j) {
            const GridCorner& a = grid.left()[j];
            const GridCorner& b = grid.left()[j + 1];
            const GridCorner& c = grid.right()[j + 1];
            const GridCorner& d = grid.right()[j];
            for (const GridCorner* corner : {&a, &b, &c, &d})
                box.extend(corner->point);
            write_smooth_triangle(out, a, b, d);
            write_smooth_triangle(out, b, c, d);
        }
        write_bound(out, box);
    }
}

} // namespace sw::exporter::dkb
