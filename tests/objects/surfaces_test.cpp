/*
 * Checks each surface kind's point and normal functions directly, on objects built by hand instead
 * of by the factory. Chosen (u, v) values at poles, apexes, rims and corners are traced to exact
 * positions and normals. Degenerate shapes are checked for the fixed fallback normal (1, 0, 0),
 * and for whether they print a message. A grid sweep then compares each normal with tangents taken
 * by central differences of the point function, and with a per-kind outer side. MessageCapture
 * collects whatever the functions print, so each test can require silence or one exact message.
 */
#include "objects/surfaces.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace sw::objects {
namespace {

using SurfaceFn = void (*)(const SceneObject&, float, float, Vector&);

// A 4 x 4 control net stored row by row, so entry 4 i + j is row i, column j; the corners are
// entries 0, 3, 12 and 15.
const std::array<Vector, 16> DEFAULT_NET = {{
    {-1.5f, -1.0f, -1.5f},
    {-0.5f, -1.5f, -1.5f},
    {0.5f, 1.5f, -1.5f},
    {1.5f, 1.0f, -1.5f},
    {-1.5f, 0.5f, -0.5f},
    {-0.5f, 0.2f, -0.5f},
    {0.5f, -0.2f, -0.5f},
    {1.5f, -0.5f, -0.5f},
    {-1.5f, 0.5f, 0.5f},
    {-0.5f, 0.2f, 0.5f},
    {0.5f, -0.2f, 0.5f},
    {1.5f, -0.5f, 0.5f},
    {-1.5f, -1.0f, 1.5f},
    {-0.5f, -1.5f, 1.5f},
    {0.5f, 1.5f, 1.5f},
    {1.5f, 1.0f, 1.5f},
}};

// Builds an object of the given kind with a default-constructed record in extra, with two
// exceptions. The sector grid gets a length of 6. The patch gets a new shared record holding a
// copy of DEFAULT_NET, so a test that edits the net touches no other object. Kinds that fall to
// the default branch keep extra as SceneObject left it.
SceneObject object_of(ObjectKind kind)
{
    SceneObject obj;
    obj.kind = kind;
    switch (kind) {
    case OBJ_TORUS: obj.extra = TorusData{}; break;
    case OBJ_COIL: obj.extra = CoilData{}; break;
    case OBJ_SQUISHY: obj.extra = SquishyData{}; break;
    case OBJ_POLYGON: obj.extra = PolygonData{}; break;
    case OBJ_SECTORS: {
        auto grid = std::make_unique<SectorGrid>();
        grid->sector_length = 6.0f;
        obj.extra = std::move(grid);
        break;
    }
    case OBJ_BEZIER: {
        auto patch = std::make_shared<BezierData>();
        patch->control_points = DEFAULT_NET;
        obj.extra = patch;
        break;
    }
    default: break;
    }
    return obj;
}

struct SurfaceKind {
    const char* name;
    ObjectKind kind;
    SurfaceFn point;
    SurfaceFn normal;
};

// Pairs each kind with its point and normal functions and drives the grid sweep. A kind listed
// here that outward does not handle gets no side check.
const SurfaceKind SURFACE_KINDS[] = {
    {"ellipsoid", OBJ_ELLIPSOID, ellipsoid_point, ellipsoid_normal},
    {"hyperboloid", OBJ_HYPERBOLOID, hyperboloid_point, hyperboloid_normal},
    {"paraboloid", OBJ_PARABOLOID, paraboloid_point, paraboloid_normal},
    {"cone", OBJ_CONE, cone_point, cone_normal},
    {"hyperbolic paraboloid", OBJ_HYPERBOLIC_PARABOLOID, hyperbolic_paraboloid_point,
     hyperbolic_paraboloid_normal},
    {"plane", OBJ_PLANE, plane_point, plane_normal},
    {"torus", OBJ_TORUS, torus_point, torus_normal},
    {"coil", OBJ_COIL, coil_point, coil_normal},
    {"squishy", OBJ_SQUISHY, squishy_point, squishy_normaler},
    {"sectors", OBJ_SECTORS, sectors_point, sectors_normal},
    {"bezier", OBJ_BEZIER, bezier_point, bezier_normal},
};

// A linear search; a kind missing from SURFACE_KINDS throws instead of returning a wrong row.
const SurfaceKind& kind_named(ObjectKind kind)
{
    for (const SurfaceKind& k : SURFACE_KINDS)
        if (k.kind == kind)
            return k;
    throw std::logic_error("no such kind");
}

constexpr float R2 = 0.70710678f; // 1 / sqrt 2
// A sentinel far outside the range of any unit normal; when placed in normal.x, the normal check
// is skipped.
constexpr float NONE = 99.0f;     // no normal to check

struct EdgeCase {
    const char* what;
    ObjectKind kind;
    // u and v mean different things per kind. In the rows below, the ellipsoid and the hyperboloid
    // take u from one end to the other and v round the axis. The paraboloid and the cone take u
    // round the axis and v as the radius, so for them v = 0 is the apex for any u, and the cone's
    // normal is the same at heights 0.5 and 0.9.
    float u;
    float v;
    Vector point;
    Vector normal; // x == NONE: not checked
};

// Worked rows. The ellipsoid's pole gives the same point for any v, and u = 0.5, v = 0.25 is the
// equator a quarter turn round, (0, 1, 0). The hyperboloid at u = 0 has z = 1 and radius sqrt 2;
// its normal (x, y, -z) = (sqrt 2, 0, -1) over its length sqrt 3 is written here as (1, 0, -R2) /
// sqrt 1.5. The torus rows fit a tube of radius 0.3 round a centre circle of radius 0.7: the top
// is at 1 and the inside at 0.4. The sector rim at u = 1, v = 0.25 is sector_length 6 a quarter
// turn round.
const EdgeCase EDGE_CASES[] = {
    {"ellipsoid south pole", OBJ_ELLIPSOID, 0.0f, 0.0f, {0, 0, -1}, {0, 0, -1}},
    {"ellipsoid south pole", OBJ_ELLIPSOID, 0.0f, 0.37f, {0, 0, -1}, {0, 0, -1}},
    {"ellipsoid north pole", OBJ_ELLIPSOID, 1.0f, 0.81f, {0, 0, 1}, {0, 0, 1}},
    {"ellipsoid equator", OBJ_ELLIPSOID, 0.5f, 0.25f, {0, 1, 0}, {0, 1, 0}},
    {"hyperboloid waist", OBJ_HYPERBOLOID, 0.5f, 0.125f, {R2, R2, 0}, {R2, R2, 0}},
    {"hyperboloid top",
     OBJ_HYPERBOLOID,
     0.0f,
     0.0f,
     {std::sqrt(2.0f), 0, 1},
     {R2 * std::sqrt(2.0f) / std::sqrt(1.5f), 0, -R2 / std::sqrt(1.5f)}},
    {"paraboloid apex", OBJ_PARABOLOID, 0.3f, 0.0f, {0, 0, 0}, {0, 0, -1}},
    {"paraboloid rim", OBJ_PARABOLOID, 0.0f, 0.5f, {0.5f, 0, 0.25f}, {R2, 0, -R2}},
    {"cone apex", OBJ_CONE, 0.6f, 0.0f, {0, 0, 0}, {0, 0, -1}},
    {"cone side", OBJ_CONE, 0.125f, 0.5f, {0.5f * R2, 0.5f * R2, 0.5f}, {0.5f, 0.5f, -R2}},
    {"cone side, other height", OBJ_CONE, 0.125f, 0.9f, {0.9f * R2, 0.9f * R2, 0.9f}, {0.5f, 0.5f, -R2}},
    {"saddle middle", OBJ_HYPERBOLIC_PARABOLOID, 0.5f, 0.5f, {0.5f, 0, 0.25f}, {R2, 0, -R2}},
    {"saddle point", OBJ_HYPERBOLIC_PARABOLOID, 0.4f, 0.0f, {0, 0, 0}, {0, 0, -1}},
    {"plane", OBJ_PLANE, 0.3f, -0.7f, {0.3f, -0.7f, 0}, {0, 0, 1}},
    {"torus top", OBJ_TORUS, 0.0f, 0.25f, {0, 1, 0}, {0, 1, 0}},
    {"torus side", OBJ_TORUS, 0.25f, 0.0f, {0.3f, 0, 0.7f}, {1, 0, 0}},
    {"torus inside", OBJ_TORUS, 0.0f, 0.75f, {0, 0.4f, 0}, {0, -1, 0}},
    {"coil start", OBJ_COIL, 0.0f, 0.0f, {0.3f, 1, 0}, {R2, 0, -R2}},
    {"squishy bottom", OBJ_SQUISHY, 0.0f, 0.0f, {3, 0, 0}, {1, 0, 0}},
    // Oriented away from the cross-section's own axis, not the unit circle: outward, (1, 0, 0).
    {"squishy on the circle", OBJ_SQUISHY, 0.5f, 0.0f, {1, 0, static_cast<float>(view::PI)}, {1, 0, 0}},
    {"squishy on the circle, a quarter round",
     OBJ_SQUISHY,
     0.5f,
     0.25f,
     {0, 1, static_cast<float>(view::PI)},
     {0, 1, 0}},
    {"sector rim", OBJ_SECTORS, 1.0f, 0.25f, {0, 6, 0}, {0, 0, 1}},
    {"sector centre", OBJ_SECTORS, 0.0f, 0.6f, {0, 0, 0}, {0, 0, 1}},
    // Pu = 3 (P10 - P00) = (0, 4.5, 3), Pv = 3 (P01 - P00) = (3, -1.5, 0),
    // Pu x Pv = (4.5, 9, -13.5)
    {"bezier corner 00", OBJ_BEZIER, 0.0f, 0.0f, DEFAULT_NET[0], {0.26726124f, 0.53452248f, -0.80178373f}},
    {"bezier corner 03", OBJ_BEZIER, 0.0f, 1.0f, DEFAULT_NET[3], {NONE, 0, 0}},
    {"bezier corner 30", OBJ_BEZIER, 1.0f, 0.0f, DEFAULT_NET[12], {NONE, 0, 0}},
    {"bezier corner 33", OBJ_BEZIER, 1.0f, 1.0f, DEFAULT_NET[15], {NONE, 0, 0}},
};

TEST(SurfacesTest, EdgeCases)
{
    for (const EdgeCase& c : EDGE_CASES) {
        SCOPED_TRACE(c.what);
        // A fresh capture for each case, so the last check requires that this case alone prints
        // nothing.
        test::MessageCapture capture;
        const SurfaceKind& kind = kind_named(c.kind);
        const SceneObject obj = object_of(c.kind);
        Vector p;
        kind.point(obj, c.u, c.v, p);
        // Points and normals must match to within 1e-6.
        EXPECT_NEAR(p.x, c.point.x, 1e-6);
        EXPECT_NEAR(p.y, c.point.y, 1e-6);
        EXPECT_NEAR(p.z, c.point.z, 1e-6);
        if (c.normal.x != NONE) {
            Vector n;
            kind.normal(obj, c.u, c.v, n);
            EXPECT_NEAR(n.x, c.normal.x, 1e-6);
            EXPECT_NEAR(n.y, c.normal.y, 1e-6);
            EXPECT_NEAR(n.z, c.normal.z, 1e-6);
        }
        EXPECT_EQ(capture.text(), "");
    }
}

TEST(SurfacesTest, BezierCornersAreExactlyTheNetCorners)
{
    // Exact equality instead of a tolerance: at its corners the patch must reproduce the net
    // corners bit for bit, so any rounding picked up from the inner control points fails the test.
    const SceneObject obj = object_of(OBJ_BEZIER);
    const struct {
        float u, v;
        int index;
    } corners[] = {{0, 0, 0}, {0, 1, 3}, {1, 0, 12}, {1, 1, 15}};
    for (const auto& c : corners) {
        Vector p;
        bezier_point(obj, c.u, c.v, p);
        EXPECT_EQ(p.x, DEFAULT_NET[c.index].x);
        EXPECT_EQ(p.y, DEFAULT_NET[c.index].y);
        EXPECT_EQ(p.z, DEFAULT_NET[c.index].z);
    }
}

TEST(SurfacesTest, DegenerateBezierNormalFallsBack)
{
    SceneObject obj = object_of(OBJ_BEZIER);
    // With all sixteen control points equal, both tangents vanish and there is no cross product to
    // normalise, so the normal falls back to (1, 0, 0).
    obj.bezier().control_points.fill({1.0f, 2.0f, 3.0f}); // a patch collapsed to a point
    Vector n;
    bezier_normal(obj, 0.4f, 0.6f, n);
    EXPECT_EQ(n.x, 1.0f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_EQ(n.z, 0.0f);
}

TEST(SurfacesTest, PolygonHasNoSurface)
{
    const SceneObject obj = object_of(OBJ_POLYGON);
    Vector p{7.0f, 8.0f, 9.0f};
    // polygon_point writes nothing, so p keeps 7, 8, 9.
    polygon_point(obj, 0.5f, 0.5f, p);
    EXPECT_EQ(p.x, 7.0f);
    EXPECT_EQ(p.y, 8.0f);
    EXPECT_EQ(p.z, 9.0f);
    Vector n{7.0f, 8.0f, 9.0f};
    // polygon_surface_normal overwrites n with the same (1, 0, 0) fallback used by the degenerate
    // cases.
    polygon_surface_normal(obj, 0.5f, 0.5f, n);
    EXPECT_EQ(n.x, 1.0f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_EQ(n.z, 0.0f);
}

TEST(SurfacesTest, TorusWithoutADirectionIsReported)
{
    struct Case {
        const char* what;
        TorusData data;
        float v;
    };
    // With a = 0 the tube has no radius. v = 0.75 is the torus's inner side, where 0.3 - 0.3
    // leaves no distance from the axis.
    const Case cases[] = {
        {"no tube", {0.0f, 0.7f}, 0.3f}, {"tube through the axis", {0.3f, 0.3f}, 0.75f}, // k + a sin(phi) = 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject obj = object_of(OBJ_TORUS);
        obj.torus() = c.data;
        test::MessageCapture capture;
        Vector n;
        torus_normal(obj, 0.2f, c.v, n);
        // Unlike the silent fallbacks tested further down, these torus cases print this exact line
        // and still return (1, 0, 0).
        EXPECT_EQ(capture.text(), "Bad length in Torus Normaler\n");
        EXPECT_EQ(n.x, 1.0f);
        EXPECT_EQ(n.y, 0.0f);
        EXPECT_EQ(n.z, 0.0f);
    }
}

TEST(SurfacesTest, SquishyWithoutADirectionIsReportedThenOriented)
{
    SceneObject obj = object_of(OBJ_SQUISHY);
    obj.squishy() = {0.0f, 0.0f, 0.0f}; // every cross-section shrinks to its centre
    test::MessageCapture capture;
    Vector n;
    squishy_normaler(obj, 0.1f, 0.0f, n);
    // The squishy failure prints a different text from the torus one, so each kind's message is
    // checked word for word.
    EXPECT_EQ(capture.text(), "Failed normal in squishy_normaler\n");
    // The point lies on the axis, (Px, Py) = (0, 0): nothing to orient by, (1, 0, 0) is kept.
    EXPECT_EQ(n.x, 1.0f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_EQ(n.z, 0.0f);
}

// Cross-sections inside the unit circle, elongated or nearly round: the normal's x, y part
// points away from the local z axis everywhere (the unit-circle test turned it inward there).
TEST(SurfacesTest, SquishyNormalPointsAwayFromItsAxisWhateverTheSemiAxes)
{
    // The first shape has equal a and b. The others make them unequal, with some values below 1
    // and some above.
    const SquishyData shapes[] = {
        {2.0f, 2.0f, 1.0f}, {0.5f, 0.3f, 0.2f}, {0.2f, 1.5f, 0.1f}, {3.0f, 0.4f, 0.35f}};
    for (const SquishyData& shape : shapes) {
        SceneObject obj = object_of(OBJ_SQUISHY);
        obj.squishy() = shape;
        int inward = 0;
        // 41 x 41 samples, which include both ends of each range.
        for (int i = 0; i <= 40; ++i) {
            for (int j = 0; j <= 40; ++j) {
                const float u = static_cast<float>(i) / 40.0f;
                const float v = static_cast<float>(j) / 40.0f;
                Vector p, n;
                squishy_point(obj, u, v, p);
                squishy_normaler(obj, u, v, n);
                // Counts the samples whose normal has an x, y part pointing toward the z axis,
                // that is, where the dot product of that part with the point's own x, y part is
                // negative. A point on the axis gives 0 and is not counted.
                inward += n.x * p.x + n.y * p.y < 0.0f;
                EXPECT_NEAR(view::length(n), 1.0f, 1e-5f);
            }
        }
        EXPECT_EQ(inward, 0) << shape.a << " " << shape.b << " " << shape.c;
    }
}

// Normals whose length the formulas would divide by while it is zero.
TEST(SurfacesTest, ZeroLengthNormalsFallBackWithoutDividing)
{
    // One capture covers all four cases, so the last check requires every fallback here to be
    // silent.
    test::MessageCapture capture;
    Vector n;

    SceneObject coil = object_of(OBJ_COIL);
    coil.coil().a = 0.0f; // a bare helix: no tube
    // A helix with no tube gets the fallback (1, 0, 0).
    coil_normal(coil, 0.3f, 0.2f, n);
    EXPECT_EQ(n.x, 1.0f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_EQ(n.z, 0.0f);

    coil.coil() = {0.3f, 0.0f, 0.3f}; // no advance; the cross-section meets the axis
    coil_normal(coil, 0.3f, 0.75f, n);
    // Any finite unit vector passes here; the test does not fix which direction the coil picks.
    EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
    EXPECT_NEAR(view::length(n), 1.0f, 1e-6);

    const SceneObject saddle = object_of(OBJ_HYPERBOLIC_PARABOLOID);
    // At v = 0 the saddle gives (0, 0, -1) for this u as well, matching its saddle-point edge
    // case, instead of dividing by a zero length.
    hyperbolic_paraboloid_normal(saddle, 0.9f, 0.0f, n);
    EXPECT_EQ(n.x, 0.0f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_EQ(n.z, -1.0f);

    const SceneObject hyperboloid = object_of(OBJ_HYPERBOLOID);
    // u = 200 lies far outside the usual range; the normal still comes out as the fallback instead
    // of an infinity or a NaN.
    hyperboloid_normal(hyperboloid, 200.0f, 0.1f, n); // cosh overflows
    EXPECT_EQ(n.x, 1.0f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_EQ(n.z, 0.0f);

    EXPECT_EQ(capture.text(), "");
}

// Which way each kind's normal faces, as a direction at the point.
Vector outward(ObjectKind kind, float u, float v, const Vector& p)
{
    const float theta = static_cast<float>(u * view::TWO_PI);
    switch (kind) {
    case OBJ_ELLIPSOID: return p;
    case OBJ_HYPERBOLOID: return {p.x, p.y, 0.0f}; // away from the axis
    case OBJ_PARABOLOID:
    case OBJ_CONE:
    case OBJ_HYPERBOLIC_PARABOLOID: return {0.0f, 0.0f, -1.0f}; // the convex side, down
    case OBJ_PLANE:
    case OBJ_SECTORS: return {0.0f, 0.0f, 1.0f};
    case OBJ_TORUS: // away from the centre circle
        // The torus centre circle has radius 0.7 in the y, z plane, so p minus its centre point at
        // the same theta points out of the tube.
        return p - Vector{0.0f, 0.7f * std::cos(theta), 0.7f * std::sin(theta)};
    case OBJ_COIL: // away from the helix
        // The helix advances theta along x while turning through cos and sin in y and z;
        // subtracting it leaves the direction out of the coil's tube.
        return p - Vector{theta, std::cos(theta), std::sin(theta)};
    default: (void)v; return {0.0f, 0.0f, 0.0f}; // no stated side
    }
}

// Over a grid of (u, v): every normal has unit length, is perpendicular to both tangents
// (central differences of the point) and faces the kind's outer side.
TEST(SurfacesTest, NormalsAreUnitPerpendicularAndOutward)
{
    // h is the parameter step for the central differences. Tangents shorter than 1e-4 are treated
    // as missing.
    constexpr float h = 1e-3f;
    constexpr int steps = 24;
    for (const SurfaceKind& kind : SURFACE_KINDS) {
        SCOPED_TRACE(kind.name);
        const SceneObject obj = object_of(kind.kind);
        test::MessageCapture capture;
        int checked = 0;
        for (int i = 0; i <= steps; ++i) {
            for (int j = 0; j <= steps; ++j) {
                const float u = static_cast<float>(i) / steps;
                const float v = static_cast<float>(j) / steps;
                Vector p, n, u_plus, u_minus, v_plus, v_minus;
                kind.point(obj, u, v, p);
                kind.normal(obj, u, v, n);
                EXPECT_NEAR(view::length(n), 1.0f, 1e-5) << u << " " << v;

                kind.point(obj, u + h, v, u_plus);
                kind.point(obj, u - h, v, u_minus);
                kind.point(obj, u, v + h, v_plus);
                kind.point(obj, u, v - h, v_minus);
                // Each tangent spans 2h in one parameter. At the grid edges, u ± h and v ± h fall
                // just outside [0, 1], so the point functions are called slightly out of range
                // there.
                const Vector tangents[2] = {u_plus - u_minus, v_plus - v_minus};
                // Where the point does not move with one parameter (a pole, an apex) the
                // surface has no tangent plane to check against.
                if (view::length(tangents[0]) > 1e-4f && view::length(tangents[1]) > 1e-4f) {
                    for (const Vector& tangent : tangents) {
                        // This is the cosine between the unit normal and the tangent; the 2e-3
                        // tolerance allows for the error of differences in float.
                        const float cosine = view::dot(n, tangent) / view::length(tangent);
                        EXPECT_NEAR(cosine, 0.0f, 2e-3) << u << " " << v;
                        ++checked;
                    }
                }
                const Vector side = outward(kind.kind, u, v, p);
                // Zero side vectors come from kinds with no stated side; near-zero ones come from
                // points where the reference direction vanishes.
                if (view::length(side) > 1e-3f) {
                    EXPECT_GT(view::dot(n, side), 0.0f) << u << " " << v;
                }
            }
        }
        // A 25 x 25 grid allows at most 2 checks per point, 1250 in all. Requiring more than 576
        // stops a kind from passing by treating most of its grid as degenerate.
        EXPECT_GT(checked, steps * steps);
        EXPECT_EQ(capture.text(), "");
    }
}

} // namespace
} // namespace sw::objects
