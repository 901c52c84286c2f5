/*
 * Helpers the exporters share for writing an object's grid: a test for whether an object has a
 * grid to walk, the mapping of a local normal to a world unit normal, and a Bezier piece's four
 * corners in world coordinates with normals.
 */
#include "export/surface_grid.h"

#include "objects/kinds.h"

namespace sw::exporter {

using objects::SceneObject;
using view::Vector;

bool has_grid(const SceneObject& obj)
{
    // The parameter block is checked for null before its step counts are read, and a step count of
    // 0 in either direction leaves no cells.
    return objects::kind_descriptor(obj.kind).has_grid && obj.params && obj.params->u_steps > 0 &&
           obj.params->v_steps > 0;
}

Vector world_unit_normal(const SceneObject& obj, const Vector& n)
{
    Vector w;
    objects::normal_to_world(obj, n, w);
    view::try_normalize(w); // one without a direction is written as mapped
    return w;
}

std::array<GridCorner, 4> piece_corners(const SceneObject& patch, const objects::BezierPiece& piece)
{
    const auto points = piece.corners();
    const auto parameters = piece.corner_parameters();
    std::array<GridCorner, 4> corners;
    // Corner k takes its normal at parameters[k], so the two arrays must list the corners in the
    // same order.
    for (size_t k = 0; k < corners.size(); ++k) {
        objects::to_world(patch, points[k], corners[k].point);
        Vector n{0.0f, 0.0f, 0.0f};
        patch.ops->surface_normal(patch, parameters[k].u, parameters[k].v, n);
        corners[k].normal = world_unit_normal(patch, n);
    }
    return corners;
}

// Any one short edge is enough: two coincident corners give an edge of length 0.
bool degenerate_triangle(const Vector& p1, const Vector& p2, const Vector& p3)
{
    // Edge lengths in float, compared in double.
    return view::length(p1 - p2) < view::TOLERANCE || view::length(p1 - p3) < view::TOLERANCE ||
           view::length(p2 - p3) < view::TOLERANCE;
}

} // namespace sw::exporter
