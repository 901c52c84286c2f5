#include "render/lighting.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace sw::render {

namespace {

// One light's factors given the unit vector towards the eye.
inline bool contribution(const view::Vector& to_eye, view::Vector p, view::Vector n, view::Vector q,
                         float exponent, float& diffuse, float& specular, view::Vector& refused)
{
    diffuse = 0.0f;
    specular = 0.0f;

    view::Vector to_light = q - p;
    if (!view::try_vec_normalize(to_light)) {
        refused = to_light;
        return false;
    }

    const float d = view::dot(to_light, n);
    if (static_cast<double>(d) < BEHIND_SURFACE_LIMIT)
        return true;

    // The half-way vector; eye and light exactly opposite as seen from p have none.
    view::Vector half = to_eye + to_light;
    if (!view::try_vec_normalize(half)) {
        refused = half;
        return false;
    }

    diffuse = d;
    const float e = view::dot(n, half);
    if (e > 0.0f)
        specular = specular_power(e, exponent);
    return true;
}

} // namespace

float specular_power(float e, float exponent)
{
    // For the usual exponent, e^20 by squaring in double is within 9 double roundings of the
    // true power, and the library power function within one. Unless the true power lies that
    // close to a point halfway between two floats, both round to the same float; the check
    // below sends those rare cases, and everything outside the tested range, to the library.
    if (exponent == SPECULAR_EXPONENT && e >= 0.0625f && e <= 1.5f) {
        const double x = e;
        const double x2 = x * x; // exact: 48 significant bits
        const double x4 = x2 * x2;
        const double x8 = x4 * x4;
        const double x16 = x8 * x8;
        const double power = x16 * x4;
        const float rounded = static_cast<float>(power);
        const double r = rounded;
        // rounded is a positive normal float, so its neighbours are one unit of its bits away.
        const uint32_t bits = std::bit_cast<uint32_t>(rounded);
        const double below = std::bit_cast<float>(bits - 1);
        const double above = std::bit_cast<float>(bits + 1);
        const double margin = power * 0x1p-46;
        if (std::fabs(power - 0.5 * (r + below)) > margin && std::fabs(power - 0.5 * (r + above)) > margin)
            return rounded;
    }
    return static_cast<float>(std::pow(static_cast<double>(e), static_cast<double>(exponent)));
}

bool light_contribution(const view::Vector& eye, view::Vector p, view::Vector n, view::Vector q,
                        float exponent, float& diffuse, float& specular, view::Vector& refused)
{
    view::Vector to_eye = eye - p;
    if (!view::try_vec_normalize(to_eye)) {
        diffuse = 0.0f;
        specular = 0.0f;
        refused = to_eye;
        return false;
    }
    return contribution(to_eye, p, n, q, exponent, diffuse, specular, refused);
}

ShadeReport shade_point(const Lighting& lighting, view::Vector p, view::Vector n, view::Vector& out)
{
    ShadeReport report;
    const view::Vector& c = lighting.color;
    out = {AMBIENT_FACTOR * c.x, AMBIENT_FACTOR * c.y, AMBIENT_FACTOR * c.z};
    if (lighting.lights.empty())
        return report;

    // The same for every light, so normalised once.
    view::Vector to_eye = lighting.eye - p;
    // Lit on the side the eye sees, as a ray tracer lights it: an open surface's inner wall
    // gets its normal turned toward the eye.
    if (view::dot(n, to_eye) < 0.0f)
        n = {-n.x, -n.y, -n.z};
    const bool eye_usable = view::try_vec_normalize(to_eye);
    for (const view::Vector& light : lighting.lights) {
        float d = 0.0f;
        float s = 0.0f;
        view::Vector refused = to_eye;
        if (!eye_usable || !contribution(to_eye, p, n, light, SPECULAR_EXPONENT, d, s, refused)) {
            if (report.skipped_lights == 0)
                report.refused = refused;
            ++report.skipped_lights;
            continue;
        }
        out.x = out.x + d * c.x * DIFFUSE_FACTOR;
        out.y = out.y + d * c.y * DIFFUSE_FACTOR;
        out.z = out.z + d * c.z * DIFFUSE_FACTOR;
        out.x = out.x + s;
        out.y = out.y + s;
        out.z = out.z + s;
    }
    return report;
}

} // namespace sw::render
