/*
 * Tests the vector, angle and matrix helpers. VecNormalize ends the program with code 255 and a
 * message when the squared length is below MIN_SQUARED_LENGTH. The checked forms must refuse
 * exactly those vectors, leave them untouched, and otherwise match VecNormalize bit for bit.
 * try_normalize and has_direction accept any finite, non-zero float length. length must equal the
 * double root rounded to float. Angle conversion wraps degrees into one turn and wraps radians
 * once, and rotate_vectors must agree with make_rotation's matrices. The matrix routines use row
 * vectors with the translation in row 3, and they allow the output to alias their inputs.
 */
#include "view/transformation.h"
#include "view/vector.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

namespace sw::view {
namespace {

// The vector is taken by value so a temporary can be passed. MessagesToStderr routes the program's
// messages to stderr for this scope, which is where EXPECT_EXIT matches its pattern.
void normalize_through_stderr(Vector v)
{
    test::MessagesToStderr to_stderr;
    VecNormalize(v);
}

TEST(VecNormalizeTest, NormalizesAndReturnsTheLength)
{
    Vector v{0.004f, 0.0f, 0.0f}; // squared length 1.6e-5, just above the limit
    // The returned value is the length the vector had before it was scaled.
    EXPECT_FLOAT_EQ(VecNormalize(v), 0.004f);
    EXPECT_FLOAT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);

    Vector w{3.0f, -4.0f, 12.0f};
    EXPECT_FLOAT_EQ(VecNormalize(w), 13.0f);
    EXPECT_FLOAT_EQ(w.x, 3.0f / 13.0f);
    EXPECT_FLOAT_EQ(w.y, -4.0f / 13.0f);
    EXPECT_FLOAT_EQ(w.z, 12.0f / 13.0f);
}

TEST(VecNormalizeDeathTest, TooShortVectorEndsTheProgram)
{
    // The expected text is a regular expression, so each ^ is escaped. The message prints the
    // components and the squared length with %f, here 3 x 1e-6 = 0.000003, and then each square.
    EXPECT_EXIT(normalize_through_stderr({0.001f, 0.001f, 0.001f}), ::testing::ExitedWithCode(255),
                "Bad vector: <0.001000, 0.001000, 0.001000> -> 0.000003 in VecNormalize\n"
                "x\\^2 = 0.000001, y\\^2 = 0.000001, z\\^2 = 0.000001\n");
    // 0.003 squares to 9e-6 and is refused, while 0.004 squares to 1.6e-5 and is accepted, so the
    // limit lies between the two.
    EXPECT_EXIT(normalize_through_stderr({0.003f, 0.0f, 0.0f}), ::testing::ExitedWithCode(255),
                "Bad vector: <0.003000, 0.000000, 0.000000> -> 0.000009 in VecNormalize\n"
                "x\\^2 = 0.000009, y\\^2 = 0.000000, z\\^2 = 0.000000\n");
}

TEST(VecNormalizeTest, IsNormalizableMatchesTheLimit)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        Vector v;
        bool expected;
    };
    // NaN, infinity and zero all fail the limit test. 1e20 squares to infinity in float.
    const Case cases[] = {
        {{0.004f, 0.0f, 0.0f}, true}, {{0.003f, 0.0f, 0.0f}, false}, {{0.001f, 0.001f, 0.001f}, false},
        {{0.0f, 0.0f, 0.0f}, false},  {{1.0f, 2.0f, 3.0f}, true},    {{std::nanf(""), 1.0f, 0.0f}, false},
        {{inf, 0.0f, 0.0f}, false},   {{1e20f, 0.0f, 0.0f}, false}, // its square overflows: VecNormalize
                                                                    // would give 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_normalizable(c.v), c.expected) << c.v.x << " " << c.v.y << " " << c.v.z;
}

