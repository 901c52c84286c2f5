// The pieces of the DKB writer shared between its files.
#pragma once

#include "export/text_sink.h"
#include "objects/scene_object.h"

namespace sw::exporter::dkb {

// The object as bounded composites of smooth triangles, one composite per strip of u; nothing
// when the object has no grid to walk (has_grid).
void write_composite(const objects::SceneObject& obj, TextSink& out);

// The block of a kind the ray tracer has a primitive for (ellipsoid, hyperboloid, paraboloid,
// plane, torus, cone).
void write_primitive(const objects::SceneObject& obj, TextSink& out);

} // namespace sw::exporter::dkb
