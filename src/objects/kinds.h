// The kind table: one constant row per kind, the viewpoint and the light included, holding
// everything that varies by kind. The factory, the menus, the dialogs, the scene file and the
// exporters read these rows instead of switching on the kind; adding a kind means filling one
// row (and, for a new extra record, teaching the scene file and the dialogs its lines).
#pragma once

#include "objects/scene_object.h"

#include <cstdint>
#include <optional>
#include <span>

namespace sw::objects {

// Where the scene keeps an object of the kind.
enum class SceneRole : uint8_t {
    Viewpoint, // the one viewpoint, in no list
    Light,     // the light list
    Surface,   // the object list
};

// The shape an exporter sees. A format writes the shapes it has a primitive for with its own
// writer and walks the (u, v) grid of the others (tessellated); None is never written.
enum class Shape : uint8_t {
    None,        // the viewpoint, a light
    Polyline,    // the polygon: no surface
    Plane,       // the square of the parameter range in local z = 0
    Ellipsoid,   // the unit sphere, scaled
    Hyperboloid, // of one sheet, cut by the u range
    Paraboloid,  // cut at the top of the v range
    Cone,        // the half cone, cut at the top of the v range
    Torus,
    BezierPatch,
    GridSurface, // nothing but its grid: coil, hyperbolic paraboloid, squishy, sector grid
};
inline constexpr int SHAPE_COUNT = 10;

// Which dialogs edit an object of the kind, in this order: placement, range, the kind's own
// values (chosen by its extra record), colours.
enum class Placement : uint8_t {
    Frame,       // origin, scale and rotations
    LightOrigin, // the origin alone
};

// The frame the factory gives a new object.
struct DefaultFrame {
    Vector location{0.0f, 0.0f, 0.0f};
    Vector direction{0.0f, 1.0f, 0.0f};
    Vector up{0.0f, 0.0f, 1.0f};
};

struct KindDescriptor {
    ObjectKind kind;
    const char* name;       // as the user reads it: "Torus", "Hyperbolic paraboloid"
    char menu_key;          // the creation menu's key ('\0': not offered); letters either case
    const char* menu_label; // the menu's text after "K) "
    SceneRole role;
    // Factory defaults.
    DefaultFrame frame;
    std::optional<SurfaceParams> params;
    ExtraRecord (*make_extra)();
    // The seven operations.
    ObjectOps ops;
    // Dialogs.
    Placement placement;
    bool asks_parameter_range; // the u and v range before the step counts
    bool asks_colors;
    // Exports.
    Shape shape;
    bool has_grid; // a (u, v) grid of surface points and normals to tessellate
};

// The row of a valid kind (is_valid_kind).
const KindDescriptor& kind_descriptor(ObjectKind kind);
// Every row, in kind order.
std::span<const KindDescriptor> kind_table();
// The creation menu's rows, in the order the menu shows them.
std::span<const KindDescriptor* const> menu_kinds();
// The row whose menu key is choice (letters in either case); null when no row has it.
const KindDescriptor* kind_for_menu_key(char choice);

} // namespace sw::objects
