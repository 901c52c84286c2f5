// Vectors, 4x4 matrices and the small arithmetic the viewing pipeline, the renderer, the
// object transforms and the writers share. Everything works on caller-owned storage in
// 32-bit floats; intermediate results are rounded to float wherever they are stored.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace sw::view {

// A point, direction, normal, colour triple (red, green, blue) or angle triple (about x, y, z).
struct Vector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Row-major, m[row][column]. Points are row vectors multiplied on the left, (x, y, z, 1) x M,
// so a translation sits in row 3 and the homogeneous w of a result is column 3. Applying A
// and then B is the product A x B.
struct Matrix {
    float m[4][4];
};

// A map and its inverse, kept in step by the builders and compose (transformation.h).
struct Transformation {
    Matrix forward;
    Matrix inverse;
};

inline constexpr double PI = 3.141592653589793;
inline constexpr double TWO_PI = 6.283185307179586;

// Lengths and distances below TOLERANCE count as none: points closer than it are one point, a
// vector shorter than it has no direction of its own. TOLERANCE_F is the same bound for the
// comparisons made in float: the float nearest to 1e-5, a little below it, so each comparison
// keeps the type it is written in.
inline constexpr double TOLERANCE = 1e-5;
inline constexpr float TOLERANCE_F = 0.00001f;
static_assert(static_cast<float>(TOLERANCE) == TOLERANCE_F && TOLERANCE_F < TOLERANCE);

// VecNormalize refuses a vector whose squared length is below this.
inline constexpr double MIN_SQUARED_LENGTH = 1e-5;

// The smallest float that is not below limit (a positive double): for a float s, s >= limit
// exactly when s >= float_not_below(limit). For comparisons made in float lanes.
constexpr float float_not_below(double limit)
{
    const float nearest = static_cast<float>(limit);
    if (static_cast<double>(nearest) >= limit)
        return nearest;
    return std::bit_cast<float>(std::bit_cast<uint32_t>(nearest) + 1);
}

// Normalises v in place and returns its length before normalising. A vector whose squared
// length is below MIN_SQUARED_LENGTH cannot be normalised: two lines are printed and the
// program ends with exit status -1. Callers that meet user data test the length first
// (is_normalizable) or use try_vec_normalize.
float VecNormalize(Vector& v);

// True when VecNormalize would accept v and give a unit vector: its squared length, stored as
// float, is finite and at least MIN_SQUARED_LENGTH.
bool is_normalizable(const Vector& v);

// VecNormalize's arithmetic (squares and their sum in float, the square root, three divisions)
// with its test made first and reported: false, v left alone, when the squared length is below
// MIN_SQUARED_LENGTH or NaN. Inline: the lighting runs it for every light at every pixel.
inline bool try_vec_normalize(Vector& v);

// True for every component finite.
bool is_finite(const Vector& v);

// True when the points differ by less than TOLERANCE_F in every coordinate. Inline, as the
// rest of this vocabulary: the wireframe and the exporters call it for every grid point.
inline bool points_equal(const Vector& a, const Vector& b);

// A length that gives a direction: above 0 and finite.
inline bool has_direction(float length) { return length != 0.0f && std::isfinite(length); }

// v divided by its length (length below) when has_direction holds for that length: true.
// Otherwise false, and v is left as it is.
inline bool try_normalize(Vector& v);

// out = the normalised sum of a and b (through VecNormalize).
void half_vector(Vector a, Vector b, Vector& out);

// out[i] = in[i] turned about x by angles.x, then about y by angles.y, then about z by
// angles.z (radians, right-handed). out may be in.
void rotate_vectors(const Vector& angles, int16_t count, Vector* out, const Vector* in);

// Degrees wrapped into [0, 360), then converted to radians. An infinite angle gives 0.
float degrees_to_radians(float degrees);

// Radians wrapped once into (-pi, pi], then converted to degrees; an angle that is still
// outside [-180, 180] prints "Angle too big: %f\n" and is returned as it is.
float radians_to_degrees(float radians);

void matrix_identity(Matrix& m);
// result = a x b; result may be a or b.
void matrix_multiply(Matrix& result, const Matrix& a, const Matrix& b);
// result = transpose of a; result may be a.
void matrix_transpose(Matrix& result, const Matrix& a);

// out = the first three columns of (x, y, z, 1) x M; no division by w. out may be in.
void transform_point(Vector& out, const Vector& in, const Matrix& m);
// out = (x, y, z) x the upper-left 3x3 of M. out may be in.
void transform_direction(Vector& out, const Vector& in, const Matrix& m);
// All four columns of (x, y, z, w) x M. Inline: the projection runs it for every grid point
// and every polygon vertex.
inline void transform_homogeneous(float x, float y, float z, float w, const Matrix& m, float& out_x,
                                  float& out_y, float& out_z, float& out_w)
{
    out_x = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + w * m.m[3][0];
    out_y = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + w * m.m[3][1];
    out_z = x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + w * m.m[3][2];
    out_w = x * m.m[0][3] + y * m.m[1][3] + z * m.m[2][3] + w * m.m[3][3];
}

// Small helpers used across the subsystems; each result is a float.
inline Vector operator+(const Vector& a, const Vector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector operator-(const Vector& a, const Vector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector operator*(float s, const Vector& v) { return {s * v.x, s * v.y, s * v.z}; }
inline float dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector cross(const Vector& a, const Vector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// The square root of the float sum of the squares, rounded to float. Taken in float: a double
// carries more than twice a float's digits, so the double root rounded to float is this very
// float, and the float root is the quicker.
inline float length(const Vector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

inline bool points_equal(const Vector& a, const Vector& b)
{
    return std::fabs(a.x - b.x) < TOLERANCE_F && std::fabs(a.y - b.y) < TOLERANCE_F &&
           std::fabs(a.z - b.z) < TOLERANCE_F;
}

inline bool try_normalize(Vector& v)
{
    const float len = length(v);
    if (!has_direction(len))
        return false;
    v = {v.x / len, v.y / len, v.z / len};
    return true;
}

inline bool try_vec_normalize(Vector& v)
{
    const float x2 = v.x * v.x;
    const float y2 = v.y * v.y;
    const float z2 = v.z * v.z;
    const float s = x2 + y2 + z2;
    if (!(static_cast<double>(s) >= MIN_SQUARED_LENGTH))
        return false;
    const float l = std::sqrt(s);
    v.x = v.x / l;
    v.y = v.y / l;
    v.z = v.z / l;
    return true;
}

} // namespace sw::view
