// The surface geometry of each kind: the point at a parameter pair (u, v) and the unit normal
// there, both in the object's local coordinates (callers map them with to_world and
// normal_to_world). These fill the surface_point and surface_normal slots of the kinds'
// operation tables. Any (u, v) is evaluated; nothing checks it against the object's range.
//
// Angles of a full turn are the parameter times two pi, formed in double and rounded to float
// before sin, cos, sinh or cosh; every output component is a float.
#pragma once

#include "objects/scene_object.h"

namespace sw::objects {

// (two pi * u - pi) / 2 maps u = 0..1 to t = 1..-1 along the hyperboloid's axis: 2 asinh 1.
inline constexpr double HYPERBOLOID_SPAN = 1.76274717;
// Paraboloid, cone and torus: a normal shorter than this has no direction (an apex).
inline constexpr double NORMAL_FLOOR = 0.0001;

// Unit sphere; u is latitude from the south pole (u = 0) to the north pole, v longitude.
// The normal is the point itself.
void ellipsoid_point(const SceneObject& obj, float u, float v, Vector& out);
void ellipsoid_normal(const SceneObject& obj, float u, float v, Vector& out);

// x^2 + y^2 - z^2 = 1 from z = 1 (u = 0) to z = -1 (u = 1); the normal points away from the
// axis. A normal that cannot be formed (overflowing cosh) is (1, 0, 0).
void hyperboloid_point(const SceneObject& obj, float u, float v, Vector& out);
void hyperboloid_normal(const SceneObject& obj, float u, float v, Vector& out);

// z = x^2 + y^2; u the angle, v the radius. Normal away from the axis and down; (0, 0, -1)
// at the apex.
void paraboloid_point(const SceneObject& obj, float u, float v, Vector& out);
void paraboloid_normal(const SceneObject& obj, float u, float v, Vector& out);

// Half cone z = sqrt(x^2 + y^2); u the angle, v the height. Normal (cos, sin, -1) / sqrt 2;
// (0, 0, -1) at the apex.
void cone_point(const SceneObject& obj, float u, float v, Vector& out);
void cone_normal(const SceneObject& obj, float u, float v, Vector& out);

// Saddle z = x^2 - y^2, the part with x > |y|. At v = 0 every u meets the saddle point and
// the normal is (0, 0, -1), the limit from v > 0.
void hyperbolic_paraboloid_point(const SceneObject& obj, float u, float v, Vector& out);
void hyperbolic_paraboloid_normal(const SceneObject& obj, float u, float v, Vector& out);

// (u, v, 0); the normal is the local (0, 0, 1).
void plane_point(const SceneObject& obj, float u, float v, Vector& out);
void plane_normal(const SceneObject& obj, float u, float v, Vector& out);

// Torus about local x (TorusData). A normal shorter than NORMAL_FLOOR prints
// "Bad length in Torus Normaler\n" and is (1, 0, 0).
void torus_point(const SceneObject& obj, float u, float v, Vector& out);
void torus_normal(const SceneObject& obj, float u, float v, Vector& out);

// Tube around a helix about local x (CoilData); the normal points away from the tube's centre
// line. Where the tube has no surface direction (a = 0, or a cross-section through the
// axis with c = 0) the normal is (1, 0, 0); where the point sits on the centre line it is
// left unoriented.
void coil_point(const SceneObject& obj, float u, float v, Vector& out);
void coil_normal(const SceneObject& obj, float u, float v, Vector& out);

// Elliptic cross-sections of semi-axes a + c cos(theta), b + c cos(theta) stacked along z
// (SquishyData). A zero normal prints "Failed normal in squishy_normaler\n" and is (1, 0, 0)
// before it is oriented away from the unit circle at its height.
void squishy_point(const SceneObject& obj, float u, float v, Vector& out);
void squishy_normaler(const SceneObject& obj, float u, float v, Vector& out);

// Disk of radius sector_length in the plane z = 0; u the radius fraction, v the angle
// fraction. The normal is the local (0, 0, 1).
void sectors_point(const SceneObject& obj, float u, float v, Vector& out);
void sectors_normal(const SceneObject& obj, float u, float v, Vector& out);

// A polyline has no surface: the point is left as it was, the normal is (1, 0, 0).
// (polygon_normal is the plane of a Bezier piece, not this.)
void polygon_point(const SceneObject& obj, float u, float v, Vector& out);
void polygon_surface_normal(const SceneObject& obj, float u, float v, Vector& out);

// Bicubic Bezier patch over the 4x4 net (BezierData); row i goes with u, column j with v.
// A normal shorter than view::TOLERANCE is (1, 0, 0).
void bezier_point(const SceneObject& obj, float u, float v, Vector& out);
void bezier_normal(const SceneObject& obj, float u, float v, Vector& out);

} // namespace sw::objects
