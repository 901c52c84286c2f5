// The lighting of a group of points in SIMD lanes, for any lane width: shade_batch.cpp lights
// four at a time with SSE2 (or plain floats), shade_batch_avx2.cpp eight with AVX2. A lane type
// provides WIDTH, static load, store (WIDTH aligned floats) and splat, the operators + - * /,
// and square_root, greater_equal, less, mask_and, mask_or, mask_not, keep, mask_bits and
// highlight as free functions beside it (see shade_batch.cpp). Every one is the IEEE operation
// lane by lane, so a lane computes what the scalar lighting computes, bit for bit.
//
// For those two files only: each includes it with its own lane type, compiled for its own
// processor features.
#pragma once

#include "render/lighting.h"
#include "render/shade_batch.h"

namespace sw::render::lanes {

// The double limits of the scalar lighting as float limits for the lanes: for a float s,
// s >= MIN_SQUARED_LENGTH exactly when s >= NORMALIZE_LIMIT_FLOAT, and the same for the
// behind-the-surface test.
inline constexpr float NORMALIZE_LIMIT_FLOAT = view::float_not_below(view::MIN_SQUARED_LENGTH);
inline constexpr float BEHIND_SURFACE_LIMIT_FLOAT = view::float_not_below(BEHIND_SURFACE_LIMIT);
static_assert(NORMALIZE_LIMIT_FLOAT == 0x1.4f8b5ap-17f && BEHIND_SURFACE_LIMIT_FLOAT == 0x1.4f8b5ap-17f);

namespace {

// The scalar side of the lane highlights, width lanes: a lane whose bit is set in zero gets 0,
// one whose bit is set in scalar specular_power of its e, the others keep out's value. In an
// unnamed namespace: each file compiles its own copy for its own instruction set, and the
// linker never takes one for the other.
inline void scalar_highlights(float* out, const float* e, int width, int scalar, int zero = 0)
{
    for (int i = 0; i < width; ++i) {
        if (zero & (1 << i))
            out[i] = 0.0f;
        else if (scalar & (1 << i))
            out[i] = specular_power(e[i], SPECULAR_EXPONENT);
    }
}

} // namespace

template <typename Lanes>
struct Vec {
    Lanes x, y, z;
};
template <typename Lanes>
inline Lanes dot(const Vec<Lanes>& a, const Vec<Lanes>& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// VecNormalize's arithmetic; refused: the lanes it would not accept (v is garbage there).
template <typename Lanes>
inline void normalize(Vec<Lanes>& v, Lanes& refused)
{
    const Lanes s = v.x * v.x + v.y * v.y + v.z * v.z;
    refused = mask_not(greater_equal(s, Lanes::splat(NORMALIZE_LIMIT_FLOAT)));
    const Lanes l = square_root(s);
    v = {v.x / l, v.y / l, v.z / l};
}

// Normalises the normals of entries first to first + Lanes::WIDTH - 1 in place and returns them.
template <typename Lanes>
inline Vec<Lanes> unit_normal(ShadeBatch& b, int first)
{
    Vec<Lanes> n{Lanes::load(b.nx + first), Lanes::load(b.ny + first), Lanes::load(b.nz + first)};
    const Lanes l = square_root(n.x * n.x + n.y * n.y + n.z * n.z);
    n = {n.x / l, n.y / l, n.z / l};
    Lanes::store(b.nx + first, n.x);
    Lanes::store(b.ny + first, n.y);
    Lanes::store(b.nz + first, n.z);
    return n;
}

// Lights entries first to first + Lanes::WIDTH - 1. Returns the lanes that left a light out
// (bit i for entry first + i), whose results the caller recomputes one by one to learn which
// vector was refused.
template <typename Lanes>
int shade_lanes(const Lighting& lighting, ShadeBatch& b, int first)
{
    const view::Vector& c = lighting.color;
    Lanes red = Lanes::splat(AMBIENT_FACTOR * c.x);
    Lanes green = Lanes::splat(AMBIENT_FACTOR * c.y);
    Lanes blue = Lanes::splat(AMBIENT_FACTOR * c.z);
    int redo = 0;
    if (lighting.lights.empty()) {
        unit_normal<Lanes>(b, first);
    } else {
        const Vec<Lanes> p{Lanes::load(b.px + first), Lanes::load(b.py + first), Lanes::load(b.pz + first)};
        Vec<Lanes> n = unit_normal<Lanes>(b, first);
        const Lanes cr = Lanes::splat(c.x), cg = Lanes::splat(c.y), cb = Lanes::splat(c.z);
        const Lanes diffuse_factor = Lanes::splat(DIFFUSE_FACTOR);
        const Lanes behind_limit = Lanes::splat(BEHIND_SURFACE_LIMIT_FLOAT);

        Vec<Lanes> to_eye{Lanes::splat(lighting.eye.x) - p.x, Lanes::splat(lighting.eye.y) - p.y,
                          Lanes::splat(lighting.eye.z) - p.z};
        // Turned toward the eye where it faces away, as shade_point does (times -1 is the exact
        // negation).
        const Lanes away = less(dot(n, to_eye), Lanes::splat(0.0f));
        const Lanes toward = mask_not(away);
        const Lanes minus_one = Lanes::splat(-1.0f);
        n = {mask_or(keep(away, n.x * minus_one), keep(toward, n.x)),
             mask_or(keep(away, n.y * minus_one), keep(toward, n.y)),
             mask_or(keep(away, n.z * minus_one), keep(toward, n.z))};
        Lanes skipped;
        normalize(to_eye, skipped);
        for (const view::Vector& q : lighting.lights) {
            Vec<Lanes> to_light{Lanes::splat(q.x) - p.x, Lanes::splat(q.y) - p.y, Lanes::splat(q.z) - p.z};
            Lanes light_refused;
            normalize(to_light, light_refused);
            const Lanes d = dot(to_light, n);
            const Lanes front = mask_not(less(d, behind_limit));
            Vec<Lanes> half{to_eye.x + to_light.x, to_eye.y + to_light.y, to_eye.z + to_light.z};
            Lanes half_refused;
            normalize(half, half_refused);
            const Lanes diffuse = keep(front, d);
            const Lanes specular = keep(front, highlight(dot(n, half)));
            red = red + diffuse * cr * diffuse_factor;
            green = green + diffuse * cg * diffuse_factor;
            blue = blue + diffuse * cb * diffuse_factor;
            red = red + specular;
            green = green + specular;
            blue = blue + specular;
            skipped = mask_or(skipped, mask_or(light_refused, mask_and(front, half_refused)));
        }
        redo = mask_bits(skipped);
    }
    Lanes::store(b.red + first, red);
    Lanes::store(b.green + first, green);
    Lanes::store(b.blue + first, blue);
    return redo;
}

#if SCENEWRIGHT_AVX2_KERNEL
// shade_lanes for eight lanes (shade_batch_avx2.cpp): only where the processor runs AVX2.
int shade_eight(const Lighting& lighting, ShadeBatch& batch, int first);
#endif

} // namespace sw::render::lanes
