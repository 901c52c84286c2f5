/*
 * Checks two things bit for bit. First, specular_power must equal a double-precision std::pow
 * rounded once to float. Second, shade_batch must give the same bits as calling shade_point on
 * each entry, with that entry's normal first made unit length. The batch test runs with 4 and with
 * 8 lanes, and skips 8 when widest_shade_lanes reports fewer. Every comparison goes through
 * same_bits, so +0 and -0 count as different while any two NaNs match. The random scenes come from
 * a fixed seed, so each run checks the same cases.
 */
#include "render/shade_batch.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace sw::render {
namespace {

using view::Vector;

bool same_bits(float a, float b)
{
    // Comparing the bit patterns tells +0 from -0; a != a holds only for NaN, so two NaNs with
    // different payloads still count as equal.
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b) || (a != a && b != b);
}

float library_power(float e, float exponent)
{
    // Computing in double and rounding once to float gives the reference that the fast path has to
    // reproduce exactly.
    return static_cast<float>(std::pow(static_cast<double>(e), static_cast<double>(exponent)));
}

TEST(SpecularPower, EqualsTheLibraryPowerRoundedToFloat)
{
    // Every float of the range that the fast path serves, and every 97th float around it.
    const uint32_t fast_from = std::bit_cast<uint32_t>(0.0625f);
    // Positive floats sort in the same order as their bit patterns, so stepping the pattern by one
    // visits every float from 0.0625 to 1.5 in increasing order.
    const uint32_t fast_to = std::bit_cast<uint32_t>(1.5f);
    // Failures are counted rather than asserted one by one, so a broken fast path yields one
    // failure message instead of millions.
    int mismatches = 0;
    for (uint32_t bits = fast_from; bits <= fast_to; ++bits) {
        const float e = std::bit_cast<float>(bits);
        mismatches += !same_bits(specular_power(e, SPECULAR_EXPONENT), library_power(e, SPECULAR_EXPONENT));
    }
    // A stride of 97 samples the wider span from 1e-6 to 4.0, which reaches both below and above
    // the exhaustive range.
    for (uint32_t bits = std::bit_cast<uint32_t>(1e-6f); bits <= std::bit_cast<uint32_t>(4.0f); bits += 97) {
        const float e = std::bit_cast<float>(bits);
        mismatches += !same_bits(specular_power(e, SPECULAR_EXPONENT), library_power(e, SPECULAR_EXPONENT));
    }
    EXPECT_EQ(mismatches, 0);
    // Powers that lie close to halfway between two floats, and other exponents.
    for (float e : {0x1.12bf6p-4f, 0x1.4347a2p-4f, 0x1.917b5ap-3f, 0.0f, 1e-30f, 1.0f, 3.0f, 1e20f}) {
        EXPECT_TRUE(same_bits(specular_power(e, SPECULAR_EXPONENT), library_power(e, SPECULAR_EXPONENT)))
            << e;
        EXPECT_TRUE(same_bits(specular_power(e, 7.5f), library_power(e, 7.5f))) << e;
    }
}

struct Scene {
    Vector eye;
    std::vector<Vector> lights;
    Vector color;
};

// Shades the points one by one as the scalar code does: the normal made unit length the way
// the renderer does, then shade_point.
void expect_batch_matches_points(const Scene& scene, const std::vector<Vector>& points,
                                 const std::vector<Vector>& normals, int lanes)
{
    const Lighting lighting{scene.eye, scene.lights, scene.color};
    ShadeBatch batch;
    batch.count = static_cast<int>(points.size());
    for (int i = 0; i < batch.count; ++i) {
        batch.px[i] = points[i].x;
        batch.py[i] = points[i].y;
        batch.pz[i] = points[i].z;
        batch.nx[i] = normals[i].x;
        batch.ny[i] = normals[i].y;
        batch.nz[i] = normals[i].z;
    }
    // Starts at -2, while the expected value starts at -1 for "no entry refused", so the check
    // below fails if shade_batch never writes this out-parameter.
    int refused = -2;
    const ShadeReport batch_report = shade_batch(lighting, batch, &refused, lanes);

    ShadeReport first_report;
    int first_refused = -1;
    for (int i = 0; i < batch.count; ++i) {
        const Vector& n = normals[i];
        // The length is taken as sqrt of the dot product and each component divided by it; the
        // batch must use the same steps, because the assertion below also compares the unit
        // normals it writes back into nx, ny and nz.
        const float length = std::sqrt(view::dot(n, n));
        const Vector unit{n.x / length, n.y / length, n.z / length};
        Vector out;
        const ShadeReport report = shade_point(lighting, points[i], unit, out);
        // Only the first entry that skipped a light is recorded: the batch report must describe
        // that entry, and refused must hold its index.
        if (report.skipped_lights > 0 && first_report.skipped_lights == 0) {
            first_report = report;
            first_refused = i;
        }
        ASSERT_TRUE(same_bits(batch.nx[i], unit.x) && same_bits(batch.ny[i], unit.y) &&
                    same_bits(batch.nz[i], unit.z))
            << "normal of entry " << i;
        ASSERT_TRUE(same_bits(batch.red[i], out.x)) << "entry " << i << ": " << batch.red[i] << " " << out.x;
        ASSERT_TRUE(same_bits(batch.green[i], out.y)) << "entry " << i;
        ASSERT_TRUE(same_bits(batch.blue[i], out.z)) << "entry " << i;
    }
    EXPECT_EQ(batch_report.skipped_lights, first_report.skipped_lights);
    EXPECT_EQ(refused, first_refused);
    EXPECT_TRUE(same_bits(batch_report.refused.x, first_report.refused.x));
    EXPECT_TRUE(same_bits(batch_report.refused.y, first_report.refused.y));
    EXPECT_TRUE(same_bits(batch_report.refused.z, first_report.refused.z));
}

