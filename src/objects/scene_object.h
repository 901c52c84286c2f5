// The scene object record: every element of a scene (the viewpoint, each light, each surface)
// is one SceneObject with a kind, a colour, a local frame, an optional (u, v) parameter block,
// the kind's extra record and a constant table of seven operations that the kind supplies.
// Everything outside this subsystem reaches an object's behaviour only through that table.
#pragma once

#include "view/vector.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace sw::view {
struct ViewState;
}

namespace sw::objects {

using view::Vector;

// The numbers are stored in scene files and keep these values.
enum ObjectKind : int16_t {
    OBJ_VIEWPOINT = 0,
    OBJ_LIGHT = 1,
    OBJ_BEZIER = 2,
    OBJ_ELLIPSOID = 3,
    OBJ_HYPERBOLOID = 4,
    OBJ_PARABOLOID = 5,
    OBJ_PLANE = 6,
    OBJ_TORUS = 7,
    OBJ_COIL = 8,
    OBJ_HYPERBOLIC_PARABOLOID = 9,
    OBJ_POLYGON = 10,
    OBJ_SQUISHY = 11,
    OBJ_SECTORS = 12,
    OBJ_CONE = 13,
};
inline constexpr int OBJ_KIND_COUNT = 14;

// Surface colour components in 0..1, transparency and the Phong value of ray-tracer textures;
// also the pen handed to draw, of which only red, green and blue are used.
struct Color {
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 0.0f;
    float phong = 1.0f;
};

struct SurfaceParams {
    float u_min = 0.0f;
    float u_max = 1.0f;
    float v_min = 0.0f;
    float v_max = 1.0f;
    int16_t u_steps = 0; // for the Bezier patch: the depth limit of the row splits
    int16_t v_steps = 0; // for the Bezier patch: the depth limit of the column splits
};

struct ViewpointData {
    Vector look_at{0.0f, 0.0f, 0.0f};
    float dist = 10.0f;
    float field_of_view = 0.46365f; // radians, half-angle from the view axis to the top edge
    float aspect_ratio = 1.0f;
};

struct BezierData {
    std::array<Vector, 16> control_points{}; // entry 4*i + j: row i (with u), column j (with v)
    float subdivision_epsilon = 0.1f;
};

struct TorusData {
    float a = 0.3f; // radius of the tube
    float k = 0.7f; // radius of the tube's centre circle
};

struct CoilData {
    float a = 0.3f; // radius of the tube
    float c = 1.0f; // advance along local x per radian of winding
    float k = 1.0f; // radius of the helix
};

struct SquishyData {
    float a = 2.0f;
    float b = 2.0f;
    float c = 1.0f;
};

inline constexpr int POLYGON_MAX_VERTICES = 32;

struct PolygonData {
    int16_t vertex_count = 0;
    int16_t closed = 0;           // 1 if the last vertex joins the first
    std::vector<Vector> vertices; // local coordinates; may hold fewer than vertex_count
};

inline constexpr int SECTOR_RADIALS = 180;
inline constexpr int SECTOR_COUNT = 32;

struct SectorGrid {
    float sector_length = 0.0f;                       // radius of the disk
    int16_t display_type = 0;                         // 1 leaves empty cells unfilled
    uint8_t cells[SECTOR_RADIALS][SECTOR_COUNT] = {}; // rows are radials, columns sectors outwards
};

// The viewpoint and every factory-made Bezier patch share one record (shared_ptr to a
// process-wide instance); the scene-file reader gives each its own.
using ExtraRecord = std::variant<std::monostate, std::shared_ptr<ViewpointData>, std::shared_ptr<BezierData>,
                                 TorusData, CoilData, SquishyData, PolygonData, std::unique_ptr<SectorGrid>>;

struct SceneObject;
struct DrawContext; // draw_context.h: the screen, the view and the renderer that draw uses

// The seven operations of a kind, in slot order. A slot is empty (null) where the kind has no
// such operation (the viewpoint draws nothing, a light has none at all); callers test a slot
// before they call it.
struct ObjectOps {
    void (*draw)(const SceneObject& obj, const Color& pen, DrawContext& ctx);
    void (*surface_point)(const SceneObject& obj, float u, float v, Vector& out);
    void (*surface_normal)(const SceneObject& obj, float u, float v, Vector& out);
    // Rotations take three angles in radians. The viewpoint's also rebuild the view.
    void (*rotate_about_origin)(SceneObject& obj, const Vector& angles, view::ViewState& view);
    void (*rotate_about_center)(SceneObject& obj, const Vector& angles, view::ViewState& view);
    void (*translate)(SceneObject& obj, const Vector& offset);
    void (*scale_by)(SceneObject& obj, const Vector& factors);
};

struct SceneObject {
    const ObjectOps* ops = nullptr; // the kind's row's operations; set by the factory
    ObjectKind kind = OBJ_LIGHT;
    SceneObject* next = nullptr; // next entry of the list that holds the object
    Color color;
    Vector location{0.0f, 0.0f, 0.0f};
    Vector direction{0.0f, 1.0f, 0.0f};  // world vector onto which local z is mapped
    Vector up{0.0f, 0.0f, 1.0f};         // world vector onto which local y is mapped
    Vector right{1.0f, 0.0f, 0.0f};      // world vector onto which local x is mapped
    Vector scale{1.0f, 1.0f, 1.0f};      // applied to local x, y and z before the frame
    std::optional<SurfaceParams> params; // absent for the viewpoint, lights and polygons
    ExtraRecord extra;

