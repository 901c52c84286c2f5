/*
 * Checks the rotation, translation and scaling slots of the operation tables. Objects come from
 * the factory and are moved through their ops slots. Their frame vectors and location are then
 * compared with hand-turned values. The viewpoint test also checks which of these calls rebuild
 * the view transformation that setup_view prepared.
 */
#include "objects/transforms.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace sw::objects {
namespace {

constexpr float half_pi = 1.57079633f;

void expect_near(const Vector& a, const Vector& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-6f);
    EXPECT_NEAR(a.y, b.y, 1e-6f);
    EXPECT_NEAR(a.z, b.z, 1e-6f);
}

TEST(Transforms, RotationsTurnTheFrameRightHanded)
{
    view::ViewState view;
    auto obj = new_scene_object(OBJ_TORUS);
    obj->location = {3, 4, 5};
    // A quarter turn about z. Direction (0, 1, 0) goes to (-1, 0, 0) and right (1, 0, 0) goes to
    // (0, 1, 0), which is the right-handed sense, while up along z is left alone.
    obj->ops->rotate_about_center(*obj, {0, 0, half_pi}, view);
    expect_near(obj->direction, {-1, 0, 0});
    expect_near(obj->up, {0, 0, 1});
    expect_near(obj->right, {0, 1, 0});
    EXPECT_EQ(obj->location.x, 3.0f); // the centre stays

    auto moved = new_scene_object(OBJ_PLANE);
    moved->location = {1, 0, 0};
    // About the origin, the location turns as well: (1, 0, 0) goes to (0, 1, 0).
    moved->ops->rotate_about_origin(*moved, {0, 0, half_pi}, view);
    expect_near(moved->location, {0, 1, 0});
    expect_near(moved->right, {0, 1, 0});
    // The shape data is never touched.
    EXPECT_EQ(moved->params->u_min, -1.0f);
}

// A vector as long as (3e38, 3e38, 3e38) has no turned form in floats: the whole turn is refused.
TEST(Transforms, ATurnThatWouldLeaveTheFloatRangeChangesNothing)
{
    constexpr float far = 3e38f;
    struct Case {
        const char* name;
        Vector location;
        Vector direction;
        bool about_origin;
        bool refused;
    };
    // Turning two equal components of 3e38 by 0.5 radians gives one component of 3e38 times (cos
    // 0.5 + sin 0.5), about 4.07e38, which is beyond the float maximum of about 3.4e38. A turn
    // about the centre leaves the location alone, so the second case goes ahead and prints
    // nothing.
    const Case cases[] = {
        {"far location about the origin", {far, far, far}, {0, 1, 0}, true, true},
        {"far location about the centre", {far, far, far}, {0, 1, 0}, false, false},
        {"long direction about the centre", {0, 0, 0}, {far, far, far}, false, true},
    };
    for (const Case& c : cases) {
        test::MessageCapture capture;
        view::ViewState view;
        auto obj = new_scene_object(OBJ_ELLIPSOID);
        obj->location = c.location;
        obj->direction = c.direction;
        const Vector before[4] = {obj->direction, obj->up, obj->right, obj->location};
        const Vector angles{0.5f, 0, 0};
        if (c.about_origin)
            obj->ops->rotate_about_origin(*obj, angles, view);
        else
            obj->ops->rotate_about_center(*obj, angles, view);
        const Vector after[4] = {obj->direction, obj->up, obj->right, obj->location};
        // memcmp over all four vectors: a refused turn leaves every one of them bit for bit as it
        // was, so nothing may be written before the turn is known to fit.
        EXPECT_EQ(std::memcmp(before, after, sizeof before) == 0, c.refused) << c.name;
        EXPECT_EQ(capture.text(),
                  c.refused ? "Turn refused: the object would leave the range of numbers\n" : "")
            << c.name;
    }
}

TEST(Transforms, TranslateAndScale)
{
    auto obj = new_scene_object(OBJ_CONE);
    obj->location = {0.5f, 2, -3};
    obj->ops->translate(*obj, {1, -5, 0});
    EXPECT_EQ(obj->location.x, 1.5f);
    EXPECT_EQ(obj->location.y, -3.0f);
    EXPECT_EQ(obj->location.z, -3.0f);
    obj->ops->scale_by(*obj, {2, 1, 1});
    EXPECT_EQ(obj->scale.x, 2.0f);
    EXPECT_EQ(obj->scale.y, 1.0f);
    EXPECT_EQ(obj->scale.z, 1.0f);
}

TEST(Transforms, ViewpointRotationRebuildsTheViewTranslationDoesNot)
{
    view::ViewState view;
    auto viewpoint = new_scene_object(OBJ_VIEWPOINT);
    ASSERT_TRUE(setup_view(view, *viewpoint));
    const view::Matrix before = view.transformation.forward;
    // Moving the viewpoint changes its location but leaves the bytes of the view matrix untouched;
    // only a rotation rebuilds the matrix.
    viewpoint->ops->translate(*viewpoint, {0, 0, -5});
    EXPECT_EQ(std::memcmp(&before, &view.transformation.forward, sizeof before), 0);
    viewpoint->ops->rotate_about_center(*viewpoint, {0, 0.2f, 0}, view);
    EXPECT_NE(std::memcmp(&before, &view.transformation.forward, sizeof before), 0);
    // Both rotate slots of the viewpoint turn it about the origin.
    EXPECT_NE(viewpoint->location.x, 0.0f);
    // Both slots hold the same function.
    EXPECT_EQ(viewpoint->ops->rotate_about_origin, viewpoint->ops->rotate_about_center);
}

} // namespace
} // namespace sw::objects
