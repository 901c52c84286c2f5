#include "render/lighting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace sw::render {
namespace {

using view::Vector;

constexpr Vector COLOR{0.5f, 0.25f, 1.0f};
constexpr Vector ORIGIN{0.0f, 0.0f, 0.0f};
constexpr Vector UP{0.0f, 0.0f, 1.0f};

Vector shade(const Vector& eye, const std::vector<Vector>& lights, ShadeReport* report = nullptr)
{
    Lighting lighting{eye, lights, COLOR};
    Vector out;
    ShadeReport r = shade_point(lighting, ORIGIN, UP, out);
    if (report)
        *report = r;
    return out;
}

void expect_color(const Vector& out, const Vector& expected, float tolerance = 1e-6f)
{
    EXPECT_NEAR(out.x, expected.x, tolerance);
    EXPECT_NEAR(out.y, expected.y, tolerance);
    EXPECT_NEAR(out.z, expected.z, tolerance);
}

Vector ambient() { return {0.2f * COLOR.x, 0.2f * COLOR.y, 0.2f * COLOR.z}; }

// A unit direction in the x-z plane, degrees away from +z towards +x.
Vector tilted(double degrees, float distance)
{
    const double r = degrees * 3.141592653589793 / 180.0;
    return {static_cast<float>(distance * std::sin(r)), 0.0f, static_cast<float>(distance * std::cos(r))};
}

TEST(Lighting, NoLightsGiveAmbientOnly)
{
    ShadeReport report;
    expect_color(shade({0, 0, 5}, {}, &report), ambient(), 0.0f);
    EXPECT_EQ(report.skipped_lights, 0);
}

TEST(Lighting, EyeAndLightAlongTheNormalGiveColorPlusOne)
{
    float d = 0, s = 0;
    Vector refused;
    ASSERT_TRUE(light_contribution({0, 0, 5}, ORIGIN, UP, {0, 0, 3}, SPECULAR_EXPONENT, d, s, refused));
    EXPECT_FLOAT_EQ(d, 1.0f);
    EXPECT_FLOAT_EQ(s, 1.0f);
    expect_color(shade({0, 0, 5}, {{0, 0, 3}}), {COLOR.x + 1, COLOR.y + 1, COLOR.z + 1});
}

TEST(Lighting, LightsAtOrBehindTheTangentPlaneGiveNothing)
{
    // The eye sits on the mirror direction, where a highlight would be brightest.
    for (const Vector& light : {Vector{5, 0, 0}, Vector{5, 0, -1}, Vector{0, 0, -4}}) {
        SCOPED_TRACE(testing::Message() << light.x << " " << light.y << " " << light.z);
        float d = -1, s = -1;
        Vector refused;
        EXPECT_TRUE(light_contribution({-5, 0, 0.01f}, ORIGIN, UP, light, SPECULAR_EXPONENT, d, s, refused));
        EXPECT_EQ(d, 0.0f);
        EXPECT_EQ(s, 0.0f);
        expect_color(shade({-5, 0, 0.01f}, {light}), ambient(), 0.0f);
    }
}

TEST(Lighting, DiffuseAndHighlightFollowTheAngles)
{
    // N·L = cos 60° = 0.5; the half-way vector lies acos(0.9) from the normal, so N·H = 0.9.
    const double half_angle = std::acos(0.9) * 180.0 / 3.141592653589793;
    const Vector light = tilted(60.0, 10.0f);
    const Vector eye = tilted(2.0 * half_angle - 60.0, 10.0f);
    float d = 0, s = 0;
    Vector refused;
    ASSERT_TRUE(light_contribution(eye, ORIGIN, UP, light, SPECULAR_EXPONENT, d, s, refused));
    EXPECT_NEAR(d, 0.5f, 1e-6f);
    EXPECT_NEAR(s, std::pow(0.9, 20.0), 1e-5);
    EXPECT_NEAR(s, 0.1216f, 1e-4f);
    const float highlight = static_cast<float>(std::pow(0.9, 20.0));
    expect_color(shade(eye, {light}),
                 {0.6f * COLOR.x + highlight, 0.6f * COLOR.y + highlight, 0.6f * COLOR.z + highlight}, 1e-5f);
}

TEST(Lighting, TwoIdenticalLightsDoubleTheirContribution)
{
    const Vector eye = tilted(-20.0, 8.0f);
    const Vector light = tilted(35.0, 6.0f);
    const Vector one = shade(eye, {light});
    const Vector two = shade(eye, {light, light});
    const Vector base = ambient();
    expect_color(
        two, {base.x + 2 * (one.x - base.x), base.y + 2 * (one.y - base.y), base.z + 2 * (one.z - base.z)});
}

// Two-sided lighting: the normal is turned toward the eye first, so a surface is lit on the side
// the eye sees, whichever way its normal points (this replaces the one-sided case where the
// eye below the surface saw the light above it with N·H <= 0).
TEST(Lighting, TheSideTheEyeSeesIsLit)
{
    const Vector light = tilted(30.0, 5.0f);
    const Vector eye = tilted(-40.0, 8.0f);
    const Vector front = shade(eye, {light});
    // The eye and the light mirrored below the surface: lit exactly as from above.
    const Vector below = shade({eye.x, eye.y, -eye.z}, {{light.x, light.y, -light.z}});
    expect_color(below, front, 0.0f);
    EXPECT_GT(front.x, ambient().x + 0.5f);
    // The eye below, the light above: the light is behind the side seen, ambient only.
    expect_color(shade(tilted(170.0, 5.0f), {light}), ambient(), 0.0f);
    // The same for the eye above and the light below.
    expect_color(shade(eye, {{light.x, light.y, -light.z}}), ambient(), 0.0f);
}

// Vectors too short to normalise leave their light out instead of ending the program; the
// report names the first such vector.
TEST(Lighting, LightsThatCannotBeNormalisedAreSkippedAndReported)
{
    struct Case {
        const char* name;
        Vector eye;
        std::vector<Vector> lights;
        int16_t skipped;
        Vector refused;
        bool only_ambient;
    };
    const Case cases[] = {
        {"light on the point", {0, 0, 5}, {{0, 0, 0.001f}, {0, 0, 3}}, 1, {0, 0, 0.001f}, false},
        {"eye on the point", {0.001f, 0, 0}, {{0, 0, 3}, {1, 0, 3}}, 2, {0.001f, 0, 0}, true},
        // The eye exactly opposite the light: I + L = 0, but the normal turned toward the eye
        // has the light behind it, so no half-way vector is needed and nothing is skipped.
        {"eye opposite the light", {0, 0, -5}, {{0, 0, 5}}, 0, {0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShadeReport report;
        const Vector out = shade(c.eye, c.lights, &report);
        EXPECT_EQ(report.skipped_lights, c.skipped);
        EXPECT_FLOAT_EQ(report.refused.x, c.refused.x);
        EXPECT_FLOAT_EQ(report.refused.y, c.refused.y);
        EXPECT_FLOAT_EQ(report.refused.z, c.refused.z);
        if (c.only_ambient)
            expect_color(out, ambient(), 0.0f);
        else
            expect_color(out, {COLOR.x + 1, COLOR.y + 1, COLOR.z + 1});
    }
}

// The lighting as written with the vector library's own VecNormalize and half_vector.
Vector shade_with_vector_library(const Vector& eye, const std::vector<Vector>& lights, Vector p, Vector n)
{
    Vector out{0.2f * COLOR.x, 0.2f * COLOR.y, 0.2f * COLOR.z};
    const Vector seen = eye - p;
    if (view::dot(n, seen) < 0.0f) // lit on the side the eye sees
        n = {-n.x, -n.y, -n.z};
    for (const Vector& q : lights) {
        Vector i = eye - p;
        view::VecNormalize(i);
        Vector l = q - p;
        view::VecNormalize(l);
        const float d = view::dot(l, n);
        if (d < 1e-5)
            continue;
        Vector h;
        view::half_vector(i, l, h);
        const float e = view::dot(n, h);
        const float s = e > 0.0f ? static_cast<float>(std::pow(static_cast<double>(e), 20.0)) : 0.0f;
        out.x = out.x + d * COLOR.x * 0.8f;
        out.y = out.y + d * COLOR.y * 0.8f;
        out.z = out.z + d * COLOR.z * 0.8f;
        out.x = out.x + s;
        out.y = out.y + s;
        out.z = out.z + s;
    }
    return out;
}

TEST(Lighting, MatchesTheVectorLibraryBitForBit)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coordinate(-10.0f, 10.0f);
    for (int trial = 0; trial < 2000; ++trial) {
        const Vector eye{coordinate(rng), coordinate(rng), coordinate(rng)};
        const std::vector<Vector> lights{{coordinate(rng), coordinate(rng), coordinate(rng)},
                                         {coordinate(rng), coordinate(rng), coordinate(rng)}};
        const Vector p{coordinate(rng), coordinate(rng), coordinate(rng)};
        Vector n{coordinate(rng), coordinate(rng), coordinate(rng) + 0.5f};
        view::VecNormalize(n);
        const Vector expected = shade_with_vector_library(eye, lights, p, n);
        ShadeReport report;
        Lighting lighting{eye, lights, COLOR};
        Vector out;
        report = shade_point(lighting, p, n, out);
        ASSERT_EQ(report.skipped_lights, 0);
        ASSERT_EQ(std::memcmp(&out, &expected, sizeof out), 0) << "trial " << trial;
    }
}

TEST(Lighting, RefusesExactlyTheVectorsThatVecNormalizeRefuses)
{
    // Lights ever closer to the point, across the squared length 1e-5.
    for (float x = 0.00315f; x < 0.00318f; x = std::nextafter(x, 1.0f)) {
        const Vector light{x, 0, 0.0001f};
        ShadeReport report;
        shade({0, 0, 5}, {light}, &report);
        ASSERT_EQ(report.skipped_lights == 1, !view::is_normalizable(light)) << x;
    }
}

} // namespace
} // namespace sw::render