    // The kind's extra record. Each asserts nothing: call only for the matching kind.
    ViewpointData& viewpoint_data() const { return *std::get<std::shared_ptr<ViewpointData>>(extra); }
    BezierData& bezier() const { return *std::get<std::shared_ptr<BezierData>>(extra); }
    TorusData& torus() { return std::get<TorusData>(extra); }
    const TorusData& torus() const { return std::get<TorusData>(extra); }
    CoilData& coil() { return std::get<CoilData>(extra); }
    const CoilData& coil() const { return std::get<CoilData>(extra); }
    SquishyData& squishy() { return std::get<SquishyData>(extra); }
    const SquishyData& squishy() const { return std::get<SquishyData>(extra); }
    PolygonData& polygon() { return std::get<PolygonData>(extra); }
    const PolygonData& polygon() const { return std::get<PolygonData>(extra); }
    SectorGrid& sectors() const { return *std::get<std::unique_ptr<SectorGrid>>(extra); }
};

// A new object of the kind with the defaults of its row in the kind table (kinds.h), not linked
// into any list; null for a kind outside 0 to 13, which the caller reports.
std::unique_ptr<SceneObject> new_scene_object(int kind);
bool is_valid_kind(int kind);

// The factory's shared records, for tests and for resetting the viewpoint.
std::shared_ptr<ViewpointData> shared_viewpoint_data();
std::shared_ptr<BezierData> shared_bezier_data();
// The default 4x4 Bezier control net.
const std::array<Vector, 16>& default_bezier_net();

// location + (scale.z * z) * direction + (scale.y * y) * up + (scale.x * x) * right, in 32-bit
// floats in that order. out may be p.
void to_world(const SceneObject& obj, const Vector& p, Vector& out);
// The normal's map: the same frame with each axis term divided by its scale (the inverse
// transpose of the frame map for an orthogonal frame), without location. The caller normalises.
// With a zero scale component the terms are multiplied by the other two scales instead, the
// limit of the same map, so nothing divides by zero. out may be n.
void normal_to_world(const SceneObject& obj, const Vector& n, Vector& out);

// A singly linked list of objects, newest first, owning its members.
class SceneList {
public:
    SceneList() = default;
    SceneList(const SceneList&) = delete;
    SceneList& operator=(const SceneList&) = delete;
    SceneList(SceneList&& other) noexcept;
    SceneList& operator=(SceneList&& other) noexcept;
    ~SceneList(); // releases every member without recursion, however long the list

    SceneObject* head() const { return head_; }
    bool empty() const { return head_ == nullptr; }
    // Puts the object at the head and returns it.
    SceneObject* push_front(std::unique_ptr<SceneObject> obj);
    // Unlinks a member and hands it back; null if it is not a member.
    std::unique_ptr<SceneObject> unlink(SceneObject* obj);
    // Moves every member of other, in order, in front of this list's members.
    void splice_front(SceneList& other);
    void clear();
    int size() const;

private:
    SceneObject* head_ = nullptr;
};

} // namespace sw::objects
