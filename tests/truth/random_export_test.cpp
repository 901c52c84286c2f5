// The DKB composites of random surfaces: whatever the steps, coefficients, ranges and frames,
// no smooth triangle is written that the translation refuses (its corner normals on both sides
// of its face); and at fine steps the smooth surfaces need no triangle written flat at all.
#include "dkb_to_pov.h"
#include "truth_scenes.h"

#include "export/dkb_writer.h"
#include "objects/bezier.h"
#include "support/scene_builders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace sw::truth {
namespace {

using objects::SceneObject;
using objects::Vector;

// Returns the text the exporter writes for the one object; a failed write is recorded as a test
// failure.
std::string dkb_of(const SceneObject& obj)
{
    return test::capture_output([&](std::FILE* f) { EXPECT_TRUE(exporter::write_dkb_object(obj, f)); });
}

// Counts every match, overlapping ones too, by searching again one character past each hit: "aaa"
// holds "aa" twice.
size_t count_of(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A Mersenne Twister with a fixed seed: each run draws the same values in the same order, so a
// failing trial comes back the same.
class Random {
public:
    explicit Random(unsigned seed) : rng_(seed) {}
    float real(float low, float high) { return std::uniform_real_distribution<float>(low, high)(rng_); }
    // From 3 to 48 inclusive, so coarse step counts appear as well as the fine 48.
    int16_t steps() { return static_cast<int16_t>(std::uniform_int_distribution<int>(3, 48)(rng_)); }

    // A turned frame (any rotation), an uneven scale and a location.
    void frame(SceneObject& obj)
    {
        // Three angles in about (-π, π) turn each axis about x, then y, then z; being rotations,
        // the turns keep the three axes perpendicular and of unit length.
        const float a = real(-3.1f, 3.1f), b = real(-3.1f, 3.1f), c = real(-3.1f, 3.1f);
        auto turn = [&](Vector v) {
            Vector r{v.x, v.y * std::cos(a) - v.z * std::sin(a), v.y * std::sin(a) + v.z * std::cos(a)};
            r = {r.x * std::cos(b) + r.z * std::sin(b), r.y, -r.x * std::sin(b) + r.z * std::cos(b)};
            return Vector{r.x * std::cos(c) - r.y * std::sin(c), r.x * std::sin(c) + r.y * std::cos(c), r.z};
        };
        obj.direction = turn({0, 0, 1});
        obj.up = turn({0, 1, 0});
        obj.right = turn({1, 0, 0});
        obj.scale = {real(0.3f, 3.0f), real(0.3f, 3.0f), real(0.3f, 3.0f)};
        obj.location = {real(-5, 5), real(-5, 5), real(-5, 5)};
    }

    // A sub-range of [low, high] of at least a tenth of it.
    void range(float low, float high, float& from, float& to)
    {
        // For [0, 3]: span 3, from falls in [0, 2.7) and to in [from + 0.3, 3), so the range is at
        // least 0.3 wide and the second draw's lower end stays below its upper.
        const float span = high - low;
        from = real(low, high - 0.1f * span);
        to = real(from + 0.1f * span, high);
    }

private:
    std::mt19937 rng_;
};

std::unique_ptr<SceneObject> random_object(int kind, Random& random)
{
    // Only kinds with surface parameters may be passed, since params is used without a check.
    auto obj = objects::new_scene_object(kind);
    objects::SurfaceParams& p = *obj->params;
    p.u_steps = random.steps();
    p.v_steps = random.steps();
    switch (kind) {
    case objects::OBJ_COIL:
        obj->coil() = {random.real(0.05f, 0.8f), random.real(-0.6f, 1.5f), random.real(0.2f, 2.0f)};
        random.range(0.0f, 3.0f, p.u_min, p.u_max);
        random.range(0.0f, 1.0f, p.v_min, p.v_max);
        break;
    case objects::OBJ_SQUISHY:
        obj->squishy() = {random.real(-1.0f, 3.0f), random.real(-1.0f, 3.0f), random.real(-1.5f, 1.5f)};
        random.range(0.0f, 1.0f, p.u_min, p.u_max);
        random.range(0.0f, 1.0f, p.v_min, p.v_max);
        break;
    case objects::OBJ_HYPERBOLIC_PARABOLOID:
        random.range(0.0f, 1.0f, p.u_min, p.u_max);
        random.range(0.0f, 1.0f, p.v_min, p.v_max);
        break;
    // The sixteen control points fall in the cube from -2 to 2 on each axis; the steps drawn above
    // are set for the patch too.
    case objects::OBJ_BEZIER: {
        auto patch = std::make_shared<objects::BezierData>();
        for (Vector& point : patch->control_points)
            point = {random.real(-2, 2), random.real(-2, 2), random.real(-2, 2)};
        patch->subdivision_epsilon = random.real(0.05f, 0.4f);
        obj->extra = patch;
        break;
    }
    default: break;
    }
    // The frame comes last, after the kind's own values, so every kind is turned, scaled and
    // moved.
    random.frame(*obj);
    return obj;
}

TEST(RandomExports, NoSmoothTriangleIsOneTheTranslationRefuses)
{
    // A fixed seed and a fixed order of kinds and trials make the same hundred objects each run,
    // so the printed counts stay the same.
    Random random(20240611);
    int flat = 0;
    for (int kind :
         {objects::OBJ_COIL, objects::OBJ_SQUISHY, objects::OBJ_HYPERBOLIC_PARABOLOID, objects::OBJ_BEZIER}) {
        int kind_flat = 0, kind_smooth = 0, configurations_with_flat = 0;
        for (int trial = 0; trial < 25; ++trial) {
            const auto obj = random_object(kind, random);
            SCOPED_TRACE(testing::Message() << "kind " << kind << " trial " << trial << ", steps "
                                            << obj->params->u_steps << " by " << obj->params->v_steps);
            const std::string text = dkb_of(*obj);
            const PovScene pov = translate_dkb(text);
            ASSERT_TRUE(pov.ok) << pov.error;
            EXPECT_GT(pov.smooth_triangles + pov.flat_triangles, 0);
            // The three leading spaces keep SMOOTH_TRIANGLE lines out of this count, so it counts
            // only flat triangles.
            EXPECT_EQ(static_cast<size_t>(pov.flat_triangles), count_of(text, "   TRIANGLE <"));
            kind_flat += pov.flat_triangles;
            kind_smooth += pov.smooth_triangles;
            configurations_with_flat += pov.flat_triangles > 0;
        }
        std::printf(
            "kind %2d: %d configurations of 25 with flat triangles, %d flat and %d smooth triangles\n", kind,
            configurations_with_flat, kind_flat, kind_smooth);
        flat += kind_flat;
    }
    // Folded and coarse surfaces do occur among them: the safety net is used, not idle.
    EXPECT_GT(flat, 0);
}

// At 48 by 48 steps a squishy surface whose semi-axes stay positive, and the factory's Bezier
// patch, are smooth enough that every triangle keeps its corner normals on one side.
TEST(RandomExports, FineStepsNeedNoFlatTriangle)
{
    Random random(7);
    for (int trial = 0; trial < 12; ++trial) {
        auto squishy = objects::new_scene_object(objects::OBJ_SQUISHY);
        // Trial 0 keeps the factory's values and frame; later trials make both first values exceed
        // |c| by 0.05 to 2.5, e.g. c = -1 gives values between 1.05 and 3.5.
        if (trial > 0) {
            const float c = random.real(-1.2f, 1.2f);
            squishy->squishy() = {std::fabs(c) + random.real(0.05f, 2.5f),
                                  std::fabs(c) + random.real(0.05f, 2.5f), c};
            random.frame(*squishy);
        }
        squishy->params->u_steps = 48;
        squishy->params->v_steps = 48;
        const std::string text = dkb_of(*squishy);
        EXPECT_EQ(count_of(text, "   TRIANGLE <"), 0u) << "squishy " << trial;
        // 48 × 48 × 2 = 4608 triangles, every one of them smooth.
        EXPECT_EQ(count_of(text, "   SMOOTH_TRIANGLE <"), 48u * 48u * 2u) << "squishy " << trial;
        EXPECT_TRUE(translate_dkb(text).ok);
    }
    auto patch = objects::new_scene_object(objects::OBJ_BEZIER);
    patch->params->u_steps = 48;
    patch->params->v_steps = 48;
    const std::string text = dkb_of(*patch);
    EXPECT_EQ(count_of(text, "   TRIANGLE <"), 0u);
    // The patch's triangle count isn't fixed here, only that it is more than 100 and all of them
    // smooth.
    EXPECT_GT(count_of(text, "   SMOOTH_TRIANGLE <"), 100u);
    EXPECT_TRUE(translate_dkb(text).ok);
}

} // namespace
} // namespace sw::truth
