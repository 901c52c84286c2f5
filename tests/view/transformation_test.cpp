/*
 * Tests the Transformation pair, which keeps a forward matrix and its inverse side by side. The
 * make_ builders replace both matrices, and compose appends a step, so a chain applies its earlier
 * parts first. For example, translating by (1,-2,3) and then scaling by (2,3,-0.5) takes (1,1,1)
 * to (2,-1,4) and then to (4,-3,-2). A random chain must keep forward times inverse near the
 * identity. make_perspective changes only w, and its inverse stays the identity.
 */
#include "view/transformation.h"

#include <gtest/gtest.h>

#include <random>

namespace sw::view {
namespace {

// transform_point writes into an out parameter, so this wraps it to return the mapped point as a
// value.
Vector through(const Matrix& m, const Vector& p)
{
    Vector out;
    transform_point(out, p, m);
    return out;
}

// Tests that expect exact float results pass a tolerance of 0.
void expect_near(const Vector& actual, const Vector& expected, double tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(TransformationTest, NewIsIdentityBothWays)
{
    const Transformation t = new_transformation();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // Exact equality holds here because the identity's entries are exactly 0 and 1.
            EXPECT_EQ(t.forward.m[i][j], i == j ? 1.0f : 0.0f);
            EXPECT_EQ(t.inverse.m[i][j], i == j ? 1.0f : 0.0f);
        }
}

TEST(TransformationTest, TranslationAndItsInverse)
{
    Transformation t = new_transformation();
    make_translation(t, {1.0f, 2.0f, 3.0f});
    // Translating the origin involves no rounding, so the forward and inverse results must be
    // exact.
    expect_near(through(t.forward, {0.0f, 0.0f, 0.0f}), {1.0f, 2.0f, 3.0f}, 0.0);
    expect_near(through(t.inverse, {0.0f, 0.0f, 0.0f}), {-1.0f, -2.0f, -3.0f}, 0.0);
}

TEST(TransformationTest, RotationQuarterTurns)
{
    struct Case {
        Vector degrees;
        Vector in;
        Vector expected;
    };
    // Angles are in degrees and turn right-handed. In the last case the x quarter turn moves y to
    // z, then the y quarter turn moves z to x.
    const Case cases[] = {
        {{90.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
        {{0.0f, 90.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}},
        {{0.0f, 0.0f, 90.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {{90.0f, 90.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}, // x first, then y
    };
    for (const Case& c : cases) {
        Transformation t = new_transformation();
        make_rotation(t, c.degrees);
        const Vector out = through(t.forward, c.in);
        expect_near(out, c.expected, 1e-6);
        // The inverse is applied to the rotated point and must give back the input, which checks
        // the inverse separately from the forward matrix.
        expect_near(through(t.inverse, out), c.in, 1e-6);
    }
}

TEST(TransformationTest, BuildersOverwriteRatherThanCompose)
{
    Transformation t = new_transformation();
    make_translation(t, {5.0f, 6.0f, 7.0f});
    make_scale(t, {2.0f, 2.0f, 2.0f});
    // If the translation had been kept, the result would be (7,8,9) or (12,14,16) depending on
    // order, so (2,2,2) shows the scale replaced it.
    expect_near(through(t.forward, {1.0f, 1.0f, 1.0f}), {2.0f, 2.0f, 2.0f}, 0.0);
    make_rotation(t, {0.0f, 0.0f, 0.0f});
    // A zero rotation on the same object must leave the identity, so the earlier scale is gone
    // too.
    expect_near(through(t.forward, {1.0f, 2.0f, 3.0f}), {1.0f, 2.0f, 3.0f}, 0.0);
}

TEST(TransformationTest, TranslateThenScale)
{
    Transformation t = new_transformation();
    Transformation step = new_transformation();
    make_translation(t, {1.0f, -2.0f, 3.0f});
    make_scale(step, {2.0f, 3.0f, -0.5f});
    compose(t, step);
    expect_near(through(t.forward, {1.0f, 1.0f, 1.0f}), {4.0f, -3.0f, -2.0f}, 0.0);
    expect_near(through(t.inverse, {4.0f, -3.0f, -2.0f}), {1.0f, 1.0f, 1.0f}, 0.0);
}

TEST(TransformationTest, ChainsKeepForwardAndInverseInStep)
{
    // A fixed seed makes a failing trial repeat, and the trial number is streamed into each
    // message.
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> offset(-20.0f, 20.0f);
    std::uniform_real_distribution<float> angle(-360.0f, 360.0f);
    std::uniform_real_distribution<float> factor(0.5f, 2.0f);
    std::uniform_int_distribution<int> kind(0, 2);
    for (int trial = 0; trial < 100; ++trial) {
        Transformation chain = new_transformation();
        Transformation step = new_transformation();
        // The same step object is reused on each pass, which relies on the builders overwriting it
        // rather than composing into it.
        for (int n = 0; n < 8; ++n) {
            switch (kind(rng)) {
            case 0: make_translation(step, {offset(rng), offset(rng), offset(rng)}); break;
            case 1: make_rotation(step, {angle(rng), angle(rng), angle(rng)}); break;
            default: make_scale(step, {factor(rng), factor(rng), factor(rng)}); break;
            }
            compose(chain, step);
        }
        Matrix product;
        // The 2e-3 tolerance allows for float rounding that builds up over eight steps with
        // offsets of up to 20.
        matrix_multiply(product, chain.forward, chain.inverse);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_NEAR(product.m[i][j], i == j ? 1.0f : 0.0f, 2e-3) << trial;
    }
}

TEST(TransformationTest, PerspectiveGrowsWWithZ)
{
    Transformation t = new_transformation();
    // With 10 as the argument, w comes out as 1 + z/10 while x, y and z pass unchanged. So z = 0
    // gives w = 1, z = -10 gives w = 0, and z = 10 gives w = 2.
    make_perspective(t, 10.0f);
    float x, y, z, w;
    transform_homogeneous(0.0f, 0.0f, 0.0f, 1.0f, t.forward, x, y, z, w);
    EXPECT_EQ(w, 1.0f);
    transform_homogeneous(3.0f, 4.0f, -10.0f, 1.0f, t.forward, x, y, z, w);
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(y, 4.0f);
    EXPECT_EQ(z, -10.0f);
    EXPECT_EQ(w, 0.0f);
    transform_homogeneous(0.0f, 0.0f, 10.0f, 1.0f, t.forward, x, y, z, w);
    EXPECT_EQ(w, 2.0f);
    // Only the forward matrix gains the perspective term, and the inverse is expected to stay the
    // identity.
    Matrix identity;
    matrix_identity(identity);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(t.inverse.m[i][j], identity.m[i][j]);
}

} // namespace
} // namespace sw::view
