/*
 * Maps each object kind to a constant table of seven operations by means of a switch. Each surface
 * table is built at compile time from one draw, point and normal triple plus the shared rotate,
 * translate and scale functions. The viewpoint's table leaves draw and sampling empty and rotates
 * with rotate_viewpoint. A light gets no table at all, so a caller must test the returned pointer
 * as well as each slot.
 */
#include "objects/object_ops.h"

#include "objects/bezier.h"
#include "objects/surface_drawing.h"
#include "objects/surfaces.h"
#include "objects/transforms.h"

namespace sw::objects {

namespace {

// Slots: draw, surface_point, surface_normal, rotate_about_origin, rotate_about_center,
// translate, scale_by. An empty slot is null and never called.
constexpr ObjectOps make_ops(decltype(ObjectOps::draw) draw, decltype(ObjectOps::surface_point) point,
                             decltype(ObjectOps::surface_normal) normal)
{
    // Slot order must match the field order of ObjectOps, since aggregate initialisation assigns
    // by position.
    return ObjectOps{draw, point, normal, rotate_about_origin, rotate_about_center, translate, scale_by};
}

constexpr ObjectOps viewpoint_ops{nullptr, nullptr, nullptr, rotate_viewpoint, rotate_viewpoint,
                                  translate, scale_by};
// Namespace-scope constants, so the addresses returned below stay valid for the whole program.
constexpr ObjectOps bezier_ops = make_ops(draw_bezier, bezier_point, bezier_normal);
constexpr ObjectOps ellipsoid_ops = make_ops(draw_grid, ellipsoid_point, ellipsoid_normal);
constexpr ObjectOps hyperboloid_ops = make_ops(draw_grid, hyperboloid_point, hyperboloid_normal);
constexpr ObjectOps paraboloid_ops = make_ops(draw_grid, paraboloid_point, paraboloid_normal);
constexpr ObjectOps plane_ops = make_ops(draw_grid, plane_point, plane_normal);
constexpr ObjectOps torus_ops = make_ops(draw_grid, torus_point, torus_normal);
constexpr ObjectOps coil_ops = make_ops(draw_grid, coil_point, coil_normal);
constexpr ObjectOps hyperbolic_paraboloid_ops = make_ops(draw_grid, hyperbolic_paraboloid_point, hyperbolic_paraboloid_normal);
constexpr ObjectOps polygon_ops = make_ops(draw_polygon, polygon_point, polygon_surface_normal);
constexpr ObjectOps squishy_ops = make_ops(draw_grid, squishy_point, squishy_normaler);
constexpr ObjectOps sectors_ops = make_ops(draw_sector_grid, sectors_point, sectors_normal);
constexpr ObjectOps cone_ops = make_ops(draw_grid, cone_point, cone_normal);

} // namespace

// The switch lists every enumerator, so only a value outside 0 to 13, such as an unchecked number
// cast from a file, reaches the final return.
const ObjectOps* ops_for_kind(ObjectKind kind)
{
    switch (kind) {
    case OBJ_VIEWPOINT: return &viewpoint_ops;
    // Unlike the viewpoint, a light has no table to point to, so it gets null.
    case OBJ_LIGHT: return nullptr;
    case OBJ_BEZIER: return &bezier_ops;
    case OBJ_ELLIPSOID: return &ellipsoid_ops;
    case OBJ_HYPERBOLOID: return &hyperboloid_ops;
    case OBJ_PARABOLOID: return &paraboloid_ops;
    case OBJ_PLANE: return &plane_ops;
    case OBJ_TORUS: return &torus_ops;
    case OBJ_COIL: return &coil_ops;
    case OBJ_HYPERBOLIC_PARABOLOID: return &hyperbolic_paraboloid_ops;
    case OBJ_POLYGON: return &polygon_ops;
    case OBJ_SQUISHY: return &squishy_ops;
    case OBJ_SECTORS: return &sectors_ops;
    case OBJ_CONE: return &cone_ops;
    }
    return nullptr;
}

} // namespace sw::objects
