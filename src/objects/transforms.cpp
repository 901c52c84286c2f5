#include "objects/transforms.h"

#include "platform/console.h"

#include <cmath>

namespace sw::objects {

namespace {

// Turns the first count of direction, up, right and location together. A vector longer than the
// largest float (possible with components near it) has no turned form in floats: then nothing
// changes and the turn is refused with a message, since a saved scene cannot hold what would
// come out of it.
void turn_vectors(SceneObject& obj, const Vector& angles, int16_t count)
{
    Vector* const targets[4] = {&obj.direction, &obj.up, &obj.right, &obj.location};
    Vector before[4];
    Vector after[4];
    for (int16_t i = 0; i < count; ++i)
        before[i] = *targets[i];
    view::rotate_vectors(angles, count, after, before);
    for (int16_t i = 0; i < count; ++i) {
        if (!view::is_finite(after[i])) {
            platform::message("Turn refused: the object would leave the range of numbers\n");
            return;
        }
    }
    for (int16_t i = 0; i < count; ++i)
        *targets[i] = after[i];
}

} // namespace

void rotate_about_center(SceneObject& obj, const Vector& angles, view::ViewState&)
{
    turn_vectors(obj, angles, 3);
}

void rotate_about_origin(SceneObject& obj, const Vector& angles, view::ViewState&)
{
    turn_vectors(obj, angles, 4);
}

void rotate_viewpoint(SceneObject& viewpoint, const Vector& angles, view::ViewState& view)
{
    rotate_about_origin(viewpoint, angles, view);
    setup_view(view, viewpoint);
}

void translate(SceneObject& obj, const Vector& offset)
{
    obj.location.x = obj.location.x + offset.x;
    obj.location.y = obj.location.y + offset.y;
    obj.location.z = obj.location.z + offset.z;
}

void scale_by(SceneObject& obj, const Vector& factors)
{
    obj.scale.x = obj.scale.x * factors.x;
    obj.scale.y = factors.y * obj.scale.y;
    obj.scale.z = factors.z * obj.scale.z;
}

view::Camera camera_of(const SceneObject& viewpoint)
{
    const ViewpointData& data = viewpoint.viewpoint_data();
    return view::Camera{viewpoint.location, viewpoint.up,       data.look_at,
                        data.dist,          data.field_of_view, data.aspect_ratio};
}

bool setup_view(view::ViewState& view, const SceneObject& viewpoint)
{
    return view::setup_view(view, camera_of(viewpoint));
}

} // namespace sw::objects
