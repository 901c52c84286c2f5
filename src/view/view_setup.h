// The view: world to homogeneous screen coordinates, built from the viewpoint's eye, up
// vector, focal point, viewing distance, field of view and aspect ratio; and the reverse task
// for any object, the rotation angles that carry the standard axes onto its frame.
#pragma once

#include "view/vector.h"

#include <cstdint>

namespace sw::view {

// What the view is built from (the viewpoint's values).
struct Camera {
    Vector eye; // the viewpoint's location
    Vector up;
    Vector look_at;
    float dist = 10.0f;
    float field_of_view = 0.46365f; // radians, half-angle to the top edge
    float aspect_ratio = 1.0f;
};

struct ViewState {
    // view_transformation: its forward matrix maps a world point (x, y, z, 1) to (X, Y, Z, W)
    // with X/W, Y/W pixel offsets from the screen centre (+Y up) and W = 1 + view z / dist.
    Transformation transformation{};
    int16_t screen_width = 640; // the screen size setup_view reads
    int16_t screen_height = 480;
    int16_t view_width = 0; // copies taken by the last setup_view
    int16_t view_height = 0;
};

// Rebuilds view.transformation from the camera. An eye on the focal point prints
// "Eye position is same as point of interest\n"; a camera that would divide by zero or give a
// non-finite matrix (a zero or non-finite distance, aspect ratio or field-of-view tangent, a
// non-finite eye, up vector or focal point, an empty screen) prints one line saying so. Both
// keep the previous view (and view_width, view_height) and return false.
bool setup_view(ViewState& view, const Camera& camera);

// axes[0] is an object's direction, axes[1] its up vector. angles = the rotations (radians)
// that, applied about z, then x, then y, carry +z onto direction and +y onto up.
void determine_reference_angles(const Vector axes[2], Vector& angles);

} // namespace sw::view
