// Every surface of the object list as a plain list of triangles, one line per triangle, over
// each object's (u, v) grid: flat lines "t" with three world corners, or smooth lines "n" with
// each corner followed by its world unit normal.
#pragma once

#include "export/export_file.h"
#include "objects/scene_object.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace sw::exporter {

// smooth: 0 flat triangles, anything else smooth triangles. Polygons, and objects without a
// parameter block or with a step count of 0 or below, write nothing. False when a write failed;
// the caller closes the file.
bool write_triangle_file(std::FILE* file, const objects::SceneObject* objects, int16_t smooth);

// Opens the file of that name, writes the triangles and closes it. A failed write or close
// prints "Failed to write triangle file: %s (%s)\n" with the name and the reason.
ExportStatus export_triangle_file(const std::string& name, const objects::SceneObject* objects,
                                  int16_t smooth);

} // namespace sw::exporter
