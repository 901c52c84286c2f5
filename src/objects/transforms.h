// Moving an object by changing its frame: the two rotations turn the axes (and, about the
// origin, the location), the translation moves the location, the scaling multiplies the scale.
// The shape data (params, extra) never changes, and the axes are not re-orthogonalised.
#pragma once

#include "objects/scene_object.h"
#include "view/view_setup.h"

namespace sw::objects {

// Turns direction, up and right in place by the angles (radians, about x, then y, then z). A turn
// whose result would not be finite (a vector with components near the float limit) changes
// nothing and prints "Turn refused: the object would leave the range of numbers\n".
void rotate_about_center(SceneObject& obj, const Vector& angles, view::ViewState& view);
// rotate_about_center, and the location is turned the same way: the object turns about the
// world origin. Refused as a whole, as above.
void rotate_about_origin(SceneObject& obj, const Vector& angles, view::ViewState& view);
// The viewpoint's rotation (both of its rotate slots): about the origin, then the view is rebuilt.
void rotate_viewpoint(SceneObject& viewpoint, const Vector& angles, view::ViewState& view);
void translate(SceneObject& obj, const Vector& offset);
void scale_by(SceneObject& obj, const Vector& factors);

// The viewpoint's values as the view set-up reads them.
view::Camera camera_of(const SceneObject& viewpoint);
// Rebuilds the view from the viewpoint; false (previous view kept) when it is degenerate.
bool setup_view(view::ViewState& view, const SceneObject& viewpoint);

} // namespace sw::objects
