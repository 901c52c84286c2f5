/*
 * Evaluates, for each surface kind, the local-space point at a parameter pair and the unit normal
 * there. Shape constants come from the object's typed data (torus, coil, squishy, sectors,
 * bezier), and no state is kept between calls. Most normals are the cross product of the two
 * partial derivatives of the point formula, normalised, with a fixed fallback direction when that
 * product is too short to give one. The coil and squishy normals are then flipped, if needed, to
 * face away from a reference point built from the same formula. The Bezier pair shares the
 * Bernstein weights and a weighted sum over the 4x4 control net.
 */
#include "objects/surfaces.h"

#include "platform/console.h"

#include <cmath>

namespace sw::objects {

namespace {

using view::cross;
using view::dot;
using view::PI;
using view::TWO_PI;

// A parameter as an angle of a full turn, rounded to float as every angle is.
float turn(float parameter) { return static_cast<float>(parameter * TWO_PI); }

// The trigonometry runs in double on the float angle.
double dsin(float angle) { return std::sin(static_cast<double>(angle)); }
double dcos(float angle) { return std::cos(static_cast<double>(angle)); }
double dsinh(float angle) { return std::sinh(static_cast<double>(angle)); }
double dcosh(float angle) { return std::cosh(static_cast<double>(angle)); }

// Each double component is narrowed to float on its own, so every component is rounded once.
Vector floats(double x, double y, double z)
{
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// Every caller checks len against a floor or against zero first, so the division here is never by
// zero.
Vector divided(const Vector& n, float len) { return {n.x / len, n.y / len, n.z / len}; }

} // namespace

void ellipsoid_point(const SceneObject&, float u, float v, Vector& out)
{
    // Latitude runs from -pi/2 to pi/2: u = 0 gives lambda = -pi/2 and z = sin(lambda) = -1, u =
    // 0.5 gives lambda = 0 on the equator, and u = 1 gives z = 1.
    const float lambda = static_cast<float>((TWO_PI * u - PI) / 2);
    const float phi = turn(v);
    out = floats(dcos(lambda) * dcos(phi), dcos(lambda) * dsin(phi), dsin(lambda));
}

void ellipsoid_normal(const SceneObject& obj, float u, float v, Vector& out)
{
    // The point lies on the unit sphere, so it already has length 1 and serves as the normal
    // without normalising.
    ellipsoid_point(obj, u, v, out);
}

void hyperboloid_point(const SceneObject&, float u, float v, Vector& out)
{
    // u = 0 gives t = asinh 1 (about 0.881), where sinh t = 1 and cosh t = sqrt 2; u = 0.5 gives t
    // = 0, the waist circle of radius 1.
    const float t = static_cast<float>((0.5 - u) * HYPERBOLOID_SPAN);
    const float phi = turn(v);
    out = floats(dcosh(t) * dcos(phi), dcosh(t) * dsin(phi), dsinh(t));
}

void hyperboloid_normal(const SceneObject&, float u, float v, Vector& out)
{
    const float t = static_cast<float>((0.5 - u) * HYPERBOLOID_SPAN);
    const float phi = turn(v);
    const Vector d_phi = floats(-dcosh(t) * dsin(phi), dcosh(t) * dcos(phi), 0.0);
    const Vector d_t = floats(dsinh(t) * dcos(phi), dsinh(t) * dsin(phi), dcosh(t));
    // At phi = 0, t = 0 the partials are (0, 1, 0) and (0, 0, 1), and their cross product (1, 0,
    // 0) points away from the axis; the operand order fixes that side.
    Vector n = cross(d_phi, d_t);
    out = view::try_normalize(n) ? n : Vector{1.0f, 0.0f, 0.0f};
}

void paraboloid_point(const SceneObject&, float u, float v, Vector& out)
{
    const float theta = turn(u);
    out = floats(v * dcos(theta), v * dsin(theta), v * v);
}

void paraboloid_normal(const SceneObject&, float u, float v, Vector& out)
{
    const float theta = turn(u);
    const Vector d_theta = floats(-v * dsin(theta), v * dcos(theta), 0.0);
    const Vector d_v = floats(dcos(theta), dsin(theta), 2 * v);
    // At theta = 0, v = 1 the partials are (0, 1, 0) and (1, 0, 2), giving (2, 0, -1): outward and
    // down, length sqrt 5. At v = 0 the theta partial vanishes, so the product is zero and the
    // fallback applies.
    const Vector n = cross(d_theta, d_v);
    const float len = view::length(n);
    out = len < NORMAL_FLOOR ? Vector{0.0f, 0.0f, -1.0f} : divided(n, len);
}

void cone_point(const SceneObject&, float u, float v, Vector& out)
{
    const float theta = turn(u);
    out = floats(v * dcos(theta), v * dsin(theta), v);
}

void cone_normal(const SceneObject&, float u, float v, Vector& out)
{
    const float theta = turn(u);
    const Vector d_theta = floats(-v * dsin(theta), v * dcos(theta), 0.0);
    const Vector d_v = floats(dcos(theta), dsin(theta), 1.0);
    // The product has length |v| sqrt 2, e.g. (1, 0, -1) at theta = 0, v = 1, so the fallback
    // covers |v| below about 0.0000707.
    const Vector n = cross(d_theta, d_v);
    const float len = view::length(n);
    out = len < NORMAL_FLOOR ? Vector{0.0f, 0.0f, -1.0f} : divided(n, len);
}

void hyperbolic_paraboloid_point(const SceneObject&, float u, float v, Vector& out)
{
    // b runs from -pi to pi; since cosh^2 - sinh^2 = 1, x^2 - y^2 = v^2 = z. u = 0.5 gives b = 0
    // and the point (v, 0, v^2).
    const float b = static_cast<float>(TWO_PI * u - PI);
    out = floats(v * dcosh(b), v * dsinh(b), v * v);
}

void hyperbolic_paraboloid_normal(const SceneObject&, float u, float v, Vector& out)
{
    const float b = static_cast<float>(TWO_PI * u - PI);
    const Vector d_b = floats(v * dsinh(b), v * dcosh(b), 0.0);
    const Vector d_v = floats(dcosh(b), dsinh(b), 2 * v);
    // At v = 0 the b partial is zero, so try_normalize fails and the downward fallback is taken.
    Vector n = cross(d_b, d_v);
    out = view::try_normalize(n) ? n : Vector{0.0f, 0.0f, -1.0f};
}

void plane_point(const SceneObject&, float u, float v, Vector& out) { out = {u, v, 0.0f}; }

void plane_normal(const SceneObject&, float, float, Vector& out) { out = {0.0f, 0.0f, 1.0f}; }

void torus_point(const SceneObject& obj, float u, float v, Vector& out)
{
    const TorusData& torus = obj.torus();
    const float theta = turn(u);
    const float phi = turn(v);
    const double ring = torus.k + torus.a * dsin(phi); // distance from the local x axis
    // a cos(phi) lies along local x and ring is the radius of the circle in y, z; with k = 3, a =
    // 1 and v = 0.25 (phi = pi/2) the ring is 4 and x is 0.
    out = floats(torus.a * dcos(phi), ring * dcos(theta), ring * dsin(theta));
}

void torus_normal(const SceneObject& obj, float u, float v, Vector& out)
{
    const TorusData& torus = obj.torus();
    const float theta = turn(u);
    const float phi = turn(v);
    const double ring = torus.k + torus.a * dsin(phi);
    const Vector d_phi =
        floats(-torus.a * dsin(phi), torus.a * dcos(phi) * dcos(theta), torus.a * dcos(phi) * dsin(theta));
    const Vector d_theta = floats(0.0, -ring * dsin(theta), ring * dcos(theta));
    // At theta = 0, phi = pi/2 the partials are (-a, 0, 0) and (0, 0, ring), giving (0, a ring,
    // 0). With positive a and ring this points along +y, the same side as the point (0, ring, 0).
    const Vector n = cross(d_phi, d_theta);
    const float len = view::length(n);
    if (len < NORMAL_FLOOR) {
        platform::message("Bad length in Torus Normaler\n");
        out = {1.0f, 0.0f, 0.0f};
        return;
    }
    out = divided(n, len);
}

void coil_point(const SceneObject& obj, float u, float v, Vector& out)
{
    const CoilData& coil = obj.coil();
    const float theta = turn(u);
    const float phi = turn(v);
    const double ring = coil.k + coil.a * dsin(phi);
    // The c theta term slides each cross-section along x, so u running from 0 to 1 advances the
    // tube by 2 pi c.
    out = floats(coil.a * dcos(phi) + static_cast<double>(coil.c) * theta, ring * dcos(theta),
                 ring * dsin(theta));
}

void coil_normal(const SceneObject& obj, float u, float v, Vector& out)
{
    const CoilData& coil = obj.coil();
    const float theta = turn(u);
    const float phi = turn(v);
    const double ring = coil.k + coil.a * dsin(phi);
    const Vector d_phi =
        floats(-coil.a * dsin(phi), coil.a * dcos(phi) * dcos(theta), coil.a * dcos(phi) * dsin(theta));
    // The helix advance adds c to the x component of the theta partial, which keeps that partial
    // nonzero at ring = 0 whenever c is not zero.
    const Vector d_theta = floats(coil.c, -ring * dsin(theta), ring * dcos(theta));
    Vector n = cross(d_phi, d_theta);
    if (!view::try_normalize(n)) {
        out = {1.0f, 0.0f, 0.0f};
        return;
    }

    // Orient away from the helix at the centre of this cross-section.
    Vector point;
    coil_point(obj, u, v, point);
    // The centre depends on theta only, so point minus centre is (a cos phi, a sin phi cos theta,
    // a sin phi sin theta), of length |a|. When that cannot be normalised, the normal keeps the
    // cross product's direction.
    const Vector centre =
        floats(static_cast<double>(coil.c) * theta, coil.k * dcos(theta), coil.k * dsin(theta));
    Vector radial = point - centre;
    if (view::try_normalize(radial) && dot(radial, n) < 0.0f)
        n = {-n.x, -n.y, -n.z};
    out = n;
}

void squishy_point(const SceneObject& obj, float u, float v, Vector& out)
{
    const SquishyData& squishy = obj.squishy();
    const float theta = turn(u);
    const float phi = turn(v);
    // z is theta itself, so the cross-sections stack over heights 0 to 2 pi as u runs from 0 to 1,
    // and both radii swell and shrink with cos theta.
    out = floats((squishy.a + squishy.c * dcos(theta)) * dcos(phi),
                 (squishy.b + squishy.c * dcos(theta)) * dsin(phi), theta);
}

void squishy_normaler(const SceneObject& obj, float u, float v, Vector& out)
{
    const SquishyData& squishy = obj.squishy();
    const float theta = turn(u);
    const float phi = turn(v);
    const Vector d_theta =
        floats(-squishy.c * dsin(theta) * dcos(phi), -squishy.c * dsin(theta) * dsin(phi), 1.0);
    const Vector d_phi = floats(-(squishy.a + squishy.c * dcos(theta)) * dsin(phi),
                                (squishy.b + squishy.c * dcos(theta)) * dcos(phi), 0.0);
    Vector n = cross(d_theta, d_phi);
    const float len = view::length(n);
    // Only an exactly zero length takes the fallback; any tiny nonzero length is divided out.
    if (len == 0.0f) {
        platform::message("Failed normal in squishy_normaler\n");
        n = {1.0f, 0.0f, 0.0f};
    } else {
        n = divided(n, len);
    }

    // Orient away from the axis of the point's own cross-section (the local z axis), so that the
    // normal points outward wherever the semi-axes are positive, whatever their size.
    Vector point;
    squishy_point(obj, u, v, point);
    const Vector outward{point.x, point.y, 0.0f};
    if (dot(n, outward) < 0.0f)
        n = {-n.x, -n.y, -n.z};
    out = n;
}

void sectors_point(const SceneObject& obj, float u, float v, Vector& out)
{
    const float radius = obj.sectors().sector_length;
    const float phi = turn(v);
    // u scales the radius: u = 0.5 with sector_length 10 lands 5 from the centre, at angle 2 pi v.
    out =
        floats(static_cast<double>(u) * radius * dcos(phi), static_cast<double>(u) * radius * dsin(phi), 0.0);
}

void sectors_normal(const SceneObject&, float, float, Vector& out) { out = {0.0f, 0.0f, 1.0f}; }

void polygon_point(const SceneObject&, float, float, Vector&) {}

void polygon_surface_normal(const SceneObject&, float, float, Vector& out) { out = {1.0f, 0.0f, 0.0f}; }

namespace {

// The cubic Bernstein polynomials and their derivatives at t.
void bernstein(float t, float b[4])
{
    // At t = 0 the weights are (1, 0, 0, 0) and at t = 1 they are (0, 0, 0, 1), so the patch meets
    // its corner control points; t = 0.5 gives (0.125, 0.375, 0.375, 0.125).
    const float s = 1.0f - t;
    b[0] = s * s * s;
    b[1] = 3.0f * t * s * s;
    b[2] = 3.0f * t * t * s;
    b[3] = t * t * t;
}

void bernstein_slope(float t, float b[4])
{
    const float s = 1.0f - t;
    // These are the derivatives of the weights above and always sum to zero; t = 0 gives (-3, 3,
    // 0, 0).
    b[0] = -3.0f * s * s;
    b[1] = 3.0f * s * s - 6.0f * t * s;
    b[2] = 6.0f * t * s - 3.0f * t * t;
    b[3] = 3.0f * t * t;
}

// Sum over the net of weight_u[i] * weight_v[j] * P[i][j], the sixteen weights formed first.
Vector weighted_net(const BezierData& patch, const float weight_u[4], const float weight_v[4])
{
    // weights[4 i + j] lines up with control_points[k], so control point k is row k / 4 (paired
    // with u) and column k % 4 (paired with v).
    float weights[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            weights[4 * i + j] = weight_u[i] * weight_v[j];
    Vector sum{0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 16; ++k) {
        const Vector& p = patch.control_points[static_cast<size_t>(k)];
        sum.x += weights[k] * p.x;
        sum.y += weights[k] * p.y;
        sum.z += weights[k] * p.z;
    }
    return sum;
}

} // namespace

void bezier_point(const SceneObject& obj, float u, float v, Vector& out)
{
    float bu[4];
    float bv[4];
    bernstein(u, bu);
    bernstein(v, bv);
    out = weighted_net(obj.bezier(), bu, bv);
}

void bezier_normal(const SceneObject& obj, float u, float v, Vector& out)
{
    float bu[4];
    float bv[4];
    float su[4];
    float sv[4];
    bernstein(u, bu);
    bernstein(v, bv);
    bernstein_slope(u, su);
    bernstein_slope(v, sv);
    // Each partial differentiates in one direction only: the u slope with v's plain weights, and
    // the reverse. The order d_u x d_v decides which side the normal faces.
    const Vector d_u = weighted_net(obj.bezier(), su, bv);
    const Vector d_v = weighted_net(obj.bezier(), bu, sv);
    const Vector n = cross(d_u, d_v);
    const float len = view::length(n);
    // Because the slope weights sum to zero, a net whose sixteen points coincide gives zero
    // partials and lands here.
    if (std::fabs(len) < view::TOLERANCE) {
        out = {1.0f, 0.0f, 0.0f};
        return;
    }
    out = divided(n, len);
}

} // namespace sw::objects
