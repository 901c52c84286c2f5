/*
 * Builds the kind table, with one constant row per object kind holding the factory defaults, the
 * operation slots, the dialog flags and the export shape, and checks at compile time that each row
 * sits at the index of its kind. Lookups return a row by kind, every row, the creation menu's rows
 * in menu order, or the menu row for a key. new_scene_object copies a row's frame, parameter block
 * and operation table address into a fresh object and calls the row's make_extra for its extra
 * record. Rows are static constants, so the stored address of row.ops stays valid for the whole
 * run.
 */
#include "objects/kinds.h"

#include "objects/bezier.h"
#include "objects/surface_drawing.h"
#include "objects/surfaces.h"
#include "objects/transforms.h"

#include <cctype>

namespace sw::objects {

namespace {

// Slots: draw, surface_point, surface_normal, rotate_about_origin, rotate_about_center,
// translate, scale_by. An empty slot is null and never called.
constexpr ObjectOps surface_ops(decltype(ObjectOps::draw) draw, decltype(ObjectOps::surface_point) point,
                                decltype(ObjectOps::surface_normal) normal)
{
    // Every surface kind shares the same four transform slots, so only draw, surface_point and
    // surface_normal differ between surface rows.
    return ObjectOps{draw, point, normal, rotate_about_origin, rotate_about_center, translate, scale_by};
}

// A light is placed by its origin alone and is never drawn, turned or moved by the keys.
constexpr ObjectOps light_ops{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
// Both rotation slots use rotate_viewpoint, and draw, surface_point and surface_normal stay null,
// so callers that test slots skip drawing and sampling the viewpoint.
constexpr ObjectOps viewpoint_ops{nullptr,          nullptr,   nullptr, rotate_viewpoint,
                                  rotate_viewpoint, translate, scale_by};

// Each maker runs once per new object. The viewpoint and Bezier makers hand out the shared
// process-wide record, so every factory-made object of those kinds edits one instance, while the
// others return a fresh default value.
ExtraRecord no_extra() { return std::monostate{}; }
ExtraRecord viewpoint_extra() { return shared_viewpoint_data(); }
ExtraRecord bezier_extra() { return shared_bezier_data(); }
ExtraRecord torus_extra() { return TorusData{}; }
ExtraRecord coil_extra() { return CoilData{}; }
ExtraRecord squishy_extra() { return SquishyData{}; }
ExtraRecord polygon_extra() { return PolygonData{}; }
// Each sector grid object gets its own heap grid, and the unique_ptr alternative makes ExtraRecord
// move-only.
ExtraRecord sectors_extra() { return std::make_unique<SectorGrid>(); }

// The default frame: origin at zero, direction along +y and up along +z.
constexpr DefaultFrame object_frame{};
// The viewpoint and a light look along +z with +y up.
constexpr DefaultFrame viewpoint_frame{{0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}};
constexpr DefaultFrame light_frame{{100.0f, 100.0f, -100.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}};

// Only the step counts vary, e.g. unit_range(8, 16) for the torus gives u and v each over 0 to 1
// with 8 u steps and 16 v steps.
constexpr SurfaceParams unit_range(int16_t u_steps, int16_t v_steps)
{
    return SurfaceParams{0.0f, 1.0f, 0.0f, 1.0f, u_steps, v_steps};
}

using P = Placement;
using S = Shape;

// In kind order: row i describes kind i.
constexpr KindDescriptor rows[OBJ_KIND_COUNT] = {
    // kind, name, menu key and label, role, frame, parameters, extra record, operations,
    // placement, asks range, asks colours, shape, has grid
    {OBJ_VIEWPOINT, "Viewpoint", '\0', "", SceneRole::Viewpoint, viewpoint_frame, std::nullopt,
     viewpoint_extra, viewpoint_ops, P::Frame, false, false, S::None, false},
    {OBJ_LIGHT, "Light", 'L', "", SceneRole::Light, light_frame, std::nullopt, no_extra, light_ops,
     P::LightOrigin, false, false, S::None, false},
    {OBJ_BEZIER, "Bezier patch", '1', "Bezier", SceneRole::Surface, object_frame, unit_range(3, 3),
     bezier_extra, surface_ops(draw_bezier, bezier_point, bezier_normal), P::Frame, false, true,
     S::BezierPatch, true},
    {OBJ_ELLIPSOID, "Ellipsoid", '2', "Ellipse", SceneRole::Surface, object_frame, unit_range(8, 8), no_extra,
     surface_ops(draw_grid, ellipsoid_point, ellipsoid_normal), P::Frame, false, true, S::Ellipsoid, true},
    {OBJ_HYPERBOLOID, "Hyperboloid", '3', "Hyperboloid", SceneRole::Surface, object_frame, unit_range(8, 8),
     no_extra, surface_ops(draw_grid, hyperboloid_point, hyperboloid_normal), P::Frame, false, true,
     S::Hyperboloid, true},
    {OBJ_PARABOLOID, "Paraboloid", '4', "Paraboloid", SceneRole::Surface, object_frame, unit_range(8, 8),
     no_extra, surface_ops(draw_grid, paraboloid_point, paraboloid_normal), P::Frame, false, true,
     S::Paraboloid, true},
    {OBJ_PLANE, "Plane", '5', "Plane", SceneRole::Surface, object_frame,
     SurfaceParams{-1.0f, 1.0f, -1.0f, 1.0f, 4, 4}, no_extra,
     surface_ops(draw_grid, plane_point, plane_normal), P::Frame, false, true, S::Plane, true},
    {OBJ_TORUS, "Torus", '6', "Torus", SceneRole::Surface, object_frame, unit_range(8, 16), torus_extra,
     surface_ops(draw_grid, torus_point, torus_normal), P::Frame, false, true, S::Torus, true},
    {OBJ_COIL, "Coil", '7', "Coil", SceneRole::Surface, object_frame, unit_range(16, 8), coil_extra,
     surface_ops(draw_grid, coil_point, coil_normal), P::Frame, true, true, S::GridSurface, true},
    {OBJ_HYPERBOLIC_PARABOLOID, "Hyperbolic paraboloid", '8', "Hyperbolic Paraboloid", SceneRole::Surface,
     object_frame, SurfaceParams{0.3f, 0.7f, 0.3f, 0.7f, 8, 8}, no_extra,
     surface_ops(draw_grid, hyperbolic_paraboloid_point, hyperbolic_paraboloid_normal), P::Frame, false, true,
     S::GridSurface, true},
    {OBJ_POLYGON, "Polygon", '9', "Polygon", SceneRole::Surface, object_frame, std::nullopt, polygon_extra,
     surface_ops(draw_polygon, polygon_point, polygon_surface_normal), P::Frame, false, true, S::Polyline,
     false},
    {OBJ_SQUISHY, "Squishy", '0', "Squishy", SceneRole::Surface, object_frame, unit_range(16, 16),
     squishy_extra, surface_ops(draw_grid, squishy_point, squishy_normaler), P::Frame, true, true,
     S::GridSurface, true},
    {OBJ_SECTORS, "Sector grid", '\0', "", SceneRole::Surface, object_frame, unit_range(16, 36),
     sectors_extra, surface_ops(draw_sector_grid, sectors_point, sectors_normal), P::Frame, false, true,
     S::GridSurface, true},
    {OBJ_CONE, "Cone", 'C', "Cone", SceneRole::Surface, object_frame, unit_range(8, 8), no_extra,
     surface_ops(draw_grid, cone_point, cone_normal), P::Frame, false, true, S::Cone, true},
};

// kind_descriptor and new_scene_object index rows by kind with no search. A row placed out of
// order, or a missing initialiser (its kind value-initialised to 0), therefore fails the build
// here instead of giving an object another kind's defaults.
constexpr bool rows_in_kind_order()
{
    for (int i = 0; i < OBJ_KIND_COUNT; ++i)
        if (rows[i].kind != i)
            return false;
    return true;
}
static_assert(rows_in_kind_order());

// The creation menu lists the light after the squishy surface.
constexpr const KindDescriptor* menu_rows[] = {
    &rows[OBJ_BEZIER],  &rows[OBJ_ELLIPSOID], &rows[OBJ_HYPERBOLOID], &rows[OBJ_PARABOLOID],
    &rows[OBJ_PLANE],   &rows[OBJ_TORUS],     &rows[OBJ_COIL],        &rows[OBJ_HYPERBOLIC_PARABOLOID],
    &rows[OBJ_POLYGON], &rows[OBJ_SQUISHY],   &rows[OBJ_LIGHT],       &rows[OBJ_CONE],
};

} // namespace

// No range check: the caller must pass a kind that is_valid_kind accepts.
const KindDescriptor& kind_descriptor(ObjectKind kind) { return rows[kind]; }

std::span<const KindDescriptor> kind_table() { return rows; }

// The viewpoint and the sector grid are left out, so the menu and key lookup can never create
// them.
std::span<const KindDescriptor* const> menu_kinds() { return menu_rows; }

const KindDescriptor* kind_for_menu_key(char choice)
{
    // The unsigned char cast keeps toupper defined for negative char values. Digits pass
    // unchanged, and 'l' becomes 'L' and matches the light row.
    const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(choice)));
    // Only menu rows are searched. A '\0' choice never matches, even against a row whose key is
    // '\0', and returns null.
    for (const KindDescriptor* row : menu_rows)
        if (key != '\0' && row->menu_key == key)
            return row;
    return nullptr;
}

bool is_valid_kind(int kind) { return kind >= 0 && kind < OBJ_KIND_COUNT; }

std::unique_ptr<SceneObject> new_scene_object(int kind)
{
    // A kind read from outside, such as a scene file value of 14 or -1, yields null here instead
    // of indexing past rows.
    if (!is_valid_kind(kind))
        return nullptr;
    const KindDescriptor& row = rows[kind];
    auto obj = std::make_unique<SceneObject>();
    obj->kind = row.kind;
    obj->ops = &row.ops;
    // right and scale are not in the row and keep the SceneObject defaults, +x and 1 on each axis.
    obj->location = row.frame.location;
    obj->direction = row.frame.direction;
    obj->up = row.frame.up;
    // Copies the optional block as is, so the viewpoint, a light and a polygon get no parameter
    // range.
    obj->params = row.params;
    obj->extra = row.make_extra();
    // next is still null: the object belongs to no list until the caller pushes it.
    return obj;
}

} // namespace sw::objects