TEST(VecNormalizeTest, TheCheckedFormRefusesWhereVecNormalizeWouldEndTheProgramAndOtherwiseAgrees)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    const Vector cases[] = {{0.004f, 0.0f, 0.0f},     {0.003f, 0.0f, 0.0f}, {3.0f, -4.0f, 12.0f},
                            {0.001f, 0.001f, 0.001f}, {0.0f, 0.0f, 0.0f},   {std::nanf(""), 1.0f, 0.0f},
                            {1e20f, 0.0f, 0.0f},      {inf, 1.0f, 0.0f},    {-0.7f, 1e-3f, 2e6f}};
    for (const Vector& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
        // The squared length is summed in float, as the normalizing code would see it, and only
        // then widened to compare with the double limit.
        const float s = c.x * c.x + c.y * c.y + c.z * c.z;
        Vector checked = c;
        const bool accepted = try_vec_normalize(checked);
        EXPECT_EQ(accepted, static_cast<double>(s) >= MIN_SQUARED_LENGTH);
        if (!accepted) {
            // memcmp compares the bits, so a NaN component still counts as unchanged, which ==
            // would not.
            EXPECT_EQ(std::memcmp(&checked, &c, sizeof c), 0);
            continue;
        }
        Vector plain = c;
        VecNormalize(plain);
        // An accepted vector must come out bit for bit as VecNormalize would leave it.
        EXPECT_EQ(std::memcmp(&checked, &plain, sizeof c), 0);
    }
}

TEST(Geometry, TryNormalizeDividesByAUsableLengthAndLeavesTheRestAlone)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        Vector v;
        bool normalized;
    };
    // 1e18 squares to 1e36 per axis, which still fits in float, so a direction is found. 1e-30
    // underflows to zero.
    const Case cases[] = {
        {{3.0f, -4.0f, 12.0f}, true},
        {{1e-3f, 0.0f, 0.0f}, true}, // far too short for VecNormalize, but it has a direction
        {{1e18f, 1e18f, 0.0f}, true},
        {{0.0f, 0.0f, 0.0f}, false},
        {{1e-30f, 0.0f, 0.0f}, false}, // its square is 0 in float
        {{1e20f, 0.0f, 0.0f}, false},  // its square overflows
        {{inf, 0.0f, 0.0f}, false},
        {{std::nanf(""), 1.0f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v.x << " " << c.v.y << " " << c.v.z);
        // The reference divides by this same float length, so the normalized result must match it
        // exactly.
        const float len = length(c.v);
        EXPECT_EQ(has_direction(len), c.normalized);
        Vector v = c.v;
        EXPECT_EQ(try_normalize(v), c.normalized);
        const Vector expected = c.normalized ? Vector{c.v.x / len, c.v.y / len, c.v.z / len} : c.v;
        // Refused vectors must keep their bits, NaN included.
        EXPECT_EQ(std::memcmp(&v, &expected, sizeof v), 0);
    }
}

TEST(Geometry, LengthIsTheDoubleRootRoundedToFloat)
{
    // The float root is taken for speed; files written before it took the double root.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
    std::uniform_int_distribution<int> exponent(-70, 70);
    // Exponents of ±70 make the squares reach past float's range at both ends, about 2^-140 and
    // 2^140. This exercises underflow, subnormals and overflow to infinity.
    for (int i = 0; i < 200000; ++i) {
        const Vector v{std::ldexp(mantissa(rng), exponent(rng)), std::ldexp(mantissa(rng), exponent(rng)),
                       std::ldexp(mantissa(rng), exponent(rng))};
        const float s = v.x * v.x + v.y * v.y + v.z * v.z;
        const float expected = static_cast<float>(std::sqrt(static_cast<double>(s)));
        const float got = length(v);
        // ASSERT stops at the first mismatch, so one bad case doesn't report thousands of
        // failures.
        ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << v.x << " " << v.y << " " << v.z;
    }
}

