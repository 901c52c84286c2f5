// Kinds without a ray-tracer primitive become composites of smooth triangles: one composite
// per strip of u, bounded by the sphere around the strip's corners. Points and normals are in
// world coordinates, so every normal belongs to the point beside it.
#include "export/dkb_parts.h"
#include "export/surface_grid.h"

#include <cmath>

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

void write_smooth_triangle(TextSink& out, const GridCorner& a, const GridCorner& b, const GridCorner& c)
{
    if (degenerate_triangle(a.point, b.point, c.point))
        return;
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

} // namespace

void write_composite(const objects::SceneObject& obj, TextSink& out)
{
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
