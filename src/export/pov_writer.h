// The scene as a self-contained POV-Ray 3.7 scene file that renders as the shaded preview shows
// it: the camera of the preview's projection, a white light for every light, and every object
// of the object list in its colour with the preview's lighting (ambient 0.2, diffuse 0.8, a
// white highlight (N.H)^20, no shadows). POV-Ray's own shapes stand for the ellipsoid,
// hyperboloid, paraboloid, cone (clipped to the extent the preview draws), torus, Bezier patch
// and plane (the square the preview draws), placed by the object's frame as a matrix; the
// other surfaces are mesh2 objects of the triangle file's triangles, in world coordinates.
#pragma once

#include "objects/scene_object.h"

#include <cstdio>
#include <string>

namespace sw::exporter {

// The preview's projection as a POV-Ray perspective camera: a ray through the picture point
// (x, y), each from -1/2 to 1/2 left to right and bottom to top, leaves location along
// direction + x * right + y * up, and meets the picture where the preview's projection puts
// that point. The three vectors are square to each other (POV-Ray warns otherwise), direction
// of length 1. The preview's own picture lies one row lower: its scan samples row r from the
// top at the height of the middle of row r - 1.
struct PovCamera {
    double location[3];
    double direction[3];
    double right[3];
    double up[3];
};

// False, with the view set-up's message printed, when the viewpoint gives no view.
bool pov_camera(const objects::SceneObject& viewpoint, PovCamera& camera);

// Writes the whole file; name is the file's own name for the render command in its opening
// comment ("scene.pov" when empty). False when a write failed; the caller closes the file.
bool write_pov_scene(std::FILE* file, const objects::SceneObject& viewpoint,
                     const objects::SceneObject* lights, const objects::SceneObject* objects,
                     const std::string& name);

} // namespace sw::exporter
