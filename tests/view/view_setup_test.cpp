/*
 * Tests setup_view, which builds a ViewState's forward matrix from a Camera so that dividing by w
 * gives pixel offsets from the screen centre, and determine_reference_angles. The default camera
 * sits 10 units from the origin on a 640 by 480 view, where a unit at the look-at point spans 64
 * pixels across and 48 up. The look-at point has w = 1 and the eye has w = 0. A camera that is
 * degenerate or not finite is refused with a message and leaves the earlier transformation and
 * view size in place. determine_reference_angles gives angles that rebuild a direction and up pair
 * when the standard axes are turned about z, then x, then y.
 */
#include "view/view_setup.h"

#include "support/test_support.h"
#include "view/transformation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace sw::view {
namespace {

struct ScreenPoint {
    // The screen y axis points up, opposite to the usual row order of raster images.
    float x; // X / W, pixels right of the centre
    float y; // Y / W, pixels above the centre
    // The raw w is kept because it is 0 at the eye and grows with depth, and the tests check both.
    float w;
};

ScreenPoint project(const ViewState& view, const Vector& p)
{
    float x, y, z, w;
    transform_homogeneous(p.x, p.y, p.z, 1.0f, view.transformation.forward, x, y, z, w);
    // The eye itself (w = 0) has no place on the screen; only its w is of use.
    if (w == 0.0f)
        return {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(), w};
    return {x / w, y / w, w};
}

// The rest is left to Camera's defaults. The refusal messages below show those defaults as
// distance 10, field of view 0.46365 and aspect ratio 1.
Camera default_camera()
{
    Camera c;
    c.eye = {0.0f, 0.0f, -10.0f};
    c.up = {0.0f, 1.0f, 0.0f};
    c.look_at = {0.0f, 0.0f, 0.0f};
    return c;
}

TEST(SetupViewTest, DefaultCameraOn640By480)
{
    test::MessageCapture capture;
    ViewState view;
    ASSERT_TRUE(setup_view(view, default_camera()));
    // The view size is taken from the ViewState's own screen size, since the camera sets none.
    EXPECT_EQ(view.view_width, 640);
    EXPECT_EQ(view.view_height, 480);

    const ScreenPoint origin = project(view, {0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(origin.x, 0.0f, 1e-5);
    EXPECT_NEAR(origin.y, 0.0f, 1e-5);
    EXPECT_NEAR(origin.w, 1.0f, 1e-6);
    const ScreenPoint corner = project(view, {1.0f, 1.0f, 0.0f});
    // Half the height, 240 pixels, spans 5 units, which is 48 per unit. With aspect ratio 1, half
    // the width, 320 pixels, spans the same 5 units, which is 64 per unit.
    EXPECT_NEAR(corner.x, 64.0f, 1e-3);
    EXPECT_NEAR(corner.y, 48.0f, 1e-3);
    // w grows as 1 + z/10 along the line of sight, so a point twice as far from the eye is drawn
    // half as large.
    EXPECT_NEAR(project(view, {0.0f, 0.0f, 10.0f}).w, 2.0f, 1e-6);
    // The top edge: height dist * tan(fov) = 5 in the plane of the look-at point.
    EXPECT_NEAR(project(view, {0.0f, 5.0f, 0.0f}).y, 240.0f, 1e-2);
    // A valid camera prints nothing.
    EXPECT_EQ(capture.text(), "");
}

TEST(SetupViewTest, AspectRatioWidensTheSideEdge)
{
    Camera camera = default_camera();
    camera.aspect_ratio = 2.0f;
    ViewState view;
    ASSERT_TRUE(setup_view(view, camera));
    // a * d * tan(f) = 10 to the side reaches the side edge.
    EXPECT_NEAR(project(view, {10.0f, 0.0f, 0.0f}).x, 320.0f, 1e-2);
    EXPECT_NEAR(project(view, {0.0f, 5.0f, 0.0f}).y, 240.0f, 1e-2);
}

TEST(SetupViewTest, EyeDirectlyAbove)
{
    Camera camera = default_camera();
    camera.eye = {0.0f, 10.0f, 0.0f};
    camera.up = {0.0f, 0.0f, 1.0f};
    ViewState view;
    ASSERT_TRUE(setup_view(view, camera));
    const ScreenPoint centre = project(view, {0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(centre.x, 0.0f, 1e-4);
    EXPECT_NEAR(centre.y, 0.0f, 1e-4);
    EXPECT_NEAR(centre.w, 1.0f, 1e-5);
    // Looking down -y with +z up, world +x is to the right as in the default view.
    const ScreenPoint along_up = project(view, {0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(along_up.x, 0.0f, 1e-3);
    EXPECT_NEAR(along_up.y, 48.0f, 1e-3);
    const ScreenPoint along_x = project(view, {1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(along_x.x, 64.0f, 1e-3);
    EXPECT_NEAR(along_x.y, 0.0f, 1e-3);
    EXPECT_NEAR(project(view, {0.0f, 10.0f, 0.0f}).w, 0.0f, 1e-5); // the eye
}

TEST(SetupViewTest, UpAlongXPointsWorldXUp)
{
    Camera camera = default_camera();
    // With up along world x, world +x appears up the screen and world +y lies to the left.
    camera.up = {1.0f, 0.0f, 0.0f};
    ViewState view;
    ASSERT_TRUE(setup_view(view, camera));
    const ScreenPoint p = project(view, {1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(p.x, 0.0f, 1e-3);
    EXPECT_NEAR(p.y, 48.0f, 1e-3);
    const ScreenPoint q = project(view, {0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(q.x, -64.0f, 1e-3);
    EXPECT_NEAR(q.y, 0.0f, 1e-3);
}

TEST(SetupViewTest, EyeBehindTheLookAtPointTurnsHalfWay)
{
    Camera camera = default_camera();
    camera.eye = {0.0f, 0.0f, 10.0f}; // looking along -z
    ViewState view;
    ASSERT_TRUE(setup_view(view, camera));
    // The eye is now at z = 10, and its w must be 0.
    EXPECT_NEAR(project(view, {0.0f, 0.0f, 10.0f}).w, 0.0f, 1e-5);
    const ScreenPoint p = project(view, {1.0f, 1.0f, 0.0f});
    EXPECT_NEAR(p.x, -64.0f, 1e-3); // world +x now on the left
    EXPECT_NEAR(p.y, 48.0f, 1e-3);
}

// Any camera in general position: the look-at point sits at the centre, the eye at W = 0,
// the up vector's part across the line of sight points up, and up x forward points right.
TEST(SetupViewTest, RandomCamerasLookWhereTheyShould)
{
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> coord(-30.0f, 30.0f);
    for (int trial = 0; trial < 200; ++trial) {
        Camera camera;
        camera.eye = {coord(rng), coord(rng), coord(rng)};
        camera.look_at = {coord(rng), coord(rng), coord(rng)};
        camera.up = {coord(rng), coord(rng), coord(rng)};
        camera.dist = 10.0f;
        // The test builds its own expected frame. It skips cameras whose line of sight, or whose
        // up part across it, is shorter than 1, where the directions would be poorly defined.
        Vector forward = camera.look_at - camera.eye;
        if (length(forward) < 1.0f)
            continue;
        forward = (1.0f / length(forward)) * forward;
        Vector up_across = camera.up - dot(camera.up, forward) * forward;
        if (length(up_across) < 1.0f)
            continue;
        up_across = (1.0f / length(up_across)) * up_across;
        // This is the right vector, up × forward, as described in the comment above the test.
        const Vector right = cross(up_across, forward);

        ViewState view;
        ASSERT_TRUE(setup_view(view, camera));
        const ScreenPoint centre = project(view, camera.look_at);
        EXPECT_NEAR(centre.x, 0.0f, 1e-2) << trial;
        EXPECT_NEAR(centre.y, 0.0f, 1e-2) << trial;
        EXPECT_NEAR(project(view, camera.eye).w, 0.0f, 1e-3) << trial;

        const float distance = length(camera.look_at - camera.eye);
        const float scale = 48.0f * 10.0f / distance; // pixels per unit at the look-at point
        const ScreenPoint above = project(view, camera.look_at + up_across);
        EXPECT_NEAR(above.x, 0.0f, 2e-2 * scale) << trial;
        // The tolerance is 2% of the pixel scale, so it grows and shrinks with the camera's
        // distance.
        EXPECT_NEAR(above.y, scale, 2e-2 * scale) << trial;
        const ScreenPoint beside = project(view, camera.look_at + right);
        // Sideways, the scale is 64 rather than 48 pixels per unit at distance 10, since the
        // aspect ratio is 1 on a 640 by 480 view.
        EXPECT_NEAR(beside.x, 64.0f * 10.0f / distance, 2e-2 * scale) << trial;
        EXPECT_NEAR(beside.y, 0.0f, 2e-2 * scale) << trial;
    }
}

TEST(SetupViewTest, DegenerateCamerasKeepThePreviousView)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Camera camera;
        const char* message;
    };
    // Applies one change to the default camera, so each case differs from a valid camera in a
    // single field.
    auto with = [](auto change) {
        Camera c = default_camera();
        change(c);
        return c;
    };
    const Case cases[] = {
        {"eye on look-at", with([](Camera& c) {
             c.eye = c.look_at = {1.0f, 2.0f, 3.0f};
         }),
         "Eye position is same as point of interest\n"},
        {"zero distance", with([](Camera& c) { c.dist = 0.0f; }),
         "Bad view: distance 0, field of view 0.46365, aspect ratio 1\n"},
        {"zero aspect", with([](Camera& c) { c.aspect_ratio = 0.0f; }),
         "Bad view: distance 10, field of view 0.46365, aspect ratio 0\n"},
        {"zero field of view", with([](Camera& c) { c.field_of_view = 0.0f; }),
         "Bad view: distance 10, field of view 0, aspect ratio 1\n"},
        {"infinite distance", with([](Camera& c) { c.dist = inf; }),
         "Bad view: distance inf, field of view 0.46365, aspect ratio 1\n"},
        {"NaN field of view", with([](Camera& c) { c.field_of_view = nan; }),
         "Bad view: distance 10, field of view nan, aspect ratio 1\n"},
        {"NaN eye", with([](Camera& c) { c.eye.y = nan; }),
         "Bad view: eye, up vector or point of interest is not a finite number\n"},
        {"infinite up", with([](Camera& c) { c.up.x = inf; }),
         "Bad view: eye, up vector or point of interest is not a finite number\n"},
        // Each value is finite and non-zero, but the scale overflows.
        {"overflowing scale", with([](Camera& c) {
             c.dist = 1e-30f;
             c.field_of_view = 1e-20f;
         }),
         "Bad view: distance 1e-30, field of view 1e-20, aspect ratio 1\n"},
    };
    for (const Case& c : cases) {
        ViewState view;
        Camera earlier = default_camera();
        earlier.eye = {3.0f, 4.0f, -5.0f};
        // A different valid view is set up first, so the refused call's output can be compared
        // against it.
        ASSERT_TRUE(setup_view(view, earlier));
        const ViewState before = view;
        view.screen_width = 800; // a new size is not taken either
        view.screen_height = 600;

        test::MessageCapture capture;
        EXPECT_FALSE(setup_view(view, c.camera)) << c.name;
        EXPECT_EQ(capture.text(), c.message) << c.name;
        // The comparison is bitwise, so the matrices must be exactly the earlier ones.
        EXPECT_EQ(std::memcmp(&view.transformation, &before.transformation, sizeof(Transformation)), 0)
            << c.name;
        // The view size must stay 640 by 480, because the 800 by 600 screen set above is not taken
        // on refusal.
        EXPECT_EQ(view.view_width, 640) << c.name;
        EXPECT_EQ(view.view_height, 480) << c.name;
    }
}

TEST(SetupViewTest, ZeroScreenIsRefused)
{
    test::MessageCapture capture;
    ViewState view;
    // The message prints the screen width and then the height.
    view.screen_height = 0;
    EXPECT_FALSE(setup_view(view, default_camera()));
    EXPECT_EQ(capture.text(), "Bad view: screen 640 x 0\n");
}

TEST(ReferenceAnglesTest, StandardFrames)
{
    const float half = static_cast<float>(PI / 2);
    struct Case {
        Vector direction;
        Vector up;
        Vector expected;
    };
    // Each case gives a direction and up pair with its expected x, y and z angles in radians. The
    // standard frame, z forward and y up, gives all zeros. Facing x gives a y angle of π/2. Facing
    // y with up -z gives an x angle of -π/2. Up along x gives a z angle of -π/2. Facing -z gives a
    // y angle of -π.
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, half, 0.0f}},
        {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {-half, 0.0f, 0.0f}},
        {{0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -half}},
        {{0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, -static_cast<float>(PI), 0.0f}},
    };
    for (const Case& c : cases) {
        test::MessageCapture capture;
        const Vector axes[2] = {c.direction, c.up};
        Vector angles;
        determine_reference_angles(axes, angles);
        EXPECT_NEAR(angles.x, c.expected.x, 1e-6);
        EXPECT_NEAR(angles.y, c.expected.y, 1e-6);
        EXPECT_NEAR(angles.z, c.expected.z, 1e-6);
        EXPECT_EQ(capture.text(), "");
    }
}

TEST(ReferenceAnglesTest, UpAlongDirectionIsReported)
{
    test::MessageCapture capture;
    const Vector axes[2] = {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}};
    // The angles start at 9, so the test can show that all three are set to 0 after the message.
    Vector angles{9.0f, 9.0f, 9.0f};
    determine_reference_angles(axes, angles);
    EXPECT_EQ(capture.text(), "Bad length in determine_reference_angles\n");
    EXPECT_EQ(angles.z, 0.0f);
    EXPECT_EQ(angles.x, 0.0f);
    EXPECT_EQ(angles.y, 0.0f);
}

TEST(ReferenceAnglesTest, RoundingResidueOfAParallelPairPassesTheExactTest)
{
    // The turned up vector keeps a residue of order 1e-8 in y, so no message is printed and
    // some angle comes out of it.
    test::MessageCapture capture;
    const Vector axes[2] = {{0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    Vector angles;
    determine_reference_angles(axes, angles);
    EXPECT_EQ(capture.text(), "");
    EXPECT_TRUE(std::isfinite(angles.z));
    // The x angle still comes out as -π/2 for a direction along +y.
    EXPECT_NEAR(angles.x, -PI / 2, 1e-6);
}

// Each rotate_vectors call turns about one axis, because rotate_vectors itself applies x, then y,
// then z, while these angles are rebuilt in the order z, x, y.
Vector turned(Vector p, const Vector& angles)
{
    rotate_vectors({0.0f, 0.0f, angles.z}, 1, &p, &p);
    rotate_vectors({angles.x, 0.0f, 0.0f}, 1, &p, &p);
    rotate_vectors({0.0f, angles.y, 0.0f}, 1, &p, &p);
    return p;
}

// Turning the standard frame about z, then x, then y by the angles gives back the frame.
TEST(ReferenceAnglesTest, AnglesRebuildRandomFrames)
{
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> coord(-1.0f, 1.0f);
    for (int trial = 0; trial < 500; ++trial) {
        Vector direction{coord(rng), coord(rng), coord(rng)};
        Vector up{coord(rng), coord(rng), coord(rng)};
        // Skips direction and up pairs too short to normalize reliably.
        if (length(direction) < 0.1f)
            continue;
        direction = (1.0f / length(direction)) * direction;
        up = up - dot(up, direction) * direction;
        if (length(up) < 0.1f)
            continue;
        up = (1.0f / length(up)) * up;
        // Not orthogonal as given: only the part of up across direction counts.
        const Vector given_up = 2.5f * up + 0.7f * direction;

        const Vector axes[2] = {direction, given_up};
        Vector angles;
        determine_reference_angles(axes, angles);
        // The angles come from float arc-cosines, which lose about half their digits near
        // +-1 (a direction or up close to an axis).
        constexpr double tolerance = 5e-4;
        // The turned z axis must match the direction, and the turned y axis must match the part of
        // up across the direction, not the scaled given_up.
        const Vector z = turned({0.0f, 0.0f, 1.0f}, angles);
        const Vector y = turned({0.0f, 1.0f, 0.0f}, angles);
        EXPECT_NEAR(z.x, direction.x, tolerance) << trial;
        EXPECT_NEAR(z.y, direction.y, tolerance) << trial;
        EXPECT_NEAR(z.z, direction.z, tolerance) << trial;
        EXPECT_NEAR(y.x, up.x, tolerance) << trial;
        EXPECT_NEAR(y.y, up.y, tolerance) << trial;
        EXPECT_NEAR(y.z, up.z, tolerance) << trial;
    }
}

} // namespace
} // namespace sw::view
