// The creation menu and the editing keys on an App started on a scripted console.
#include "objects/transforms.h"
#include "shell/app_fixture.h"
#include "shell/commands.h"
#include "shell/menus.h"

#include <gtest/gtest.h>

#include <cstring>

namespace sw::shell {
namespace {

using objects::SceneObject;
using test::AppFixture;

// The exact menu text, including the empty "L) " entry. after_menu requires the console output to
// start with it.
const char* const menu_text = "1) Bezier      2) Ellipse  3) Hyperboloid\n"
                              "4) Paraboloid  5) Plane    6) Torus\n"
                              "7) Coil        8) Hyperbolic Paraboloid\n"
                              "9) Polygon     0) Squishy  L) \n"
                              "C) Cone\n"
                              "A) Abort\n"
                              "Enter Type number: ";

// What the console printed after the menu, which must come first.
std::string after_menu(const std::string& out)
{
    // rfind with position 0 matches only at the start, so this is a prefix test and never a search
    // further into the output.
    EXPECT_EQ(out.rfind(menu_text, 0), 0u) << out;
    // Output shorter than the menu is returned whole, which keeps substr from throwing
    // out_of_range and still shows the text in the failure.
    return out.size() >= std::strlen(menu_text) ? out.substr(std::strlen(menu_text)) : out;
}

// The viewpoint's record is shared with every factory viewpoint; tests that edit it give the
// app's viewpoint a copy of its own.
void own_viewpoint_record(App& app)
{
    SceneObject& vp = *app.state.viewpoint;
    // Replaces the shared record with a fresh copy of its current values, so edits in the test
    // reach no other viewpoint.
    vp.extra = std::make_shared<objects::ViewpointData>(vp.viewpoint_data());
}

// Start-up has switched to graphics once; the tests count the visits of the command alone.
void reset_visits(test::ScriptConsole& console)
{
    console.leaves = 0;
    console.returns = 0;
}

// Compares raw bytes, so matrices that differ only by a signed zero or a bit of rounding count as
// different.
bool same_matrix(const view::Matrix& a, const view::Matrix& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Only the reply's first character chooses the kind. "12" makes a Bezier, and both "C" and "cone"
// make a cone.
TEST(ObjectMenu, EachChoiceMakesItsKind)
{
    const struct {
        const char* reply;
        int kind;
    } cases[] = {
        {"1", objects::OBJ_BEZIER},
        {"12", objects::OBJ_BEZIER},
        {"2", objects::OBJ_ELLIPSOID},
        {"3", objects::OBJ_HYPERBOLOID},
        {"4", objects::OBJ_PARABOLOID},
        {"5", objects::OBJ_PLANE},
        {"6", objects::OBJ_TORUS},
        {"7", objects::OBJ_COIL},
        {"8", objects::OBJ_HYPERBOLIC_PARABOLOID},
        {"9", objects::OBJ_POLYGON},
        {"0", objects::OBJ_SQUISHY},
        {"C", objects::OBJ_CONE},
        {"cone", objects::OBJ_CONE},
    };
    for (const auto& c : cases) {
        AppFixture f;
        // Every dialog meets the end of input and keeps the kind's defaults.
        f.console.feed(std::string(c.reply) + "\n");
        object_menu(f.app);
        const ProgramState& s = f.app.state;
        ASSERT_NE(s.current_object, nullptr) << c.reply;
        EXPECT_EQ(s.current_object, s.object_list.head());
        EXPECT_EQ(s.current_object->kind, c.kind) << c.reply;
        EXPECT_EQ(s.object_list.size(), 1);
        EXPECT_TRUE(s.light_list.empty());
        const std::string rest = after_menu(f.console.output);
        // After the menu, the first dialog line is the object's origin prompt, showing the kind's
        // default of zero.
        EXPECT_EQ(rest.rfind("\nObject Origin: {0.000000, 0.000000, 0.000000}: ", 0), 0u) << c.reply;
        EXPECT_NE(rest.find("Colors: RED"), std::string::npos) << c.reply;
    }
}

TEST(ObjectMenu, NewObjectsGoToTheHeadAndBecomeCurrent)
{
    AppFixture f;
    // "2" picks an ellipsoid, and seven empty lines keep the defaults at its prompts.
    f.console.feed("2\n\n\n\n\n\n\n\n");
    object_menu(f.app);
    SceneObject* first = f.app.state.current_object;
    f.console.feed("5\n");
    object_menu(f.app);
    const ProgramState& s = f.app.state;
    EXPECT_EQ(s.object_list.size(), 2);
    EXPECT_EQ(s.current_object->kind, objects::OBJ_PLANE);
    EXPECT_EQ(s.object_list.head(), s.current_object);
    // The second object is pushed in front of the first, which is now reached through next.
    EXPECT_EQ(s.current_object->next, first);
}

TEST(ObjectMenu, RepliesThatMakeNothing)
{
    // Any reply that neither picks a kind nor aborts prints the failure line. An empty script ends
    // the menu with nothing printed.
    const struct {
        const char* input;
        const char* printed;
    } cases[] = {
        {"abc\n", ""}, // 'a' aborts silently
        {"A\n", ""},
        {"\n", "Failed to create object\n"},
        {"x\n", "Failed to create object\n"},
        {"Z\n", "Failed to create object\n"},
        {" 2\n", "Failed to create object\n"}, // only the first character counts
        {"", ""},                              // the end of input
    };
    for (const auto& c : cases) {
        AppFixture f;
        f.console.feed(c.input);
        object_menu(f.app);
        EXPECT_EQ(after_menu(f.console.output), c.printed) << c.input;
        EXPECT_TRUE(f.app.state.object_list.empty());
        EXPECT_TRUE(f.app.state.light_list.empty());
        EXPECT_EQ(f.app.state.current_object, nullptr);
    }
}

TEST(ObjectMenu, ALightAsksOnlyItsOriginAndLeavesTheCurrentObject)
{
    // A light asks only for its origin, which defaults to {100, 100, -100}. It goes to light_list
    // and leaves the torus current. "1 2 3" sets its z to 3.
    for (const char* reply : {"L", "l"}) {
        AppFixture f;
        f.console.feed("6\n");
        object_menu(f.app);
        SceneObject* torus = f.app.state.current_object;
        f.console.output.clear();
        f.console.feed(std::string(reply) + "\n1 2 3\n");
        object_menu(f.app);
        EXPECT_EQ(after_menu(f.console.output), "\nLight Origin: {100.000000, 100.000000, -100.000000}: ");
        const ProgramState& s = f.app.state;
        EXPECT_EQ(s.current_object, torus);
        EXPECT_EQ(s.object_list.size(), 1);
        ASSERT_EQ(s.light_list.size(), 1);
        EXPECT_EQ(s.light_list.head()->kind, objects::OBJ_LIGHT);
        EXPECT_EQ(s.light_list.head()->location.z, 3.0f);
    }
}

TEST(ObjectMenu, ALongReplyCountsOnlyItsFirstCharacterAndIsDiscarded)
{
    AppFixture f;
    // The 400 trailing characters are dropped with the rest of the line, so "1 2 3" reaches the
    // origin prompt and x becomes 1.
    f.console.feed("2" + std::string(400, 'x') + "\n1 2 3\n");
    object_menu(f.app);
    ASSERT_NE(f.app.state.current_object, nullptr);
    EXPECT_EQ(f.app.state.current_object->kind, objects::OBJ_ELLIPSOID);
    EXPECT_EQ(f.app.state.current_object->location.x, 1.0f);
}

TEST(CreateKey, VisitsTheTextScreenAndReloadsThePalette)
{
    AppFixture f;
    const platform::Rgb6 register_7 = f.app.screen.palette_register(7);
    // Register 7 is set to a different value; after 'c' it must be back at its start-up value.
    f.app.screen.set_palette_register(7, {1, 2, 3}); // what a mode switch does to the registers
    f.console.feed("3\n");
    reset_visits(f.console);
    EXPECT_EQ(dispatch_key(f.app, 'c'), CommandResult::Redraw);
    // The command leaves graphics for the text screen once and returns once.
    EXPECT_EQ(f.console.leaves, 1);
    EXPECT_EQ(f.console.returns, 1);
    EXPECT_TRUE(f.console.in_graphics());
    EXPECT_EQ(f.app.screen.palette_register(7), register_7);
    ASSERT_NE(f.app.state.current_object, nullptr);
    EXPECT_EQ(f.app.state.current_object->kind, objects::OBJ_HYPERBOLOID);
}

TEST(EditLightsKey, NoLightsGoesStraightBack)
{
    AppFixture f;
    reset_visits(f.console);
    // With no lights, 'm' still leaves graphics and returns once, prints nothing and asks for a
    // Redraw.
    EXPECT_EQ(dispatch_key(f.app, 'm'), CommandResult::Redraw);
    EXPECT_EQ(f.console.leaves, 1);
    EXPECT_EQ(f.console.returns, 1);
    EXPECT_EQ(f.console.output, "");
}

TEST(EditLightsKey, EveryLightNewestFirst)
{
    AppFixture f;
    f.console.feed("L\n1 1 1\nL\n2 2 2\n");
    object_menu(f.app);
    object_menu(f.app);
    f.console.output.clear();
    // Light 0 is the head, the newest, with origin 2 2 2. The empty line keeps its origin, and
    // light 1 takes 5 5 5.
    f.console.feed("\n5 5 5\n");
    EXPECT_EQ(dispatch_key(f.app, 'm'), CommandResult::Redraw);
    EXPECT_EQ(f.console.output, "Edit light 0\n\nLight Origin: {2.000000, 2.000000, 2.000000}: "
                                "Edit light 1\n\nLight Origin: {1.000000, 1.000000, 1.000000}: ");
    const SceneObject* newest = f.app.state.light_list.head();
    EXPECT_EQ(newest->location.x, 2.0f);
    EXPECT_EQ(newest->next->location.x, 5.0f);
}

TEST(ModifyKey, ViewModesEditTheViewpointWithoutColoursAndRebuildTheView)
{
    for (uint16_t mode : {MODE_ROTATE_VIEW, MODE_TRANSLATE_VIEW}) {
        AppFixture f;
        // The viewpoint gets its own record before its look-at is edited.
        own_viewpoint_record(f.app);
        f.app.state.edit_mode = mode;
        const view::Matrix before = f.app.view.transformation.forward;
        // Origin, scale, rotations, field of view, aspect ratio, look-at.
        f.console.feed("0 5 -10\n\n\n\n\n1 0 0\n");
        reset_visits(f.console);
        EXPECT_EQ(dispatch_key(f.app, 'M'), CommandResult::Redraw);
        const std::string& out = f.console.output;
        EXPECT_EQ(out.rfind("Modify viewpoint\n\n\nObject Origin: {0.000000, 0.000000, -10.000000}: ", 0), 0u)
            << out;
        EXPECT_NE(out.find("Look at: <0.000000, 0.000000, 0.000000> : "), std::string::npos);
        // Viewpoint editing never shows the colour or Phong prompts.
        EXPECT_EQ(out.find("Colors:"), std::string::npos);
        EXPECT_EQ(out.find("Phong:"), std::string::npos);
        EXPECT_EQ(f.console.leaves, 1);
        EXPECT_EQ(f.console.returns, 1);

        const SceneObject& vp = *f.app.state.viewpoint;
        EXPECT_EQ(vp.location.y, 5.0f);
        EXPECT_EQ(vp.viewpoint_data().look_at.x, 1.0f);
        // The view now is the one built from the edited viewpoint.
        view::ViewState expected = f.app.view;
        // expected starts as the app's view and is rebuilt from the edited viewpoint. An equal
        // matrix proves that 'M' rebuilt the view, and the check against before proves it changed.
        ASSERT_TRUE(objects::setup_view(expected, vp));
        EXPECT_TRUE(same_matrix(f.app.view.transformation.forward, expected.transformation.forward));
        EXPECT_FALSE(same_matrix(f.app.view.transformation.forward, before));
    }
}

TEST(ModifyKey, ObjectModesEditTheCurrentObject)
{
    for (uint16_t mode : {MODE_ROTATE_OBJECT_ORIGIN, MODE_ROTATE_OBJECT_CENTER, MODE_TRANSLATE_OBJECT}) {
        AppFixture f;
        f.console.feed("7\n");
        object_menu(f.app);
        f.console.output.clear();
        f.app.state.edit_mode = mode;
        const view::Matrix view_before = f.app.view.transformation.forward;
        // Origin, scale, rotations, u/v range (4), steps (2), a, c, k, colours, phong.
        f.console.feed("1 2 3\n\n\n\n\n\n\n\n\n0.5\n\n\n0 0 1\n0.25\n");
        EXPECT_EQ(dispatch_key(f.app, 'M'), CommandResult::Redraw);
        const std::string& out = f.console.output;
        EXPECT_EQ(out.rfind("Modify object\n\n\nObject Origin: ", 0), 0u) << out;
        EXPECT_NE(out.find("Value of c: "), std::string::npos);
        const SceneObject& coil = *f.app.state.current_object;
        EXPECT_EQ(coil.location.z, 3.0f);
        EXPECT_EQ(coil.coil().a, 0.5f);
        EXPECT_EQ(coil.color.red, 0.0f);
        EXPECT_EQ(coil.color.blue, 1.0f);
        EXPECT_EQ(coil.color.phong, 0.25f);
        // Editing an object leaves the view matrix untouched.
        EXPECT_TRUE(same_matrix(f.app.view.transformation.forward, view_before));
    }
}

TEST(ModifyKey, AnObjectModeWithNoObjectDoesNothing)
{
    AppFixture f;
    // The default mode edits the current object, and there is none. 'M' never leaves graphics,
    // prints nothing and leaves "1 2 3" unread and the viewpoint's x at 0.
    f.console.feed("1 2 3\n");
    reset_visits(f.console);
    EXPECT_EQ(dispatch_key(f.app, 'M'), CommandResult::Redraw);
    EXPECT_EQ(f.console.leaves, 0);
    EXPECT_EQ(f.console.output, "");
    EXPECT_EQ(f.app.state.current_object, nullptr);
    EXPECT_EQ(f.app.state.viewpoint->location.x, 0.0f);
}

// An empty line and the end of input both abort. 'o' and 'O' make one text-screen visit and ask
// for a Redraw, while 't' and 'T' prompt in graphics and return Stay.
TEST(FileKeys, AnEmptyNameAbortsAndOnlyTheTriangleKeysStayInGraphics)
{
    const struct {
        char key;
        const char* prompt;
        CommandResult redraw;
        int visits;
    } cases[] = {{'o', "DKB output file (cr to abort)? ", CommandResult::Redraw, 1},
                 {'O', "Wire output file (cr to abort)? ", CommandResult::Redraw, 1},
                 {'t', "Triangle output file (cr to abort)? ", CommandResult::Stay, 0},
                 {'T', "Triangle output file (cr to abort)? ", CommandResult::Stay, 0}};
    for (const auto& c : cases) {
        for (const char* reply : {"\n", ""}) {
            AppFixture f;
            f.console.feed(reply);
            reset_visits(f.console);
            EXPECT_EQ(dispatch_key(f.app, c.key), c.redraw) << c.key;
            EXPECT_EQ(f.console.output, c.prompt) << c.key;
            EXPECT_EQ(f.console.leaves, c.visits) << c.key;
            EXPECT_EQ(f.console.returns, c.visits) << c.key;
            EXPECT_TRUE(f.console.in_graphics());
        }
    }
}

TEST(EditObject, EndOfInputAtEveryPromptKeepsEveryValue)
{
    // No dialog waits for input that can't come; nothing changes.
    for (int kind = objects::OBJ_BEZIER; kind <= objects::OBJ_CONE; ++kind) {
        test::ScriptConsole console;
        // Each kind from BEZIER to CONE is edited on a console with no input and compared with a
        // fresh object of the same kind.
        auto obj = objects::new_scene_object(kind);
        const auto fresh = objects::new_scene_object(kind);
        edit_object(console, *obj);
        // Compares the five vectors laid out from location onward, byte for byte.
        EXPECT_EQ(std::memcmp(&obj->location, &fresh->location, sizeof(view::Vector) * 5), 0) << kind;
        EXPECT_EQ(std::memcmp(&obj->color, &fresh->color, sizeof obj->color), 0) << kind;
        EXPECT_EQ(obj->params.has_value(), fresh->params.has_value());
        if (obj->params) {
            EXPECT_EQ(std::memcmp(&*obj->params, &*fresh->params, sizeof(objects::SurfaceParams)), 0) << kind;
        }
        EXPECT_NE(console.output.find("Object Origin"), std::string::npos) << kind;
    }
}

} // namespace
} // namespace sw::shell
