// Lighting of many surface points at once. The shaded render spends most of its time here, in
// square roots and divisions that do not depend on one another from point to point, so the
// points are lit four (SSE2) or eight (AVX2) at a time in SIMD lanes. Every lane does the very float
// operations, in the same order, that shade_point does for one point, so the results are the same bits.
#pragma once

#include "render/lighting.h"

namespace sw::render {

struct ShadeBatch {
    static constexpr int CAPACITY = 64; // a multiple of every lane count
    int count = 0;
    // In: world points and normals. The normals are made unit length here, in place, the way
    // VecNormalize would (callers have already refused those too short for it).
    alignas(32) float px[CAPACITY];
    alignas(32) float py[CAPACITY];
    alignas(32) float pz[CAPACITY];
    alignas(32) float nx[CAPACITY];
    alignas(32) float ny[CAPACITY];
    alignas(32) float nz[CAPACITY];
    // Out: red, green, blue, as shade_point gives them.
    alignas(32) float red[CAPACITY];
    alignas(32) float green[CAPACITY];
    alignas(32) float blue[CAPACITY];
};

// Shades entries 0 to count - 1. Returns the report of the first entry that left a light out
// (an empty report when none did); with refused_entry, that entry's index there (-1: none).
// lanes picks how many entries are lit at once: 4, or 8 where the processor runs AVX2 (asked
// elsewhere, 4); 0 is the widest there is. Every width gives the same bits.
ShadeReport shade_batch(const Lighting& lighting, ShadeBatch& batch, int* refused_entry = nullptr,
                        int lanes = 0);

// The widest group shade_batch lights at once on this processor: 8 or 4.
int widest_shade_lanes();

} // namespace sw::render