TEST(Geometry, PointsAreEqualWithinTheToleranceInEveryCoordinate)
{
    const Vector a{1.0f, -2.0f, 0.5f};
    // below is the largest float smaller than TOLERANCE_F. A difference in one coordinate equal to
    // the tolerance, in either sign, must count as unequal, and a NaN never compares equal.
    const float below = std::nextafter(TOLERANCE_F, 0.0f);
    EXPECT_TRUE(points_equal(a, a));
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        // Builds a point that is zero except on the axis being tested, so each coordinate is
        // checked on its own.
        auto moved = [&](float by) {
            Vector b{0.0f, 0.0f, 0.0f};
            (axis == 0 ? b.x : axis == 1 ? b.y : b.z) = by;
            return b;
        };
        EXPECT_TRUE(points_equal(moved(0.0f), moved(below)));
        EXPECT_FALSE(points_equal(moved(0.0f), moved(TOLERANCE_F)));
        EXPECT_FALSE(points_equal(moved(0.0f), moved(-TOLERANCE_F)));
        EXPECT_FALSE(points_equal(moved(0.0f), moved(std::nanf(""))));
    }
}

TEST(Geometry, FloatNotBelowIsTheSmallestFloatAtOrAboveTheLimit)
{
    // The result must be at or above the limit, and the next float toward zero must fall below it.
    // The list covers the library's own limits, values that are not exact in binary, and values
    // near float's extremes.
    for (double limit : {MIN_SQUARED_LENGTH, TOLERANCE, 0.1, 1.0 / 3.0, 0.5, 1e-30, 3e38}) {
        SCOPED_TRACE(limit);
        const float f = float_not_below(limit);
        EXPECT_GE(static_cast<double>(f), limit);
        EXPECT_LT(static_cast<double>(std::nextafter(f, 0.0f)), limit);
    }
}

