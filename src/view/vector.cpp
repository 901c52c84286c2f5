#include "view/vector.h"

#include "platform/console.h"

#include <cmath>
#include <cstdlib>

namespace sw::view {

namespace {

inline constexpr double DEGREES_TO_RADIANS = PI / 180.0;
inline constexpr double RADIANS_TO_DEGREES = 180.0 / PI;
// Up to this magnitude every step of 360 in the wrapping loop is exact in float, so the loop
// and a remainder agree bit for bit. Beyond it a float step is rounded, and from 2^33 on it
// no longer changes the value at all, so the loop would never end.
inline constexpr float EXACT_WRAP_LIMIT = 134217728.0f; // 2^27

} // namespace

float VecNormalize(Vector& v)
{
    const float xx = v.x * v.x;
    const float yy = v.y * v.y;
    const float zz = v.z * v.z;
    const float s = xx + yy + zz;
    if (s < MIN_SQUARED_LENGTH) {
        platform::message("Bad vector: <%f, %f, %f> -> %f in VecNormalize\n", v.x, v.y, v.z, s);
        platform::message("x^2 = %f, y^2 = %f, z^2 = %f\n", xx, yy, zz);
        std::exit(-1);
    }
    const float l = static_cast<float>(std::sqrt(static_cast<double>(s)));
    v.x /= l;
    v.y /= l;
    v.z /= l;
    return l;
}

bool is_normalizable(const Vector& v)
{
    const float s = v.x * v.x + v.y * v.y + v.z * v.z;
    // An overflowing or NaN sum would pass VecNormalize's test and give zeros or NaNs.
    return std::isfinite(s) && s >= MIN_SQUARED_LENGTH;
}

bool is_finite(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void half_vector(Vector a, Vector b, Vector& out)
{
    out.x = a.x + b.x;
    out.y = a.y + b.y;
    out.z = a.z + b.z;
    VecNormalize(out);
}

void rotate_vectors(const Vector& angles, int16_t count, Vector* out, const Vector* in)
{
    const float ca = static_cast<float>(std::cos(static_cast<double>(angles.x)));
    const float sa = static_cast<float>(std::sin(static_cast<double>(angles.x)));
    const float cb = static_cast<float>(std::cos(static_cast<double>(angles.y)));
    const float sb = static_cast<float>(std::sin(static_cast<double>(angles.y)));
    const float cc = static_cast<float>(std::cos(static_cast<double>(angles.z)));
    const float sc = static_cast<float>(std::sin(static_cast<double>(angles.z)));
    for (int16_t i = 0; i < count; ++i) {
        const float x = in[i].x;
        const float y = in[i].y;
        const float z = in[i].z;
        const float rx = x * cb * cc + y * (sa * sb * cc - ca * sc) + z * (ca * sb * cc + sa * sc);
        const float ry = x * cb * sc + y * (ca * cc + sa * sb * sc) + z * (ca * sb * sc - sa * cc);
        const float rz = -x * sb + y * sa * cb + z * ca * cb;
        out[i] = {rx, ry, rz};
    }
}

float degrees_to_radians(float degrees)
{
    // An infinite angle has no place on the circle; it counts as no turn.
    if (!std::isfinite(degrees))
        return std::isnan(degrees) ? degrees : 0.0f;
    if (std::fabs(degrees) >= EXACT_WRAP_LIMIT)
        degrees = static_cast<float>(std::fmod(static_cast<double>(degrees), 360.0));
    while (degrees >= 360.0f)
        degrees -= 360.0f;
    while (degrees < 0.0f)
        degrees += 360.0f;
    return static_cast<float>(degrees * DEGREES_TO_RADIANS);
}

float radians_to_degrees(float radians)
{
    if (radians >= PI)
        radians = static_cast<float>(radians - TWO_PI);
    if (!(radians > -PI))
        radians = static_cast<float>(radians + TWO_PI);
    const float degrees = static_cast<float>(radians * RADIANS_TO_DEGREES);
    if (degrees < -180.0f || degrees > 180.0f)
        platform::message("Angle too big: %f\n", degrees);
    return degrees;
}

void matrix_identity(Matrix& m)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m.m[i][j] = (i == j) ? 1.0f : 0.0f;
}

void matrix_multiply(Matrix& result, const Matrix& a, const Matrix& b)
{
    Matrix scratch; // result may be a or b
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[i][k] * b.m[k][j];
            scratch.m[i][j] = sum;
        }
    }
    result = scratch;
}

void matrix_transpose(Matrix& result, const Matrix& a)
{
    Matrix scratch; // result may be a
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            scratch.m[i][j] = a.m[j][i];
    result = scratch;
}

void transform_point(Vector& out, const Vector& in, const Matrix& m)
{
    const float x = in.x;
    const float y = in.y;
    const float z = in.z;
    out.x = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0];
    out.y = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1];
    out.z = x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.m[3][2];
}

void transform_direction(Vector& out, const Vector& in, const Matrix& m)
{
    const float x = in.x;
    const float y = in.y;
    const float z = in.z;
    out.x = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0];
    out.y = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1];
    out.z = x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2];
}

} // namespace sw::view
