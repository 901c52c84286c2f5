/*
 * Tests drive a headless App through dispatch_key and redraw and check what each key changes: the
 * viewpoint's or the current object's frame, the view transformation, the object list with its
 * current object, or pixels on the screen. run_key builds a fresh App for each key, with a torus
 * current, takes Frame snapshots of the viewpoint and the object around one key, and names the
 * first change it finds. The other tests press keys in sequence on one App, so its state carries
 * over between keys.
 */
#include "objects/transforms.h"
#include "shell/app_fixture.h"
#include "shell/commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace sw::shell {
namespace {

using objects::SceneObject;
using test::add_current_object;
using test::AppFixture;

// Exact comparison on purpose: any change at all counts as a move or a turn.
bool same(const view::Vector& a, const view::Vector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// What a motion key did: turned or moved the viewpoint, turned or moved the current object,
// or nothing.
enum class Effect { Nothing, ViewTurned, ViewMoved, ObjectTurned, ObjectMoved };

// A copy of an object's position and axes, taken so later changes can be detected.
struct Frame {
    view::Vector location, direction, up, right;
    explicit Frame(const SceneObject& o)
        : location(o.location), direction(o.direction), up(o.up), right(o.right)
    {}
    bool turned_from(const Frame& f) const
    {
        return !same(direction, f.direction) || !same(up, f.up) || !same(right, f.right);
    }
};

// Each call starts a new App, so no key's effect carries into the next. Changes are checked in a
// fixed order (view turn, view move, object turn, object move), so a rotation that also moves the
// location is reported as a turn.
Effect run_key(uint16_t mode, char key)
{
    AppFixture f;
    SceneObject* obj = add_current_object(f.app, objects::OBJ_TORUS);
    obj->location = {1, 2, 3};
    f.app.state.edit_mode = mode;
    const Frame view_before(*f.app.state.viewpoint), object_before(*obj);
    // Every motion key asks for a redraw, even when it changes nothing.
    EXPECT_EQ(dispatch_key(f.app, key), CommandResult::Redraw);
    const Frame view_after(*f.app.state.viewpoint), object_after(*obj);
    if (view_after.turned_from(view_before))
        return Effect::ViewTurned;
    if (!same(view_after.location, view_before.location))
        return Effect::ViewMoved;
    if (object_after.turned_from(object_before))
        return Effect::ObjectTurned;
    if (!same(object_after.location, object_before.location))
        return Effect::ObjectMoved;
    return Effect::Nothing;
}

// In the rotate modes, f and b do nothing; in the translate modes, z and Z do nothing.
TEST(MotionKeys, EachModeActsOnItsTarget)
{
    const struct {
        uint16_t mode;
        const char* keys;
        Effect effect;
    } cases[] = {
        {MODE_ROTATE_VIEW, "udUDrlRLzZ", Effect::ViewTurned},
        {MODE_ROTATE_VIEW, "fbFB", Effect::Nothing},
        {MODE_ROTATE_OBJECT_ORIGIN, "udUDrlRLzZ", Effect::ObjectTurned},
        {MODE_ROTATE_OBJECT_ORIGIN, "fbFB", Effect::Nothing},
        {MODE_ROTATE_OBJECT_CENTER, "udUDrlRLzZ", Effect::ObjectTurned},
        {MODE_TRANSLATE_VIEW, "udUDrlRLfbFB", Effect::ViewMoved},
        {MODE_TRANSLATE_VIEW, "zZ", Effect::Nothing},
        {MODE_TRANSLATE_OBJECT, "udUDrlRLfbFB", Effect::ObjectMoved},
        {MODE_TRANSLATE_OBJECT, "zZ", Effect::Nothing},
    };
    for (const auto& c : cases)
        for (const char* k = c.keys; *k; ++k)
            EXPECT_EQ(run_key(c.mode, *k), c.effect) << "mode " << c.mode << " key " << *k;
}

TEST(MotionKeys, AnglesAndOffsets)
{
    // 'u' in the start mode turns the current object by -5 degrees about x, passed as 355.
    AppFixture f;
    SceneObject* obj = add_current_object(f.app, objects::OBJ_TORUS);
    obj->location = {0, 1, 0};
    // The expected result comes from rotating a copy of the object's frame with the same transform
    // routine and a scratch view.
    SceneObject expected = SceneObject{};
    expected.direction = obj->direction;
    expected.up = obj->up;
    expected.right = obj->right;
    expected.location = obj->location;
    view::ViewState scratch;
    const view::Vector angles{view::degrees_to_radians(355.0f), 0, 0};
    objects::rotate_about_origin(expected, angles, scratch);
    dispatch_key(f.app, 'u');
    EXPECT_TRUE(same(obj->direction, expected.direction));
    EXPECT_TRUE(same(obj->location, expected.location));

    // Translations have the same sign for the view and the object.
    f.app.state.edit_mode = MODE_TRANSLATE_OBJECT;
    obj->location = {0, 0, 0};
    // Traced from (0,0,0): r adds 1 to x, U adds 5 to y and B subtracts 5 from z, giving (1,5,-5).
    // The viewpoint starts at z -10, so the same keys take it to (1,5,-15).
    for (char key : {'U', 'r', 'B'})
        dispatch_key(f.app, key);
    EXPECT_TRUE(same(obj->location, {1, 5, -5}));
    f.app.state.edit_mode = MODE_TRANSLATE_VIEW;
    for (char key : {'U', 'r', 'B'})
        dispatch_key(f.app, key);
    EXPECT_TRUE(same(f.app.state.viewpoint->location, {1, 5, -15}));
}

TEST(MotionKeys, ViewTranslationRebuildsTheViewAtOnce)
{
    AppFixture f;
    f.app.state.edit_mode = MODE_TRANSLATE_VIEW;
    const view::Matrix before = f.app.view.transformation.forward;
    // The forward matrix must change within dispatch_key itself, before any redraw.
    EXPECT_EQ(dispatch_key(f.app, 'f'), CommandResult::Redraw);
    EXPECT_NE(std::memcmp(&before, &f.app.view.transformation.forward, sizeof before), 0);
    // The view is the one the moved viewpoint gives.
    view::ViewState rebuilt = f.app.view;
    // The transformation is cleared so the comparison cannot pass on the old matrix.
    rebuilt.transformation = {};
    ASSERT_TRUE(objects::setup_view(rebuilt, *f.app.state.viewpoint));
    EXPECT_EQ(std::memcmp(&rebuilt.transformation.forward, &f.app.view.transformation.forward, sizeof before),
              0);
}

// With no current object, the object modes, Tab and 'x' all still return Redraw and leave the
// current object null.
TEST(MotionKeys, ObjectModesWithoutAnObjectDoNothing)
{
    AppFixture f;
    for (uint16_t mode : {MODE_ROTATE_OBJECT_ORIGIN, MODE_ROTATE_OBJECT_CENTER, MODE_TRANSLATE_OBJECT}) {
        f.app.state.edit_mode = mode;
        for (char key : std::string("udUDrlRLzZfbFB"))
            EXPECT_EQ(dispatch_key(f.app, key), CommandResult::Redraw);
    }
    EXPECT_EQ(dispatch_key(f.app, '\t'), CommandResult::Redraw);
    EXPECT_EQ(dispatch_key(f.app, 'x'), CommandResult::Redraw);
    EXPECT_EQ(f.app.state.current_object, nullptr);
}

TEST(ObjectKeys, TabCyclesAndDeleteChoosesTheSuccessor)
{
    AppFixture f;
    SceneObject* c = add_current_object(f.app, objects::OBJ_PLANE);
    SceneObject* b = add_current_object(f.app, objects::OBJ_TORUS);
    SceneObject* a = add_current_object(f.app, objects::OBJ_CONE); // list a, b, c
    ProgramState& s = f.app.state;
    EXPECT_EQ(s.current_object, a);
    // Tab moves to the next object and wraps from the tail back to the head.
    const SceneObject* order[] = {b, c, a, b};
    for (const SceneObject* expected : order) {
        EXPECT_EQ(dispatch_key(f.app, '\t'), CommandResult::Redraw);
        EXPECT_EQ(s.current_object, expected);
    }
    // After the loop b is current, and 'n' moves to c, the tail.
    dispatch_key(f.app, 'n');
    EXPECT_EQ(s.current_object, c);
    // Deleting the last object makes the head current; any other, its successor.
    EXPECT_EQ(dispatch_key(f.app, 'x'), CommandResult::Redraw);
    EXPECT_EQ(s.current_object, a);
    EXPECT_EQ(s.object_list.size(), 2);
    dispatch_key(f.app, 'x');
    EXPECT_EQ(s.current_object, b);
    dispatch_key(f.app, 'x');
    EXPECT_EQ(s.current_object, nullptr);
    EXPECT_TRUE(s.object_list.empty());

    // One object: Tab keeps it.
    SceneObject* only = add_current_object(f.app, objects::OBJ_TORUS);
    dispatch_key(f.app, '\t');
    EXPECT_EQ(s.current_object, only);
}

// Both patches share the factory's net. Deleting the head patch leaves the first one current,
// still on that net, with its first point unchanged at -1.5.
TEST(ObjectKeys, DeletingAFactoryPatchKeepsTheSharedNet)
{
    AppFixture f;
    SceneObject* first = add_current_object(f.app, objects::OBJ_BEZIER);
    add_current_object(f.app, objects::OBJ_BEZIER);
    const objects::BezierData* shared = &first->bezier();
    dispatch_key(f.app, 'x');
    EXPECT_EQ(&f.app.state.current_object->bezier(), shared);
    EXPECT_EQ(shared->control_points[0].x, -1.5f);
}

TEST(ViewKeys, EscapeResetsTheViewKeepingTheAspectRatio)
{
    AppFixture f;
    SceneObject& vp = *f.app.state.viewpoint;
    const view::Matrix initial = f.app.view.transformation.forward;
    f.app.state.edit_mode = MODE_ROTATE_VIEW;
    dispatch_key(f.app, 'R');
    vp.viewpoint_data().dist = 20;
    vp.viewpoint_data().aspect_ratio = 2;
    // Escape restores the location, direction, dist and field of view, but keeps the aspect ratio
    // of 2.
    EXPECT_EQ(dispatch_key(f.app, 27), CommandResult::Redraw); // the reset view shows at once
    EXPECT_EQ(vp.location.z, -10.0f);
    EXPECT_EQ(vp.direction.z, 1.0f);
    EXPECT_EQ(vp.viewpoint_data().dist, 10.0f);
    EXPECT_EQ(vp.viewpoint_data().field_of_view, static_cast<float>(std::atan(0.5)));
    EXPECT_EQ(vp.viewpoint_data().aspect_ratio, 2.0f);
    // With the aspect ratio and field of view set back, the rebuilt view must match the initial
    // matrix to within 1e-3.
    vp.viewpoint_data().aspect_ratio = 640.0f / 480.0f;
    vp.viewpoint_data().field_of_view = 0.46365f;
    objects::setup_view(f.app.view, vp);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(f.app.view.transformation.forward.m[r][c], initial.m[r][c], 1e-3f);
}

TEST(Redraw, ShowAllDrawsEveryObjectWithTheOthersInRed)
{
    AppFixture f;
    SceneObject* left = add_current_object(f.app, objects::OBJ_ELLIPSOID);
    left->location = {-3, 0, 0};
    SceneObject* right = add_current_object(f.app, objects::OBJ_ELLIPSOID);
    right->location = {3, 0, 0};
    redraw(f.app);
    // The screen center is (319,239), and an object at x 3 appears 144 pixels to its right. Before
    // 'A', only the current object is drawn.
    EXPECT_EQ(f.app.screen.get_pixel(319 + 144, 239 - 48), 255); // the current one's pole (x scale 48)
    EXPECT_EQ(f.app.screen.get_pixel(319 - 144, 239 - 48), 0);   // the other is not drawn
    dispatch_key(f.app, 'A');
    redraw(f.app);
    EXPECT_EQ(f.app.screen.get_pixel(319 + 144, 239 - 48), 255);
    // After 'A', the other object is drawn too, with value 224, while the current one stays at
    // 255.
    EXPECT_EQ(f.app.screen.get_pixel(319 - 144, 239 - 48), 224);
}

} // namespace
} // namespace sw::shell
