/*
 * Builds the forward and inverse matrices of translations, scales, rotations and the perspective
 * step, and chains them with compose. Points are row vectors multiplied on the left, as
 * transform_point does, so offsets sit in row 3 and a product a x b applies a first.
 */
#include "view/transformation.h"

#include <cmath>

namespace sw::view {

namespace {
inline constexpr double DEGREES_TO_RADIANS = PI / 180.0;
}

Transformation new_transformation()
{
    Transformation t;
    matrix_identity(t.forward);
    matrix_identity(t.inverse);
    return t;
}

void make_translation(Transformation& t, const Vector& offset)
{
    matrix_identity(t.forward);
    t.forward.m[3][0] = offset.x;
    t.forward.m[3][1] = offset.y;
    t.forward.m[3][2] = offset.z;
    // 0 - x rather than -x: a zero offset gives +0, never -0, in the inverse.
    matrix_identity(t.inverse);
    t.inverse.m[3][0] = 0.0f - offset.x;
    t.inverse.m[3][1] = 0.0f - offset.y;
    t.inverse.m[3][2] = 0.0f - offset.z;
}

void make_scale(Transformation& t, const Vector& factors)
{
    matrix_identity(t.forward);
    t.forward.m[0][0] = factors.x;
    t.forward.m[1][1] = factors.y;
    t.forward.m[2][2] = factors.z;
    matrix_identity(t.inverse);
    // The inverse scales by each reciprocal; a factor of 4 gives 0.25.
    t.inverse.m[0][0] = 1.0f / factors.x;
    t.inverse.m[1][1] = 1.0f / factors.y;
    t.inverse.m[2][2] = 1.0f / factors.z;
}

void make_rotation(Transformation& t, const Vector& degrees)
{
    const float a = static_cast<float>(degrees.x * DEGREES_TO_RADIANS);
    const float b = static_cast<float>(degrees.y * DEGREES_TO_RADIANS);
    const float c = static_cast<float>(degrees.z * DEGREES_TO_RADIANS);
    // Each angle is rounded to float in radians, then its cosine and sine are taken in double and
    // rounded to float again.
    const float ca = static_cast<float>(std::cos(static_cast<double>(a)));
    const float sa = static_cast<float>(std::sin(static_cast<double>(a)));
    const float cb = static_cast<float>(std::cos(static_cast<double>(b)));
    const float sb = static_cast<float>(std::sin(static_cast<double>(b)));
    const float cc = static_cast<float>(std::cos(static_cast<double>(c)));
    const float sc = static_cast<float>(std::sin(static_cast<double>(c)));

    Matrix rx;
    matrix_identity(rx);
    rx.m[1][1] = ca;
    rx.m[1][2] = sa;
    rx.m[2][1] = -sa;
    rx.m[2][2] = ca;
    Matrix ry;
    matrix_identity(ry);
    ry.m[0][0] = cb;
    ry.m[0][2] = -sb;
    ry.m[2][0] = sb;
    ry.m[2][2] = cb;
    Matrix rz;
    matrix_identity(rz);
    rz.m[0][0] = cc;
    rz.m[0][1] = sc;
    rz.m[1][0] = -sc;
    rz.m[1][1] = cc;

    // The inverse of a rotation is its transpose; the steps are undone in reverse order.
    Matrix transposed;
    // forward becomes rx x ry x rz, and inverse becomes rz^T x ry^T x rx^T by putting each new
    // transpose on the left.
    t.forward = rx;
    matrix_transpose(t.inverse, rx);
    matrix_multiply(t.forward, t.forward, ry);
    matrix_transpose(transposed, ry);
    matrix_multiply(t.inverse, transposed, t.inverse);
    matrix_multiply(t.forward, t.forward, rz);
    matrix_transpose(transposed, rz);
    matrix_multiply(t.inverse, transposed, t.inverse);
}

void make_perspective(Transformation& t, float d)
{
    matrix_identity(t.forward);
    // Only the w column changes: w = 1 + z / d, so with d = 10 a point at z = 10 gets w = 2 and
    // its x and y are halved by the later division.
    t.forward.m[2][3] = 1.0f / d;
    matrix_identity(t.inverse);
}

void compose(Transformation& t, const Transformation& u)
{
    matrix_multiply(t.forward, t.forward, u.forward);
    // The inverse of t then u is u's inverse then t's, so u.inverse goes on the left.
    matrix_multiply(t.inverse, u.inverse, t.inverse);
}

} // namespace sw::view
