// Every surface of the object list as a plain list of triangles, one line per triangle, over
// each object's (u, v) grid: flat lines "t" with three world corners, or smooth lines "n" with
// each corner followed by its world unit normal.
#pragma once

#include "objects/scene_object.h"

#include <cstdint>
#include <cstdio>

namespace sw::exporter {

// The two kinds of line; the numbers are those of the old flag.
enum class TriangleForm : int16_t {
    Flat = 0,   // "t" lines: three corners
    Smooth = 1, // "n" lines: each corner with its world unit normal
};

// Polygons, and objects without a parameter block or with a step count of 0 or below, write
// nothing. False when a write failed; the caller closes the file.
bool write_triangle_file(std::FILE* file, const objects::SceneObject* objects, TriangleForm form);

} // namespace sw::exporter
