// What the exporters write of an object's (u, v) grid: each grid corner's world point and
// world unit normal, evaluated once, strip by strip (objects/grid_walk.h); the cell at (u, v)
// has the corners A = (u, v), B = (u, v + dv), C = (u + du, v + dv), D = (u + du, v).
#pragma once

#include "objects/bezier_pieces.h"
#include "objects/grid_walk.h"
#include "objects/scene_object.h"

#include <array>

namespace sw::exporter {

struct GridCorner {
    view::Vector point;  // world coordinates
    view::Vector normal; // world unit normal (normal_to_world, then normalised)
};

// True when the object has a grid to walk: a surface kind other than the polygon, a parameter
// block with both step counts above 0, and both surface operations. Anything else is written
// as nothing.
bool has_grid(const objects::SceneObject& obj);

// The kind's local normal n mapped to a world unit normal. A normal that maps to length zero
// (or to a length that is not finite) is given as mapped, unnormalised.
view::Vector world_unit_normal(const objects::SceneObject& obj, const view::Vector& n);

// A Bezier piece's corners A, B, C, D (the order BezierPiece::corners gives) in world
// coordinates, each with the patch's own world unit normal at its parameters: the cell the
// exporters write for the piece.
std::array<GridCorner, 4> piece_corners(const objects::SceneObject& patch, const objects::BezierPiece& piece);

// True when one of the three edges is shorter than view::TOLERANCE (lengths in 32-bit floats):
// such a triangle is not written.
bool degenerate_triangle(const view::Vector& p1, const view::Vector& p2, const view::Vector& p3);

// The corner at (u, v): surface_point and surface_normal, in that order, mapped to world.
// Inline, so that it inlines into the walk.
inline GridCorner grid_corner(const objects::SceneObject& obj, float u, float v)
{
    view::Vector p{0.0f, 0.0f, 0.0f};
    view::Vector n{0.0f, 0.0f, 0.0f};
    obj.ops->surface_point(obj, u, v, p);
    obj.ops->surface_normal(obj, u, v, n);
    GridCorner corner;
    objects::to_world(obj, p, corner.point);
    corner.normal = world_unit_normal(obj, n);
    return corner;
}

// Walks the strips of an object for which has_grid holds, each corner evaluated once.
using GridWalker = objects::GridStrips<GridCorner, grid_corner>;

} // namespace sw::exporter
