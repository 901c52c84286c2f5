// The surfaces of the object list as a Wavefront OBJ file and its material library: one `o`
// per object that has triangles (object_mesh.h: the triangle file's triangles, the Bezier
// patch's pieces), its vertices in world coordinates with `vn` unit normals, one material per
// object holding the object's colour and the preview's lighting factors.
#pragma once

#include "objects/scene_object.h"

#include <cstdio>
#include <string>

namespace sw::exporter {

// The OBJ file; library is the material file's name as the `mtllib` line gives it (no line
// when it is empty). False when a write failed; the caller closes the file.
bool write_obj_file(std::FILE* file, const objects::SceneObject* objects, const std::string& library);

// The material library: a material for every object the OBJ file names.
bool write_mtl_file(std::FILE* file, const objects::SceneObject* objects);

} // namespace sw::exporter
