// The mouse on the picture: a drag turns the view as the view-rotation keys do, the wheel moves
// the eye, a click picks the object nearest the pointer; and the key loop's events in order.
#include "objects/transforms.h"
#include "shell/app_fixture.h"
#include "shell/commands.h"
#include "shell/main_loop.h"
#include "shell/pointer_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>

namespace sw::shell {
namespace {

using objects::SceneObject;
using platform::InputEvent;
using test::AppFixture;

InputEvent drag(int dx, int dy, bool end = false)
{
    InputEvent e{end ? InputEvent::Type::DragEnd : InputEvent::Type::Drag};
    e.dx = dx;
    e.dy = dy;
    return e;
}

InputEvent wheel(int steps)
{
    InputEvent e{InputEvent::Type::Wheel};
    e.steps = steps;
    return e;
}

InputEvent click(int x, int y)
{
    InputEvent e{InputEvent::Type::Click};
    e.x = x;
    e.y = y;
    return e;
}

// The viewpoint's frame and the view, bit for bit.
bool same_view(const App& a, const App& b)
{
    const SceneObject& p = *a.state.viewpoint;
    const SceneObject& q = *b.state.viewpoint;
    const auto same = [](const view::Vector& u, const view::Vector& v) {
        return std::memcmp(&u, &v, sizeof u) == 0;
    };
    return same(p.location, q.location) && same(p.direction, q.direction) && same(p.up, q.up) &&
           same(p.right, q.right) &&
           std::memcmp(&a.view.transformation, &b.view.transformation, sizeof a.view.transformation) == 0;
}

float eye_distance(const App& app)
{
    const SceneObject& vp = *app.state.viewpoint;
    const view::Vector& f = vp.viewpoint_data().look_at;
    return view::length({vp.location.x - f.x, vp.location.y - f.y, vp.location.z - f.z});
}

TEST(Drag, TenPixelsTurnAsOnePressOfTheFiveDegreeKeyThatWay)
{
    const struct {
        int dx, dy;
        char key;
    } cases[] = {{10, 0, 'r'}, {-10, 0, 'l'}, {0, -10, 'u'}, {0, 10, 'd'}, {60, 0, 'R'}, {0, -60, 'U'}};
    for (const auto& c : cases) {
        AppFixture dragged;
        AppFixture pressed;
        // The drag works in any edit mode; its steps on the way do not add up.
        for (int step : {3, 7})
            pointer_command(dragged.app, drag(c.dx * step / 10, c.dy * step / 10));
        EXPECT_EQ(pointer_command(dragged.app, drag(c.dx, c.dy, true)), CommandResult::Redraw);
        pressed.app.state.edit_mode = MODE_ROTATE_VIEW;
        dispatch_key(pressed.app, c.key);
        EXPECT_TRUE(same_view(dragged.app, pressed.app)) << c.key;
        EXPECT_EQ(dragged.app.state.edit_mode, MODE_ROTATE_OBJECT_ORIGIN);
    }
}

TEST(Drag, IsOneUndoStepFromPressToRelease)
{
    AppFixture start;
    AppFixture f;
    for (int dx : {4, 12, 30})
        pointer_command(f.app, drag(dx, -dx));
    pointer_command(f.app, drag(30, -30, true));
    EXPECT_FALSE(same_view(f.app, start.app));
    EXPECT_EQ(f.app.history.undo_steps(), 1u);
    EXPECT_EQ(f.app.history.undo(f.app), "mouse drag (turn the view)");
    EXPECT_TRUE(same_view(f.app, start.app));
    // Dragged back to where it was pressed: no change, no step.
    pointer_command(f.app, drag(20, 0));
    pointer_command(f.app, drag(0, 0, true));
    EXPECT_EQ(f.app.history.undo_steps(), 0u);
    EXPECT_TRUE(same_view(f.app, start.app));
}

TEST(Wheel, MovesTheEyeATenthOfItsDistanceNeverNearerThanATenth)
{
    AppFixture f;
    const view::Vector direction = f.app.state.viewpoint->direction;
    ASSERT_FLOAT_EQ(eye_distance(f.app), 10.0f);
    pointer_command(f.app, wheel(1));
    EXPECT_FLOAT_EQ(eye_distance(f.app), 9.0f);
    pointer_command(f.app, wheel(-1));
    EXPECT_FLOAT_EQ(eye_distance(f.app), 9.9f);
    EXPECT_EQ(f.app.history.undo_steps(), 2u);
    // Along the line to the focal point: the eye keeps looking the same way.
    EXPECT_EQ(std::memcmp(&direction, &f.app.state.viewpoint->direction, sizeof direction), 0);
    EXPECT_FLOAT_EQ(f.app.state.viewpoint->location.x, 0.0f);
    pointer_command(f.app, wheel(100));
    EXPECT_FLOAT_EQ(eye_distance(f.app), 0.1f);
    pointer_command(f.app, wheel(3));
    EXPECT_FLOAT_EQ(eye_distance(f.app), 0.1f);
    // The view follows at once.
    AppFixture rebuilt;
    rebuilt.app.state.viewpoint->location = f.app.state.viewpoint->location;
    objects::setup_view(rebuilt.app.view, *rebuilt.app.state.viewpoint);
    EXPECT_TRUE(same_view(f.app, rebuilt.app));
    // Undone step by step back to the start.
    while (f.app.history.undo(f.app)) {
    }
    EXPECT_FLOAT_EQ(eye_distance(f.app), 10.0f);
}

TEST(Click, MakesTheObjectWhoseWireframePassesNearestCurrent)
{
    AppFixture f;
    SceneObject* left = f.app.state.object_list.push_front(objects::new_scene_object(objects::OBJ_ELLIPSOID));
    left->location = {-3, 0, 0};
    SceneObject* right =
        f.app.state.object_list.push_front(objects::new_scene_object(objects::OBJ_ELLIPSOID));
    right->location = {3, 0, 0};
    f.app.state.current_object = right;
    // The left one's pole is at (175, 191), the right one's at (463, 191); neither is shown.
    EXPECT_EQ(pointer_command(f.app, click(170, 180)), CommandResult::Redraw);
    EXPECT_EQ(f.app.state.current_object, left);
    EXPECT_EQ(pointer_command(f.app, click(170, 180)), CommandResult::Stay);
    EXPECT_EQ(pointer_command(f.app, click(600, 300)), CommandResult::Redraw);
    EXPECT_EQ(f.app.state.current_object, right);
    EXPECT_EQ(object_nearest(f.app, 319 - 144, 239 - 48), left);
    EXPECT_EQ(object_nearest(f.app, 319 + 144, 239 - 48), right);
    EXPECT_EQ(f.app.history.undo_steps(), 0u) << "picking is no change of the scene";
    AppFixture empty;
    EXPECT_EQ(pointer_command(empty.app, click(320, 240)), CommandResult::Stay);
}

// A console that gives the key loop a list of events.
struct EventConsole : test::ScriptConsole {
    std::deque<InputEvent> events;
    std::optional<InputEvent> read_input() override
    {
        if (events.empty())
            return std::nullopt;
        InputEvent e = events.front();
        events.pop_front();
        return e;
    }
};

TEST(KeyLoop, AKeyEndsADragUnderWayAndCloseQuits)
{
    EventConsole console;
    App app(console);
    StartOptions options;
    options.mode = 2;
    ASSERT_EQ(start_up(app, options), StartResult::Started);
    AppFixture start;
    InputEvent undo{InputEvent::Type::Key, 26};
    InputEvent x{InputEvent::Type::Key, 'x'};
    console.events = {drag(10, 0), undo, drag(0, 10), drag(0, 20), x, InputEvent{InputEvent::Type::Close}, x};
    key_loop(app);
    EXPECT_TRUE(app.quit);
    EXPECT_EQ(console.events.size(), 1u) << "the loop went on after Close";
    // The first drag was taken back whole; the second stays, one step.
    EXPECT_EQ(app.history.undo_steps(), 1u);
    EXPECT_NE(console.output.find("Undone: mouse drag (turn the view)\n"), std::string::npos)
        << console.output;
    AppFixture dragged;
    pointer_command(dragged.app, drag(0, 20, true));
    EXPECT_TRUE(same_view(app, dragged.app));
    EXPECT_FALSE(same_view(app, start.app));
}

} // namespace
} // namespace sw::shell