TEST(VecNormalizeTest, HalfVectorIsTheUnitBisector)
{
    Vector out;
    // The x and y axes sum to (1,1,0), and normalizing that gives √0.5 in each of the two
    // coordinates.
    half_vector({1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, out);
    EXPECT_FLOAT_EQ(out.x, std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(out.y, std::sqrt(0.5f));
    EXPECT_EQ(out.z, 0.0f);
}

TEST(AngleTest, DegreesWrapIntoOneTurnBeforeConversion)
{
    struct Case {
        float degrees;
        float expected_degrees;
    };
    // Degrees are wrapped into [0,360) before conversion, so -30 becomes 330 and -1e8 becomes 360
    // - 280 = 80.
    const Case cases[] = {
        {-30.0f, 330.0f}, {720.0f, 0.0f},  {360.0f, 0.0f}, {0.0f, 0.0f},
        {359.5f, 359.5f}, {-720.0f, 0.0f}, {1e8f, 280.0f}, // 1e8 = 277777 turns + 280
        {-1e8f, 80.0f},
    };
    for (const Case& c : cases) {
        // The expected radians come from the double product rounded to float, which the conversion
        // must match exactly.
        const float expected = static_cast<float>(c.expected_degrees * (PI / 180.0));
        EXPECT_EQ(degrees_to_radians(c.degrees), expected) << c.degrees;
    }
}

TEST(AngleTest, HugeAndInfiniteDegreesFinish)
{
    // A float step of 360 no longer moves these; the wrap must still end on the circle.
    for (float degrees : {1e10f, -1e10f, 3e38f}) {
        const float r = degrees_to_radians(degrees);
        // The reference wraps in double with fmod and shifts negative remainders up by one turn.
        double expected = std::fmod(static_cast<double>(degrees), 360.0);
        if (expected < 0)
            expected += 360.0;
        EXPECT_NEAR(r, expected * PI / 180.0, 1e-5) << degrees;
    }
    // An infinite angle has no place on the circle and is expected to give 0 radians.
    EXPECT_EQ(degrees_to_radians(std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_EQ(degrees_to_radians(-std::numeric_limits<float>::infinity()), 0.0f);
}

TEST(AngleTest, RadiansWrapOnceIntoHalfTurns)
{
    struct Case {
        float radians;
        float expected_degrees;
        bool warns;
    };
    // The float nearest π lies just above π, so it wraps down to -180 degrees. Likewise -π wraps
    // up to 180. A single wrap of 10 leaves 10 - 2π ≈ 3.717, still above π, so the result is
    // reported with the "Angle too big" message. 4 wraps to about -2.283 radians, which is -130.8
    // degrees, with no message.
    const Case cases[] = {
        {static_cast<float>(PI), -180.0f, false},
        {static_cast<float>(-PI), 180.0f, false},
        {10.0f, 212.9578f, true}, // wrapped once to 3.717, still above pi
        {4.0f, -130.8169f, false},
        {-10.0f, -212.9578f, true},
        {1.0f, 57.29578f, false},
    };
    for (const Case& c : cases) {
        test::MessageCapture capture;
        const float degrees = radians_to_degrees(c.radians);
        EXPECT_NEAR(degrees, c.expected_degrees, 2e-3) << c.radians;
        if (c.warns) {
            char line[64];
            // The message prints the returned degree value with %f, so the expected line is built
            // the same way.
            std::snprintf(line, sizeof line, "Angle too big: %f\n", degrees);
            EXPECT_EQ(capture.text(), line);
        } else {
            EXPECT_EQ(capture.text(), "") << c.radians;
        }
    }
}

TEST(RotateVectorsTest, QuarterTurnsAreRightHanded)
{
    const float quarter = static_cast<float>(PI / 2);
    struct Case {
        Vector angles;
        Vector in;
        Vector expected;
    };
    // Angles are in radians and turn right-handed. The two-angle cases show the order of
    // application: about x, then y, then z.
    const Case cases[] = {
        {{quarter, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
        {{0.0f, quarter, 0.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}},
        {{0.0f, 0.0f, quarter}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        // about x first, then y: y -> z -> x
        {{quarter, quarter, 0.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        // about y first, then z: z -> x -> y
        {{0.0f, quarter, quarter}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        Vector out;
        // The arguments are the angles, the count, the output and then the input.
        rotate_vectors(c.angles, 1, &out, &c.in);
        EXPECT_NEAR(out.x, c.expected.x, 1e-6);
        EXPECT_NEAR(out.y, c.expected.y, 1e-6);
        EXPECT_NEAR(out.z, c.expected.z, 1e-6);
    }
}

TEST(RotateVectorsTest, InPlaceEqualsSeparateOutput)
{
    const Vector angles{0.3f, -1.1f, 2.5f};
    const Vector in[3] = {{1.0f, 2.0f, 3.0f}, {-4.0f, 0.5f, 0.0f}, {0.0f, 0.0f, -1.0f}};
    Vector separate[3];
    rotate_vectors(angles, 3, separate, in);
    Vector same[3] = {in[0], in[1], in[2]};
    // Passing the same array as output and input must give bit-identical results, so each vector
    // is read in full before it is written.
    rotate_vectors(angles, 3, same, same);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(same[i].x, separate[i].x);
        EXPECT_EQ(same[i].y, separate[i].y);
        EXPECT_EQ(same[i].z, separate[i].z);
    }
}

TEST(RotateVectorsTest, MatchesTheRotationMatrixForAnyAngles)
{
    std::mt19937 rng(12345);
    // Angles reach past a full turn (±7 radians) to cover wrapping. The same angles are converted
    // to degrees for make_rotation.
    std::uniform_real_distribution<float> angle(-7.0f, 7.0f);
    std::uniform_real_distribution<float> coord(-5.0f, 5.0f);
    for (int trial = 0; trial < 500; ++trial) {
        const Vector radians{angle(rng), angle(rng), angle(rng)};
        const Vector degrees{static_cast<float>(radians.x * (180.0 / PI)),
                             static_cast<float>(radians.y * (180.0 / PI)),
                             static_cast<float>(radians.z * (180.0 / PI))};
        Transformation t = new_transformation();
        make_rotation(t, degrees);
        const Vector in{coord(rng), coord(rng), coord(rng)};
        Vector by_angles;
        rotate_vectors(radians, 1, &by_angles, &in);
        Vector by_matrix;
        // transform_direction leaves out the matrix's translation row, which a rotation-only
        // matrix lacks anyway. The check on length confirms the rotation does not scale.
        transform_direction(by_matrix, in, t.forward);
        EXPECT_NEAR(by_angles.x, by_matrix.x, 1e-5);
        EXPECT_NEAR(by_angles.y, by_matrix.y, 1e-5);
        EXPECT_NEAR(by_angles.z, by_matrix.z, 1e-5);
        EXPECT_NEAR(length(by_angles), length(in), 1e-5);
    }
}

// The entries are all different and the matrix is not symmetric, so a swapped index or a wrong
// transpose changes the result. The -j*j term keeps the columns from being a plain linear pattern.
Matrix sample_matrix(float base)
{
    Matrix m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m.m[i][j] = base + static_cast<float>(i * 4 + j) * 0.37f - static_cast<float>(j * j);
    return m;
}

void expect_same(const Matrix& a, const Matrix& b)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(a.m[i][j], b.m[i][j]) << i << "," << j;
}

TEST(MatrixTest, MultiplyComputesRowTimesColumn)
{
    const Matrix a = sample_matrix(1.0f);
    const Matrix b = sample_matrix(-2.0f);
    Matrix r;
    matrix_multiply(r, a, b);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // The reference product is summed in double and compared within 1e-4.
            double expected = 0;
            for (int k = 0; k < 4; ++k)
                expected += static_cast<double>(a.m[i][k]) * b.m[k][j];
            EXPECT_NEAR(r.m[i][j], expected, 1e-4);
        }
}

TEST(MatrixTest, MultiplyMayOverwriteEitherOperand)
{
    const Matrix a = sample_matrix(1.0f);
    const Matrix b = sample_matrix(-2.0f);
    Matrix fresh;
    matrix_multiply(fresh, a, b);

    // Each case writes the product over an operand, or over both, and must match a product written
    // to a separate matrix.
    Matrix first = a;
    matrix_multiply(first, first, b);
    expect_same(first, fresh);

    Matrix second = b;
    matrix_multiply(second, a, second);
    expect_same(second, fresh);

    Matrix square = a;
    Matrix square_fresh;
    matrix_multiply(square_fresh, a, a);
    matrix_multiply(square, square, square);
    expect_same(square, square_fresh);
}

TEST(MatrixTest, TransposeInPlace)
{
    const Matrix a = sample_matrix(0.5f);
    Matrix t = a;
    // The transpose is done with source and destination as the same matrix.
    matrix_transpose(t, t);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(t.m[i][j], a.m[j][i]);
}

TEST(MatrixTest, PointsAndDirectionsIgnoreColumnThree)
{
    Matrix m;
    matrix_identity(m);
    // Row vectors are used: a point picks up row 3 as its translation, so (1,2,3) becomes
    // (6,8,10).
    m.m[3][0] = 5.0f; // a translation
    m.m[3][1] = 6.0f;
    m.m[3][2] = 7.0f;
    m.m[0][3] = 100.0f; // w terms that a point must not see
    m.m[2][3] = -50.0f;
    m.m[3][3] = 9.0f;
    Vector p{1.0f, 2.0f, 3.0f};
    transform_point(p, p, m);
    EXPECT_EQ(p.x, 6.0f);
    EXPECT_EQ(p.y, 8.0f);
    EXPECT_EQ(p.z, 10.0f);

    Vector d{1.0f, 2.0f, 3.0f};
    // A direction leaves out row 3 as well, so it passes through unchanged.
    transform_direction(d, d, m);
    EXPECT_EQ(d.x, 1.0f);
    EXPECT_EQ(d.y, 2.0f);
    EXPECT_EQ(d.z, 3.0f);

    float x, y, z, w;
    // With w = 2 the translation counts twice: x = 1 + 2·5 = 11. The result's w is 1·100 + 3·(-50)
    // + 2·9 from column 3.
    transform_homogeneous(1.0f, 2.0f, 3.0f, 2.0f, m, x, y, z, w);
    EXPECT_EQ(x, 11.0f);
    EXPECT_EQ(y, 14.0f);
    EXPECT_EQ(z, 17.0f);
    EXPECT_EQ(w, 100.0f - 150.0f + 18.0f);
}

} // namespace
} // namespace sw::view
