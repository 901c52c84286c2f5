// The surfaces of the object list as one binary STL file: an 80-byte header, the number of
// triangles, then 50 bytes a triangle (its unit face normal and three corners, little-endian
// 32-bit floats, and a zero attribute word). The triangles are those of object_mesh.h, in
// world coordinates, wound so that the right-hand rule gives the side of their normals.
#pragma once

#include "objects/scene_object.h"

#include <cstdio>

namespace sw::exporter {

inline constexpr int STL_HEADER_BYTES = 80;
inline constexpr int STL_TRIANGLE_BYTES = 50;

// False when a write failed; the caller closes the file.
bool write_stl_file(std::FILE* file, const objects::SceneObject* objects);

} // namespace sw::exporter
