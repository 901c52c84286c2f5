// Lighting of many surface points at once. The shaded render spends most of its time here, in
// square roots and divisions that do not depend on one another from point to point, so the
// points are lit four at a time in SIMD lanes. Every lane does the very float operations, in
// the same order, that shade_point does for one point, so the results are the same bits.
#pragma once

#include "render/lighting.h"

namespace sw::render {

struct ShadeBatch {
    static constexpr int CAPACITY = 64; // a multiple of the lane count
    int count = 0;
    // In: world points and normals. The normals are made unit length here, in place, the way
    // VecNormalize would (callers have already refused those too short for it).
    alignas(16) float px[CAPACITY];
    alignas(16) float py[CAPACITY];
    alignas(16) float pz[CAPACITY];
    alignas(16) float nx[CAPACITY];
    alignas(16) float ny[CAPACITY];
    alignas(16) float nz[CAPACITY];
    // Out: red, green, blue, as shade_point gives them.
    alignas(16) float red[CAPACITY];
    alignas(16) float green[CAPACITY];
    alignas(16) float blue[CAPACITY];
};

// Shades entries 0 to count - 1. Returns the report of the first entry that left a light out
// (an empty report when none did); with refused_entry, that entry's index there (-1: none).
ShadeReport shade_batch(const Lighting& lighting, ShadeBatch& batch, int* refused_entry = nullptr);

} // namespace sw::render