// Four lanes, and eight where this processor runs AVX2.
class ShadeBatchLanes : public testing::TestWithParam<int> {};

TEST_P(ShadeBatchLanes, GivesTheSameBitsAsShadingPointByPoint)
{
    const int lanes = GetParam();
    if (lanes > widest_shade_lanes())
        GTEST_SKIP() << "this processor has no AVX2";
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> coordinate(-20.0f, 20.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> component(-0.5f, 1.5f);
    for (int trial = 0; trial < 400; ++trial) {
        Scene scene;
        scene.eye = {coordinate(rng), coordinate(rng), coordinate(rng)};
        scene.color = {component(rng), component(rng), component(rng)};
        // trial % 4 gives 0 to 3 lights, so scenes without any light are shaded too.
        for (int l = 0; l < trial % 4; ++l)
            scene.lights.push_back({coordinate(rng), coordinate(rng), coordinate(rng)});
        std::vector<Vector> points, normals;
        // The count cycles from 1 to CAPACITY, so every batch length is tried, including ones that
        // fill only part of the last group of lanes.
        const int count = 1 + trial % ShadeBatch::CAPACITY;
        for (int i = 0; i < count; ++i) {
            Vector p{coordinate(rng), coordinate(rng), coordinate(rng)};
            Vector n{unit(rng), unit(rng), unit(rng)};
            // A nearly zero normal is replaced by +z, so the reference normalisation never divides
            // by a tiny length.
            if (view::dot(n, n) < 1e-3f)
                n = {0, 0, 1};
            // Now and then a point where a vector cannot be normalised.
            switch (rng() % 16) {
            // At the eye, the vector from the point to the eye has length zero.
            case 0: p = scene.eye; break;
            case 1:
                // At the first light, the vector from the point to that light has length zero.
                if (!scene.lights.empty())
                    p = scene.lights[0];
                break;
            case 2:
                // The eye exactly opposite the first light, seen from p.
                if (!scene.lights.empty()) {
                    // At the midpoint, the directions to the eye and to the light are exact
                    // opposites, so their sum cancels; the normal points at the light, so that
                    // light still faces the surface.
                    p = {0.5f * (scene.eye.x + scene.lights[0].x), 0.5f * (scene.eye.y + scene.lights[0].y),
                         0.5f * (scene.eye.z + scene.lights[0].z)};
                    const Vector to_light = scene.lights[0] - p;
                    n = to_light;
                }
                break;
            default: break;
            }
            points.push_back(p);
            normals.push_back(n);
        }
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        expect_batch_matches_points(scene, points, normals, lanes);
        // The helper stops on its first fatal assertion; returning here keeps one broken trial
        // from repeating across all 400.
        if (testing::Test::HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, ShadeBatchLanes, testing::Values(4, 8));

TEST(ShadeBatch, EmptyBatchShadesNothing)
{
    ShadeBatch batch;
    batch.count = 0;
    // A marker value: with a count of 0, nothing should be written into the outputs.
    batch.red[0] = 42.0f;
    const Vector light{1, 1, 1};
    const ShadeReport report = shade_batch({{0, 0, 5}, std::span<const Vector>(&light, 1), {1, 1, 1}}, batch);
    EXPECT_EQ(report.skipped_lights, 0);
    EXPECT_EQ(batch.red[0], 42.0f);
}

} // namespace
} // namespace sw::render
