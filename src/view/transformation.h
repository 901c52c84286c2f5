// Building and composing transformations. A builder overwrites both matrices of its target;
// compose appends one step to a chain. The inverse matrix follows every translation, rotation
// and scale; the perspective step leaves it the identity (nothing undoes a projection).
#pragma once

#include "view/vector.h"

namespace sw::view {

// Both matrices the identity.
Transformation new_transformation();

void make_translation(Transformation& t, const Vector& offset);
// A zero factor gives an infinite inverse entry; callers pass non-zero factors.
void make_scale(Transformation& t, const Vector& factors);
// Angles in degrees, applied about x, then y, then z.
void make_rotation(Transformation& t, const Vector& degrees);
// (x, y, z, 1) maps to (x, y, z, 1 + z / d); d must be non-zero.
void make_perspective(Transformation& t, float d);
// t becomes t followed by u: t.forward = t.forward x u.forward, t.inverse = u.inverse x t.inverse.
void compose(Transformation& t, const Transformation& u);

} // namespace sw::view
