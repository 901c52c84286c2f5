// The pieces of the DKB writer shared between its files.
#pragma once

#include "export/text_sink.h"
#include "objects/kinds.h"

namespace sw::exporter::dkb {

// The object as bounded composites of smooth triangles, one composite per strip of u; nothing
// when the object has no grid to walk (has_grid).
void write_composite(const objects::SceneObject& obj, TextSink& out);

// The writer of the block of a shape the ray tracer has a primitive for (plane, ellipsoid,
// hyperboloid, paraboloid, cone, torus); null for any other shape.
using PrimitiveWriter = void (*)(TextSink& out, const objects::SceneObject& obj);
PrimitiveWriter primitive_writer(objects::Shape shape);

} // namespace sw::exporter::dkb
