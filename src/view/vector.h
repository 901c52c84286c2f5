// Vectors, 4x4 matrices and the small arithmetic the viewing pipeline, the renderer, the
// object transforms and the writers share. Everything works on caller-owned storage in
// 32-bit floats; intermediate results are rounded to float wherever they are stored.
#pragma once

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

// Normalises v in place and returns its length before normalising. A vector whose squared
// length is below 1e-5 cannot be normalised: two lines are printed and the program ends with
// exit status -1. Callers that meet user data test the length first (is_normalizable).
float VecNormalize(Vector& v);

// True when VecNormalize would accept v and give a unit vector: its squared length, stored as
// float, is finite and at least 1e-5.
bool is_normalizable(const Vector& v);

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
float length(const Vector& v);

} // namespace sw::view
