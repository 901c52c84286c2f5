// The pieces of the DKB writer shared between its files.
#pragma once

#include "export/text_sink.h"
#include "objects/kinds.h"

namespace sw::exporter::dkb {

// The object as bounded composites of smooth triangles, one composite per strip of u; nothing
// when the object has no grid to walk (has_grid). A Bezier patch is one composite of the pieces
// its subdivision draws.
void write_composite(const objects::SceneObject& obj, TextSink& out);

// The writer of the block of a shape the ray tracer has a primitive for (plane, ellipsoid,
// hyperboloid, paraboloid, cone, torus); null for any other shape.
using PrimitiveWriter = void (*)(TextSink& out, const objects::SceneObject& obj);
PrimitiveWriter primitive_writer(objects::Shape shape);

// True when the three corner normals, as the file writes them ("%.3f", read back in double),
// lie strictly on one side of the face as written: with F = (p1 − p2) × (p3 − p2), every
// ni · F / |F| above 1e-9, or every one below −1e-9. A face whose F is zero counts as true.
// A smooth triangle for which this fails is written flat.
bool normals_on_one_side(const view::Vector& p1, const view::Vector& n1, const view::Vector& p2,
                         const view::Vector& n2, const view::Vector& p3, const view::Vector& n3);

} // namespace sw::exporter::dkb
