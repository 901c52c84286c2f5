// Per-pixel lighting of the shaded preview: ambient light plus, for every point light, a
// diffuse term and a white highlight. Lights are white with intensity 1, never attenuated
// and never shadowed. All positions are world coordinates.
#pragma once

#include "view/vector.h"

#include <cstdint>
#include <span>

namespace sw::render {

inline constexpr float AMBIENT_FACTOR = 0.2f;
inline constexpr float DIFFUSE_FACTOR = 0.8f;
inline constexpr float SPECULAR_EXPONENT = 20.0f;
// A light whose direction makes N·L smaller than this counts as behind the surface.
inline constexpr double BEHIND_SURFACE_LIMIT = 1e-5;

// What the lighting of one surface needs to know of the scene. The lights are borrowed: the
// span must outlive every call that uses it.
struct Lighting {
    view::Vector eye;                     // the viewpoint's location
    std::span<const view::Vector> lights; // light locations, in list order
    view::Vector color;                   // the surface colour C (red, green, blue)
};

// How one point's lighting went. A light is left out when one of its vectors (towards the
// eye, towards the light, or their sum) is too short to normalise; refused holds the first
// such vector so that the caller can report it.
struct ShadeReport {
    int16_t skipped_lights = 0;
    view::Vector refused;
};

// The diffuse and specular factors of the light at q for the surface point p with unit
// normal n, seen from eye. A light at or behind the tangent plane gives 0 and 0. Returns
// false, with both factors 0 and refused set, when a vector could not be normalised.
bool light_contribution(const view::Vector& eye, view::Vector p, view::Vector n, view::Vector q,
                        float exponent, float& diffuse, float& specular, view::Vector& refused);

// e raised to exponent and rounded to float: always exactly float(pow(double(e),
// double(exponent))), faster for the exponent the shading uses.
float specular_power(float e, float exponent);

// out = AMBIENT_FACTOR·C plus, for each light, DIFFUSE_FACTOR·d·C + s (the same s in all three
// components). Not clamped: components may exceed 1. The normal is first turned toward the eye
// (negated when n · (eye − p) < 0): a surface is lit on the side the eye sees.
ShadeReport shade_point(const Lighting& lighting, view::Vector p, view::Vector n, view::Vector& out);

} // namespace sw::render
