// The scene as a scene file for the DKB ray tracer: the include lines, every object of the
// object list (a primitive where the ray tracer has one, else bounded composites of smooth
// triangles over the object's (u, v) grid), the view point and a self-lit sphere with a light
// source for every light. Keywords are written in upper case, as the ray tracer reads them.
#pragma once

#include "objects/scene_object.h"

#include <cstdio>

namespace sw::exporter {

// Writes the whole file. False when a write failed; the caller closes the file.
bool write_dkb_scene(std::FILE* file, const objects::SceneObject& viewpoint,
                     const objects::SceneObject* lights, const objects::SceneObject* objects);

// The block of one object. A polygon, and a surface without a parameter block or with a step
// count of 0 or below written as triangles, give nothing.
bool write_dkb_object(const objects::SceneObject& obj, std::FILE* file);

} // namespace sw::exporter
