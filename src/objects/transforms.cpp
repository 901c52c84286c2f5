#include "objects/transforms.h"

namespace sw::objects {

void rotate_about_center(SceneObject& obj, const Vector& angles, view::ViewState&)
{
    view::rotate_vectors(angles, 1, &obj.direction, &obj.direction);
    view::rotate_vectors(angles, 1, &obj.up, &obj.up);
    view::rotate_vectors(angles, 1, &obj.right, &obj.right);
}

void rotate_about_origin(SceneObject& obj, const Vector& angles, view::ViewState& view)
{
    rotate_about_center(obj, angles, view);
    view::rotate_vectors(angles, 1, &obj.location, &obj.location);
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
    return view::Camera{viewpoint.location, viewpoint.up,           data.look_at,
                        data.dist,          data.field_of_view, data.aspect_ratio};
}

bool setup_view(view::ViewState& view, const SceneObject& viewpoint)
{
    return view::setup_view(view, camera_of(viewpoint));
}

} // namespace sw::objects
