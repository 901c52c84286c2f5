// The dialogs every kind shares: placement, light origin, surface range and colours, the
// dispatch to the dialog of the object's extra record (kind_dialogs.cpp), and the order in
// which the kind's row asks them.
#include "scenefile/dialogs.h"

#include "objects/kinds.h"
#include "scenefile/dialog_input.h"
#include "scenefile/overloaded.h"
#include "view/view_setup.h"

namespace sw::scenefile {

using objects::SceneObject;
using platform::Console;
using view::Vector;

namespace {

// The orientation answer in degrees about x, y and z replaces the frame: the standard axes
// turned by it with the same rotation the objects' rotate operations use.
void ask_rotations(Console& console, SceneObject& obj)
{
    // The prompt shows the reference angles, which apply about z, then x, then y, while an
    // answer is applied about x, then y, then z; the two agree only when at most one angle is
    // non-zero.
    const Vector axes[2] = {obj.direction, obj.up};
    Vector angles;
    view::determine_reference_angles(axes, angles);
    const float shown_x = view::radians_to_degrees(angles.x);
    const float shown_y = view::radians_to_degrees(angles.y);
    const float shown_z = view::radians_to_degrees(angles.z);
    console.printf("Object Rotations: {%f, %f, %f}: ", static_cast<double>(shown_x),
                   static_cast<double>(shown_y), static_cast<double>(shown_z));
    const std::optional<std::string> reply = read_reply(console, FRAME_REPLY_LIMIT);
    if (!reply)
        return;
    float degrees[3];
    const int got = scan_vector_reals(*reply, degrees, 3);
    if (got != 3) {
        report_short_reply(console, *reply, "three", got);
        return;
    }
    const Vector turn{view::degrees_to_radians(degrees[0]), view::degrees_to_radians(degrees[1]),
                      view::degrees_to_radians(degrees[2])};
    static constexpr Vector standard_axes[3] = {{0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    Vector turned[3];
    view::rotate_vectors(turn, 3, turned, standard_axes);
    obj.direction = turned[0];
    obj.up = turned[1];
    obj.right = turned[2];
}

// One "%d" answer, stored into the 16-bit step count when it lies in 1 to 255.
void ask_steps(Console& console, const char* prompt, int16_t& steps)
{
    console.printf(prompt, static_cast<int>(steps));
    const std::optional<std::string> reply = read_reply(console, FRAME_REPLY_LIMIT);
    int read = 0;
    if (reply && scan_integer(*reply, read) && read >= STEPS_MIN && read <= STEPS_MAX)
        steps = static_cast<int16_t>(read);
}

} // namespace

void ask_object_placement(Console& console, SceneObject& obj)
{
    ask_vector(console, FRAME_REPLY_LIMIT, "\nObject Origin: {%f, %f, %f}: ", obj.location);
    ask_vector(console, FRAME_REPLY_LIMIT, "Object Scale: {%f, %f, %f} : ", obj.scale);
    ask_rotations(console, obj);
}

void ask_light_origin(Console& console, SceneObject& obj)
{
    ask_vector(console, FRAME_REPLY_LIMIT, "\nLight Origin: {%f, %f, %f}: ", obj.location);
}

void ask_surface_range(Console& console, SceneObject& obj)
{
    if (!obj.params)
        return;
    objects::SurfaceParams& params = *obj.params;
    if (objects::kind_descriptor(obj.kind).asks_parameter_range) {
        ask_real(console, FRAME_REPLY_LIMIT, "Minimum U value: %f        : ", params.u_min);
        ask_real(console, FRAME_REPLY_LIMIT, "Maximum U value: %f        : ", params.u_max);
        ask_real(console, FRAME_REPLY_LIMIT, "Minimum V value: %f        : ", params.v_min);
        ask_real(console, FRAME_REPLY_LIMIT, "Maximum V value: %f        : ", params.v_max);
    }
    ask_steps(console, "Steps in U     : %d        : ", params.u_steps);
    ask_steps(console, "Steps in V     : %d        : ", params.v_steps);
}

void ask_colors(Console& console, SceneObject& obj)
{
    objects::Color& color = obj.color;
    console.printf("Colors: RED %f green %f blue %f alpha %f: ", static_cast<double>(color.red),
                   static_cast<double>(color.green), static_cast<double>(color.blue),
                   static_cast<double>(color.alpha));
    const std::optional<std::string> reply = read_reply(console, FRAME_REPLY_LIMIT);
    float read[4];
    const int count = reply ? scan_vector_reals(*reply, read, 4) : 0;
    if (reply && count < 3)
        report_short_reply(console, *reply, "three or four", count);
    if (count >= 3) {
        color.red = read[0];
        color.green = read[1];
        color.blue = read[2];
    }
    if (count == 4)
        color.alpha = read[3];

    float phong = color.phong;
    if (ask_real(console, FRAME_REPLY_LIMIT, "Phong: %f: ", phong) && phong >= 0.0f && phong <= 1.0f)
        color.phong = phong;
}

void ask_kind_values(Console& console, SceneObject& obj)
{
    std::visit(Overloaded{
                   [](std::monostate&) {}, // the shape is all in the frame
                   [&](std::shared_ptr<objects::ViewpointData>&) { ask_viewpoint_values(console, obj); },
                   [&](std::shared_ptr<objects::BezierData>&) { ask_subdivision_epsilon(console, obj); },
                   [&](objects::TorusData&) { ask_torus_values(console, obj); },
                   [&](objects::CoilData&) { ask_coil_values(console, obj); },
                   [&](objects::SquishyData&) { ask_squishy_values(console, obj); },
                   [&](objects::PolygonData&) { ask_polygon_vertices(console, obj); },
                   [&](std::unique_ptr<objects::SectorGrid>&) { ask_sector_grid(console, obj); },
               },
               obj.extra);
}

void ask_object_dialogs(Console& console, SceneObject& obj)
{
    const objects::KindDescriptor& row = objects::kind_descriptor(obj.kind);
    if (row.placement == objects::Placement::LightOrigin)
        ask_light_origin(console, obj);
    else
        ask_object_placement(console, obj);
    ask_surface_range(console, obj);
    ask_kind_values(console, obj);
    if (row.asks_colors)
        ask_colors(console, obj);
}

} // namespace sw::scenefile
