// The parameter dialogs driven by scripted replies: what each prompt shows, which answers are
// taken, which are refused, which prompts ask again, and that none loops once input has ended.
#include "scenefile/dialog_input.h"
#include "scenefile/dialogs.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace sw::scenefile {
namespace {

using objects::SceneObject;
using test::count_of;
using test::ScriptConsole;
using view::Vector;

using Dialog = std::function<void(platform::Console&, SceneObject&)>;

// Runs one dialog on the object with the scripted input and returns what it printed.
std::string run(const Dialog& dialog, SceneObject& obj, const std::string& input)
{
    // The script console supplies the replies in order, and its output collects every prompt and
    // message the dialog printed.
    ScriptConsole console(input);
    dialog(console, obj);
    return console.output;
}

void expect_vector(const Vector& v, float x, float y, float z, const std::string& what)
{
    // A tolerance, because the rotation answers pass through trigonometry and come out only close
    // to whole values.
    EXPECT_NEAR(v.x, x, 1e-6f) << what;
    EXPECT_NEAR(v.y, y, 1e-6f) << what;
    EXPECT_NEAR(v.z, z, 1e-6f) << what;
}

// Exact comparison; with ==, -0 and +0 still count as equal.
bool same(const Vector& a, const Vector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The viewpoint's record is shared with every factory viewpoint; a test that edits it works on
// a copy of its own.
std::unique_ptr<SceneObject> own_viewpoint()
{
    auto vp = objects::new_scene_object(objects::OBJ_VIEWPOINT);
    // A fresh ViewpointData gives this object a record of its own, so edits here cannot leak into
    // other viewpoints or later tests.
    vp->extra = std::make_shared<objects::ViewpointData>();
    return vp;
}

TEST(DialogInput, ScansLeadingNumbersLikeTheCConversions)
{
    const struct {
        const char* text;
        int count;
        float first;
    } cases[] = {
        {"1 2 3", 3, 1},
        {"  4\t5 6 and more", 3, 4},
        {"1 2", 2, 1},
        {"1 2 3 4", 3, 1},
        {"1,2,3", 1, 1},
        {"1-2-3", 3, 1},
        {"", 0, 0},
        {"abc", 0, 0},
        {"nan 1 2", 0, 0},
        {"1 inf 2", 1, 1},
        {"1e39 0 0", 0, 0},
        {"-INF", 0, 0},
        {".5 1e-2 3.", 3, 0.5f},
    };
    // scan_reals counts the numbers it reads from the start of the text and stops at the first
    // thing that is not a number. A comma stops it, so "1,2,3" gives 1, but a '-' starts the next
    // number, so "1-2-3" gives 3. A non-finite value, or one like 1e39 that overflows a float,
    // also stops the scan, so "1 inf 2" gives only 1.
    for (const auto& c : cases) {
        float out[3] = {};
        EXPECT_EQ(scan_reals(c.text, out, 3), c.count) << c.text;
        if (c.count > 0) {
            EXPECT_EQ(out[0], c.first) << c.text;
        }
    }

    const struct {
        const char* text;
        bool ok;
        int value;
    } integers[] = {{"255", true, 255}, {" -7x", true, -7},        {"3.7", true, 3},          {"", false, 0},
                    {"x1", false, 0},   {"99999999999", false, 0}, {"-99999999999", false, 0}};
    for (const auto& c : integers) {
        // A marker value, to show that scan_integer leaves the output untouched when it returns
        // false. It reads only the leading integer, so "3.7" gives 3 and " -7x" gives -7, and it
        // refuses values outside the int range.
        int value = 12345;
        EXPECT_EQ(scan_integer(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : 12345) << c.text;
    }
}

TEST(DialogInput, VectorRepliesTakeCommasAngleBracketsAndBraces)
{
    const struct {
        const char* text;
        int count;
    } cases[] = {
        {"1 2 3", 3},     {"1, 2, 3", 3},     {"1,2,3", 3},     {"1 ,2 , 3", 3}, {"<1 2 3>", 3},
        {"<1, 2, 3>", 3}, {"{1, 2, 3}", 3},   {"  {1,2,3}", 3}, {"{1 2 3", 3},   {"1 2 3 junk", 3},
        {"1,,2,3", 1},    {"1 2", 2},         {"{1, 2}", 2},    {"<<1 2 3>", 0}, {"(1 2 3)", 0},
        {"", 0},          {"{nan, 1, 2}", 0}, {",1 2 3", 0},
    };
    // scan_vector_reals accepts one optional '<' or '{' after leading spaces, and commas with or
    // without spaces between the numbers; the closing bracket is optional. An empty field, as in
    // "1,,2,3", stops after the first number, while a leading comma, a '(' or a doubled '<' gives
    // 0.
    for (const auto& c : cases) {
        float out[3] = {};
        EXPECT_EQ(scan_vector_reals(c.text, out, 3), c.count) << c.text;
        if (c.count == 3) {
            EXPECT_EQ(out[0], 1.0f) << c.text;
            EXPECT_EQ(out[1], 2.0f) << c.text;
            EXPECT_EQ(out[2], 3.0f) << c.text;
        }
    }
}

TEST(DialogInput, EveryThreeNumberPromptTakesTheFormItShowsAndSaysWhyItKeptAValue)
{
    // The origin, the scale, the rotations, the light's origin and the viewpoint's focal point.
    auto obj = objects::new_scene_object(objects::OBJ_ELLIPSOID);
    // The three replies give the origin, the scale and the rotations. Turning 90 degrees about y
    // takes the standard direction +z to +x.
    std::string out = run(ask_object_placement, *obj, "{1, 2, 3}\n<2, 2, 2>\n{0, 90, 0}\n");
    expect_vector(obj->location, 1, 2, 3, "origin");
    expect_vector(obj->scale, 2, 2, 2, "scale");
    expect_vector(obj->direction, 1, 0, 0, "turned direction");
    EXPECT_EQ(out.find("Need"), std::string::npos) << out;
    // "5 6" is refused, the blank line keeps the scale, and "0, 90" is refused too, so the message
    // appears twice and origin and direction keep their values.
    out = run(ask_object_placement, *obj, "5 6\n\n0, 90\n");
    expect_vector(obj->location, 1, 2, 3, "origin kept");
    expect_vector(obj->direction, 1, 0, 0, "direction kept");
    EXPECT_EQ(count_of(out, "Need three numbers, got 2: value kept\n"), 2) << out;

    auto light = objects::new_scene_object(objects::OBJ_LIGHT);
    run(ask_light_origin, *light, "{4, 5, 6}\n");
    expect_vector(light->location, 4, 5, 6, "light");

    auto vp = own_viewpoint();
    // The first two blank replies keep the field of view and the aspect ratio, so only the look-at
    // point changes.
    out = run(ask_kind_values, *vp, "\n\n<1, 2, 3>\n");
    expect_vector(vp->viewpoint_data().look_at, 1, 2, 3, "look at");
    out = run(ask_kind_values, *vp, "\n\nfar away\n");
    expect_vector(vp->viewpoint_data().look_at, 1, 2, 3, "look at kept");
    EXPECT_EQ(count_of(out, "Need three numbers, got 0: value kept\n"), 1) << out;

    // Colours take three or four.
    auto hyperboloid = objects::new_scene_object(objects::OBJ_HYPERBOLOID);
    // The trailing blank reply keeps phong; the test only checks that green was taken.
    out = run(ask_colors, *hyperboloid, "<0.5, 0.25, 0.125>\n\n");
    EXPECT_EQ(hyperboloid->color.green, 0.25f);
    out = run(ask_colors, *hyperboloid, "0.1, 0.2\n\n");
    EXPECT_EQ(hyperboloid->color.green, 0.25f);
    EXPECT_EQ(count_of(out, "Need three or four numbers, got 2: value kept\n"), 1) << out;
}

TEST(Placement, OriginAnswers)
{
    const struct {
        const char* reply;
        bool taken;
        Vector expected;
    } cases[] = {
        {"1 2 3", true, {1, 2, 3}},
        {"1 2 3 4", true, {1, 2, 3}},
        {"1 2", false, {}},
        {"", false, {}},
        {"-1.5 0 2e1 cm", true, {-1.5f, 0, 20}},
        {"nan 0 0", false, {}},
        {"0 0 inf", false, {}},
        {"1e39 0 0", false, {}},
        {"x 1 2 3", false, {}},
    };
    for (const auto& c : cases) {
        auto obj = objects::new_scene_object(objects::OBJ_ELLIPSOID);
        obj->location = {7, 8, 9};
        run(ask_object_placement, *obj, std::string(c.reply) + "\n");
        // The location is set to 7, 8, 9 beforehand, so a refused reply is visible as that value
        // staying put. Text after three numbers is ignored, but text before them refuses the whole
        // reply.
        const Vector want = c.taken ? c.expected : Vector{7, 8, 9};
        EXPECT_TRUE(same(obj->location, want)) << c.reply;
    }
}

TEST(Placement, PromptsShowTheCurrentValuesAndAnEmptyAnswerKeepsEverything)
{
    auto obj = objects::new_scene_object(objects::OBJ_TORUS);
    obj->location = {1, -2, 0.5f};
    obj->scale = {2, 2, 3};
    const std::string out = run(ask_object_placement, *obj, "\n\n\n");
    // The spacing differs between prompts (": " after the origin, " : " after the scale), and the
    // values print with six decimals.
    const std::string head = "\nObject Origin: {1.000000, -2.000000, 0.500000}: "
                             "Object Scale: {2.000000, 2.000000, 3.000000} : "
                             "Object Rotations: {";
    ASSERT_EQ(out.substr(0, head.size()), head);
    // A new surface (direction +y, up +z) shows about -90, 0 and 180 degrees.
    float shown[3];
    // The angles are parsed instead of matched as text, because the third one may print as either
    // 180 or -180.
    ASSERT_EQ(std::sscanf(out.c_str() + head.size(), "%f, %f, %f}: ", &shown[0], &shown[1], &shown[2]), 3);
    EXPECT_NEAR(shown[0], -90.0f, 1e-3f);
    EXPECT_NEAR(shown[1], 0.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(shown[2]), 180.0f, 1e-3f);
    EXPECT_EQ(out.substr(out.size() - 3), "}: ");

    // An all-empty reply must leave the frame exactly as a new torus has it, and must keep the
    // scale that was set.
    const auto fresh = objects::new_scene_object(objects::OBJ_TORUS);
    EXPECT_TRUE(same(obj->direction, fresh->direction));
    EXPECT_TRUE(same(obj->up, fresh->up));
    EXPECT_TRUE(same(obj->right, fresh->right));
    EXPECT_TRUE(same(obj->scale, Vector{2, 2, 3}));
}

TEST(Placement, RotationsRebuildTheFrameFromTheStandardAxes)
{
    const struct {
        const char* reply;
        Vector direction, up, right;
    } cases[] = {
        {"0 0 0", {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},        {"360 0 -360", {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
        {"-90 0 180", {0, -1, 0}, {0, 0, -1}, {-1, 0, 0}}, {"0 90 0", {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {"90 0 0", {0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
    };
    // Each answer is applied to the standard axes (direction +z, up +y, right +x), not to the
    // object's current frame. Whole turns such as 360 and -360 bring it back to those axes within
    // the tolerance.
    for (const auto& c : cases) {
        auto obj = objects::new_scene_object(objects::OBJ_CONE); // direction +y, up +z
        obj->direction = {0.3f, 0.4f, 0.5f};                     // an earlier turn is replaced, not added to
        run(ask_object_placement, *obj, std::string("\n\n") + c.reply + "\n");
        expect_vector(obj->direction, c.direction.x, c.direction.y, c.direction.z, c.reply);
        expect_vector(obj->up, c.up.x, c.up.y, c.up.z, c.reply);
        expect_vector(obj->right, c.right.x, c.right.y, c.right.z, c.reply);
    }
}

TEST(Placement, RejectedRotationsKeepTheFrameAndTheShownAnglesGiveItBackForOneAxis)
{
    // Each of these replies is refused: empty, two numbers, NaN and text. The frame set just above
    // must survive unchanged.
    for (const char* reply : {"", "10 20", "nan 0 0", "abc"}) {
        auto obj = objects::new_scene_object(objects::OBJ_PLANE);
        obj->direction = {1, 0, 0};
        obj->up = {0, 1, 0};
        obj->right = {0, 0, -1};
        run(ask_object_placement, *obj, std::string("\n\n") + reply + "\n");
        EXPECT_TRUE(same(obj->direction, Vector{1, 0, 0})) << reply;
        EXPECT_TRUE(same(obj->right, Vector{0, 0, -1})) << reply;
    }

    // Direction +x, up +y: the reference angles are (0, 90, 0) (the zeros negated, as the
    // reference angles are), and answering them gives the same frame back.
    auto obj = objects::new_scene_object(objects::OBJ_PLANE);
    obj->direction = {1, 0, 0};
    obj->up = {0, 1, 0};
    const std::string out = run(ask_object_placement, *obj, "\n\n0 90 0\n");
    // The zero angles print as -0.000000, because the shown reference angles are negated.
    EXPECT_NE(out.find("Object Rotations: {-0.000000, 90.000000, -0.000000}: "), std::string::npos) << out;
    expect_vector(obj->direction, 1, 0, 0, "direction");
    expect_vector(obj->up, 0, 1, 0, "up");
}

TEST(Placement, ScaleAndRotationsAreIndependentOfTheOrigin)
{
    auto obj = objects::new_scene_object(objects::OBJ_ELLIPSOID);
    // The origin is refused, but the scale and the rotations are still taken; "0 0 0" resets the
    // direction to the standard +z.
    run(ask_object_placement, *obj, "1 2\n2 3 4\n0 0 0\n");
    EXPECT_TRUE(same(obj->location, Vector{0, 0, 0}));
    EXPECT_TRUE(same(obj->scale, Vector{2, 3, 4}));
    EXPECT_TRUE(same(obj->direction, Vector{0, 0, 1}));
}

TEST(LightOrigin, ShowsAndSetsTheLocation)
{
    auto light = objects::new_scene_object(objects::OBJ_LIGHT);
    // The whole output is matched: a leading newline, the default light location 100, 100, -100,
    // and the refusal message for "5 6".
    EXPECT_EQ(
        run(ask_light_origin, *light, "5 6\n"),
        "\nLight Origin: {100.000000, 100.000000, -100.000000}: Need three numbers, got 2: value kept\n");
    EXPECT_TRUE(same(light->location, Vector{100, 100, -100}));
    run(ask_light_origin, *light, "5 6 7\n");
    EXPECT_TRUE(same(light->location, Vector{5, 6, 7}));
}

TEST(SurfaceRange, StepAnswers)
{
    const struct {
        const char* reply;
        int16_t expected;
    } cases[] = {{"255", 255},  {"256", 8}, {"0", 8}, {"1", 1},     {"-3", 8},
                 {"12abc", 12}, {"3.7", 3}, {"", 8},  {"65537", 8}, {"99999999999", 8}};
    // Each reply is given twice, once for U and once for V. Only values from 1 to 255 are taken,
    // and the default 8 stays otherwise. A leading integer counts, so "12abc" gives 12 and "3.7"
    // gives 3, while 65537 is refused rather than cut down to 16 bits.
    for (const auto& c : cases) {
        auto obj = objects::new_scene_object(objects::OBJ_PARABOLOID);
        run(ask_surface_range, *obj, std::string(c.reply) + "\n" + c.reply + "\n");
        EXPECT_EQ(obj->params->u_steps, c.expected) << c.reply;
        EXPECT_EQ(obj->params->v_steps, c.expected) << c.reply;
    }
}

TEST(SurfaceRange, RangeIsAskedOfTheCoilAndTheSquishyOnly)
{
    auto coil = objects::new_scene_object(objects::OBJ_COIL);
    // The replies go to u_min, u_max, v_min, v_max and then the two step counts. "2 3" takes its
    // leading 2, the blank keeps v_min, and "nan" is refused, so v_max keeps 1. Each prompt shows
    // the value from before the dialog.
    const std::string out = run(ask_surface_range, *coil, "-1\n2 3\n\nnan\n20\n30\n");
    EXPECT_EQ(out, "Minimum U value: 0.000000        : Maximum U value: 1.000000        : "
                   "Minimum V value: 0.000000        : Maximum V value: 1.000000        : "
                   "Steps in U     : 16        : Steps in V     : 8        : ");
    EXPECT_EQ(coil->params->u_min, -1.0f);
    EXPECT_EQ(coil->params->u_max, 2.0f);
    EXPECT_EQ(coil->params->v_min, 0.0f);
    EXPECT_EQ(coil->params->v_max, 1.0f);
    EXPECT_EQ(coil->params->u_steps, 20);
    EXPECT_EQ(coil->params->v_steps, 30);

    auto squishy = objects::new_scene_object(objects::OBJ_SQUISHY);
    // The squishy gets the range prompts too; with no input, only the first prompt's start is
    // checked.
    EXPECT_EQ(run(ask_surface_range, *squishy, "").substr(0, 17), "Minimum U value: ");

    auto plane = objects::new_scene_object(objects::OBJ_PLANE);
    // A plane is asked only for its step counts, whose defaults are 4.
    EXPECT_EQ(run(ask_surface_range, *plane, ""), "Steps in U     : 4        : Steps in V     : 4        : ");

    // No parameter block, no prompt.
    for (int kind : {objects::OBJ_VIEWPOINT, objects::OBJ_LIGHT, objects::OBJ_POLYGON}) {
        auto obj = objects::new_scene_object(kind);
        EXPECT_EQ(run(ask_surface_range, *obj, "5\n5\n"), "") << kind;
    }
}

TEST(Colors, ThreeOrFourNumbersAndThePhongRange)
{
    const struct {
        const char* colors;
        const char* phong;
        objects::Color expected;
    } cases[] = {
        {"0.5 0.25 0.125", "1", {0.5f, 0.25f, 0.125f, 0.0f, 1.0f}},
        {"0.1 0.2 0.3 0.4", "0", {0.1f, 0.2f, 0.3f, 0.4f, 0.0f}},
        {"0.1 0.2 0.3 0.4 0.5", "0.5", {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}},
        {"0.1 0.2", "1.5", {1, 1, 1, 0, 1}},
        {"", "-0.1", {1, 1, 1, 0, 1}},
        {"0.1 0.2 nan 0.4", "nan", {1, 1, 1, 0, 1}},
        {"0.1 0.2 0.3 inf", "", {0.1f, 0.2f, 0.3f, 0.0f, 1.0f}},
        {"2 -1 3", "0.999", {2, -1, 3, 0, 0.999f}}, // colours and alpha have no range
    };
    // The colour reply takes three numbers, or four with alpha, and ignores any fifth. Fewer than
    // three, or a NaN among the first four, keeps all four. A trailing inf stops the scan after
    // three, so alpha keeps 0. Phong is taken only from 0 to 1 inclusive; -0.1, 1.5 and NaN keep
    // 1.
    for (const auto& c : cases) {
        auto obj = objects::new_scene_object(objects::OBJ_HYPERBOLOID);
        run(ask_colors, *obj, std::string(c.colors) + "\n" + c.phong + "\n");
        EXPECT_EQ(obj->color.red, c.expected.red) << c.colors;
        EXPECT_EQ(obj->color.green, c.expected.green) << c.colors;
        EXPECT_EQ(obj->color.blue, c.expected.blue) << c.colors;
        EXPECT_EQ(obj->color.alpha, c.expected.alpha) << c.colors;
        EXPECT_EQ(obj->color.phong, c.expected.phong) << c.phong;
    }

    auto obj = objects::new_scene_object(objects::OBJ_HYPERBOLOID);
    obj->color = {0.5f, 0.25f, 1.0f, 0.125f, 0.75f};
    // The prompt shows all five current values, each with six decimals.
    EXPECT_EQ(run(ask_colors, *obj, ""),
              "Colors: RED 0.500000 green 0.250000 blue 1.000000 alpha 0.125000: Phong: 0.750000: ");
}

TEST(LineLimits, LongerRepliesAreCutAndTheRestDiscarded)
{
    // The placement dialog counts 255 characters: a third number at position 254 is read, one
    // at position 255 is cut off.
    for (const size_t pad : {size_t{251}, size_t{252}}) {
        auto obj = objects::new_scene_object(objects::OBJ_ELLIPSOID);
        // "1 2" is three characters, so 251 spaces put the '3' at index 254 and 252 spaces put it
        // at index 255. In the second case only two numbers remain, and the origin stays at 0.
        const std::string reply = "1 2" + std::string(pad, ' ') + "3";
        run(ask_object_placement, *obj, reply + "\n4 5 6\n");
        if (pad == 251) {
            EXPECT_TRUE(same(obj->location, Vector{1, 2, 3}));
        } else {
            EXPECT_TRUE(same(obj->location, Vector{0, 0, 0}));
        }
        // The rest of the long line never reaches the next prompt.
        EXPECT_TRUE(same(obj->scale, Vector{4, 5, 6}));
    }

    // The per-kind dialogs count 79.
    for (const size_t pad : {size_t{78}, size_t{79}}) {
        auto torus = objects::new_scene_object(objects::OBJ_TORUS);
        // With 78 spaces, the '5' sits at index 78 and is read; with 79 it is cut off, the reply
        // is blank and a keeps 0.3. The cut-off rest of the line is discarded, so k still reads
        // 0.9 from the next line.
        run(ask_torus_values, *torus, std::string(pad, ' ') + "5\n0.9\n");
        EXPECT_EQ(torus->torus().a, pad == 78 ? 5.0f : 0.3f);
        EXPECT_EQ(torus->torus().k, 0.9f);
    }
}

TEST(ViewpointValues, PromptsAndAnswers)
{
    auto vp = own_viewpoint();
    // The prompts show the defaults, with the look-at point in angle brackets. Changing only the
    // field of view leaves right untouched.
    const std::string out = run(ask_viewpoint_values, *vp, "0.6\n\n1 2 3\n");
    EXPECT_EQ(
        out,
        "Field of view    : 0.463650 : Aspect Ratio: 1.000000 : Look at: <0.000000, 0.000000, 0.000000> : ");
    const objects::ViewpointData& data = vp->viewpoint_data();
    EXPECT_EQ(data.field_of_view, 0.6f);
    EXPECT_EQ(data.aspect_ratio, 1.0f);
    EXPECT_TRUE(same(data.look_at, Vector{1, 2, 3}));
    EXPECT_TRUE(same(vp->right, Vector{1, 0, 0}));
}

TEST(ViewpointValues, AspectRatioRescalesRight)
{
    const struct {
        Vector up, right;
        const char* reply;
        float aspect;
        Vector expected_right;
    } cases[] = {
        {{0, 1, 0}, {1, 0, 0}, "2", 2, {2, 0, 0}},
        {{0, 3, 0}, {5, 0, 0}, "2", 2, {6, 0, 0}}, // twice as long as up, whatever it was
        {{0, 0, 2}, {0, -0.5f, 0}, "1.5", 1.5f, {0, -3, 0}},
        {{0, 1, 0}, {1, 0, 0}, "0", 0, {0, 0, 0}},
        {{0, 1, 0}, {1, 0, 0}, "x", 1, {1, 0, 0}}, // refused: nothing changes
        {{0, 1, 0}, {1, 0, 0}, "nan", 1, {1, 0, 0}},
        {{0, 10, 0}, {1, 0, 0}, "1e38", 1, {1, 0, 0}}, // right would overflow: refused
    };
    // Right keeps its direction and gets a length of aspect times the length of up. For example,
    // up of length 3 with aspect 2 makes (5, 0, 0) into (6, 0, 0). An aspect whose result would
    // overflow, such as 1e38 with up of length 10, is refused along with NaN and text, so the
    // aspect stays 1.
    for (const auto& c : cases) {
        auto vp = own_viewpoint();
        vp->up = c.up;
        vp->right = c.right;
        run(ask_viewpoint_values, *vp, std::string("\n") + c.reply + "\n\n");
        EXPECT_EQ(vp->viewpoint_data().aspect_ratio, c.aspect) << c.reply;
        expect_vector(vp->right, c.expected_right.x, c.expected_right.y, c.expected_right.z, c.reply);
    }
}

TEST(ViewpointValues, ARightOfLengthZeroIsRebuiltAcrossUpAndDirection)
{
    // An aspect ratio of 0 leaves right of length 0; the next answer must not divide by that
    // length, and gives right its direction back: perpendicular to up and direction, on the
    // default frame's side.
    auto vp = own_viewpoint();
    vp->up = {0, 2, 0};
    // An aspect of 0 leaves right at length 0. Then 1.5 with up of length 2 rebuilds right along
    // +x with length 3.
    run(ask_viewpoint_values, *vp, "\n0\n\n");
    expect_vector(vp->right, 0, 0, 0, "after 0");
    run(ask_viewpoint_values, *vp, "\n1.5\n\n");
    EXPECT_EQ(vp->viewpoint_data().aspect_ratio, 1.5f);
    expect_vector(vp->right, 3, 0, 0, "after 1.5");

    // Up along direction as well: right falls back to +x.
    vp->right = {0, 0, 0};
    vp->up = {0, 0, 2};
    // Up now lies along the direction, so there is no unique perpendicular; right falls back to
    // +x, with length 1 × 2.
    run(ask_viewpoint_values, *vp, "\n1\n\n");
    expect_vector(vp->right, 2, 0, 0, "degenerate frame");
}

TEST(KindValues, CoefficientDialogs)
{
    auto torus = objects::new_scene_object(objects::OBJ_TORUS);
    // "abc" is refused, so k keeps 0.7; each prompt shows the value from before.
    EXPECT_EQ(run(ask_kind_values, *torus, "0.25\nabc\n"), "Value of a: 0.300000 : Value of k: 0.700000 : ");
    EXPECT_EQ(torus->torus().a, 0.25f);
    EXPECT_EQ(torus->torus().k, 0.7f);

    auto coil = objects::new_scene_object(objects::OBJ_COIL);
    // The blank reply keeps a at 0.3.
    EXPECT_EQ(run(ask_kind_values, *coil, "\n2\n3\n"),
              "Value of a: 0.300000 : Value of c: 1.000000 : Value of k: 1.000000 : ");
    EXPECT_EQ(coil->coil().a, 0.3f);
    EXPECT_EQ(coil->coil().c, 2.0f);
    EXPECT_EQ(coil->coil().k, 3.0f);

    auto squishy = objects::new_scene_object(objects::OBJ_SQUISHY);
    // inf is refused, so c keeps 1.
    EXPECT_EQ(run(ask_kind_values, *squishy, "4\n5\ninf\n"),
              "Value of a: 2.000000 : Value of b: 2.000000 : Value of c: 1.000000 : ");
    EXPECT_EQ(squishy->squishy().a, 4.0f);
    EXPECT_EQ(squishy->squishy().b, 5.0f);
    EXPECT_EQ(squishy->squishy().c, 1.0f);

    // The kinds whose shape is all in the frame ask nothing.
    for (int kind :
         {objects::OBJ_LIGHT, objects::OBJ_ELLIPSOID, objects::OBJ_HYPERBOLOID, objects::OBJ_PARABOLOID,
          objects::OBJ_PLANE, objects::OBJ_HYPERBOLIC_PARABOLOID, objects::OBJ_CONE}) {
        auto obj = objects::new_scene_object(kind);
        // Any reply is ignored, because these kinds print no prompt at all.
        EXPECT_EQ(run(ask_kind_values, *obj, "1\n"), "") << kind;
    }
}

TEST(KindValues, SubdivisionEpsilonIsSharedByFactoryPatches)
{
    auto first = objects::new_scene_object(objects::OBJ_BEZIER);
    auto second = objects::new_scene_object(objects::OBJ_BEZIER);
    const float before = first->bezier().subdivision_epsilon;
    // Both factory patches point at the same BezierData, so editing the first shows up in the
    // second. The old value is put back afterwards, because the shared record lives on into later
    // tests.
    EXPECT_EQ(run(ask_kind_values, *first, "0.05\n"), "Subdivision Epsilon: 0.100000 : ");
    EXPECT_EQ(second->bezier().subdivision_epsilon, 0.05f);
    first->bezier().subdivision_epsilon = before; // the record outlives this test

    // A patch with a record of its own keeps its change to itself.
    second->extra = std::make_shared<objects::BezierData>(second->bezier());
    run(ask_subdivision_epsilon, *second, "0.2\n");
    EXPECT_EQ(second->bezier().subdivision_epsilon, 0.2f);
    EXPECT_EQ(first->bezier().subdivision_epsilon, before);
}

TEST(Polygon, CountAsksAgainUntilOneToThirtyOne)
{
    auto obj = objects::new_scene_object(objects::OBJ_POLYGON);
    // 32, 0, "abc" and the blank each ask again, and the fifth prompt takes 31. The final "n",
    // with no newline, answers the closed question.
    std::string input = "32\n0\nabc\n\n31\n";
    for (int i = 0; i < 31; ++i)
        input += std::to_string(i) + " 0 1\n";
    input += "n";
    const std::string out = run(ask_polygon_vertices, *obj, input);
    EXPECT_EQ(count_of(out, "How many segments? "), 5);
    const objects::PolygonData& poly = obj->polygon();
    ASSERT_EQ(poly.vertex_count, 31);
    ASSERT_EQ(poly.vertices.size(), 31u);
    EXPECT_TRUE(same(poly.vertices[30], Vector{30, 0, 1}));
    // Vertex numbers are padded to two characters.
    EXPECT_NE(out.find("Vertex ( 1): "), std::string::npos);
    EXPECT_NE(out.find("Vertex (31): "), std::string::npos);
    EXPECT_EQ(poly.closed, 0);
}

TEST(Polygon, VerticesNeedThreeCoordinatesAndTheClosedKey)
{
    const struct {
        char key;
        int16_t closed;
    } keys[] = {{'n', 0}, {'N', 0}, {'y', 1}, {'\n', 1}, {'x', 1}};
    for (const auto& k : keys) {
        auto obj = objects::new_scene_object(objects::OBJ_POLYGON);
        // "1 2", the blank and the NaN line are each refused and ask for vertex 1 again. "1 2 3"
        // is taken, and the fourth number in "4 5 6 7" is ignored. The last character answers the
        // closed question: only 'n' or 'N' leave the polygon open, and a newline or any other key
        // closes it.
        const std::string input = std::string("2\n1 2\n\nnan 1 2\n1 2 3\n4 5 6 7\n") + k.key;
        const std::string out = run(ask_polygon_vertices, *obj, input);
        EXPECT_EQ(out, "How many segments? Vertex ( 1): Must be 3 coordinates per vertex\n"
                       "Vertex ( 1): Must be 3 coordinates per vertex\n"
                       "Vertex ( 1): Must be 3 coordinates per vertex\n"
                       "Vertex ( 1): Vertex ( 2): Is the polygon closed [Y]/N?");
        const objects::PolygonData& poly = obj->polygon();
        ASSERT_EQ(poly.vertex_count, 2);
        ASSERT_EQ(poly.vertices.size(), 2u);
        EXPECT_TRUE(same(poly.vertices[0], Vector{1, 2, 3}));
        EXPECT_TRUE(same(poly.vertices[1], Vector{4, 5, 6}));
        EXPECT_EQ(poly.closed, k.closed) << int(k.key);
    }
}

TEST(Polygon, EndOfInputKeepsThePolygonAsItWas)
{
    // The earlier polygon: two vertices, closed.
    const auto make = [] {
        auto obj = objects::new_scene_object(objects::OBJ_POLYGON);
        obj->polygon() = objects::PolygonData{2, 1, {{1, 1, 1}, {2, 2, 2}}};
        return obj;
    };
    // The input ends at different points: before the count, after two refused counts, partway
    // through the vertices, and at a refused vertex. In each case the earlier two closed vertices
    // must survive, so new vertices are stored only once all are read.
    for (const char* input : {"", "0\n32\n", "3\n1 2 3\n", "3\n1 2 3\n1 2\n"}) {
        auto obj = make();
        run(ask_polygon_vertices, *obj, input);
        const objects::PolygonData& poly = obj->polygon();
        EXPECT_EQ(poly.vertex_count, 2) << input;
        ASSERT_EQ(poly.vertices.size(), 2u) << input;
        EXPECT_TRUE(same(poly.vertices[1], Vector{2, 2, 2})) << input;
        EXPECT_EQ(poly.closed, 1) << input;
    }
    // Every vertex given, then the input ends before the key: the vertices are taken and closed
    // stays as it was.
    auto obj = make();
    run(ask_polygon_vertices, *obj, "1\n7 8 9\n");
    EXPECT_EQ(obj->polygon().vertex_count, 1);
    EXPECT_TRUE(same(obj->polygon().vertices[0], Vector{7, 8, 9}));
    EXPECT_EQ(obj->polygon().closed, 1);
}

// Gives each test a new sector-grid object.
std::unique_ptr<SceneObject> new_sector_grid() { return objects::new_scene_object(objects::OBJ_SECTORS); }

TEST(SectorGrid, LengthAndDisplayType)
{
    const struct {
        const char* input;
        float length;
        int16_t type;
        int length_prompts;
        int type_prompts;
    } cases[] = {
        {"10\n9.99\n1\n", 9.99f, 1, 2, 1}, {"0\n-1\n5\n2\n-1\n0\n", 5.0f, 0, 3, 3},
        {"abc\n1\n", 0.0f, 1, 1, 1},    // not a number: kept, on to the display type
        {"nan\n3\nx\n", 0.0f, 0, 1, 2}, // not finite counts as not a number
        {"2\n\n", 2.0f, 0, 1, 1},          {"", 0.0f, 0, 1, 1},
        {"10\n", 0.0f, 0, 2, 1}, // asked again, then the input ends
    };
    // A length is taken only above 0 and below 10; 10, 0 and -1 ask again. The display type is
    // taken only as 0 or 1; 2, -1 and 3 ask again. Text or NaN keeps the current value and moves
    // on, and a blank keeps it too. The last case asks again after 10, then the input ends.
    for (const auto& c : cases) {
        auto obj = new_sector_grid();
        const std::string out = run(ask_sector_grid, *obj, c.input);
        EXPECT_EQ(obj->sectors().sector_length, c.length) << c.input;
        EXPECT_EQ(obj->sectors().display_type, c.type) << c.input;
        EXPECT_EQ(count_of(out, "Sector Length: "), c.length_prompts) << c.input;
        EXPECT_EQ(count_of(out, "Display Type: "), c.type_prompts) << c.input;
    }

    auto obj = new_sector_grid();
    obj->sectors().sector_length = 2.5f;
    obj->sectors().display_type = 1;
    // Three blank replies keep both values and then end at the first radial prompt. The length
    // prints in shortest form, as "2.5", unlike the six-decimal prompts.
    EXPECT_EQ(run(ask_sector_grid, *obj, "\n\n\n"),
              "Sector Length: 2.5 : Display Type: 1 : Radial # (cr to end): ");
}

TEST(SectorGrid, RowsOfCells)
{
    const std::string ones(32, '1');
    std::string with_two(32, '0');
    with_two[5] = '2';
    auto obj = new_sector_grid();
    obj->sectors().cells[3][5] = 1;
    obj->sectors().cells[3][6] = 1;
    // The first two lines set length 1 and type 0. A row needs exactly 32 digits, each 0 or 1. The
    // 100-character line is cut to 79, and rows with a wrong count write nothing, as row 4 shows.
    // The row with the '2' still writes its other cells, so cell 6, set to 1 beforehand, ends at
    // 0. Radial 180 ends the dialog before row 6 is read.
    const std::string input = "1\n0\n"
                              "179\n" +
                              ones +
                              "\n"
                              "3\n" +
                              std::string(31, '0') +
                              "\n"
                              "3\n" +
                              with_two +
                              "\n"
                              "4\n" +
                              std::string(100, '1') +
                              "\n"
                              "5\n" +
                              std::string(16, '0') + std::string(16, '1') +
                              "\n"
                              "180\n"
                              "6\n" +
                              ones + "\n";
    const std::string out = run(ask_sector_grid, *obj, input);
    EXPECT_EQ(out, "Sector Length: 0 : Display Type: 0 : "
                   "Radial # (cr to end): Enter sector: "
                   "Radial # (cr to end): Enter sector: Wrong # of sectors: 31, must be 32\n"
                   "Radial # (cr to end): Enter sector: Bad value at sector 5: '2'\n"
                   "Radial # (cr to end): Enter sector: Wrong # of sectors: 79, must be 32\n"
                   "Radial # (cr to end): Enter sector: "
                   "Radial # (cr to end): ");
    const objects::SectorGrid& grid = obj->sectors();
    EXPECT_EQ(grid.sector_length, 1.0f);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(grid.cells[179][i], 1) << i;
        EXPECT_EQ(grid.cells[3][i], i == 5 ? 1 : 0) << i; // the '2' leaves its cell as it was
        EXPECT_EQ(grid.cells[4][i], 0) << i;
        EXPECT_EQ(grid.cells[5][i], i < 16 ? 0 : 1) << i;
        EXPECT_EQ(grid.cells[6][i], 0) << i; // after radial 180 ended the dialog
    }
    EXPECT_EQ(grid.cells[0][0], 0);
}

TEST(SectorGrid, RadialAnswersThatEndTheDialog)
{
    // An empty reply, a negative number, 180 or text ends the dialog at once, so radials run from
    // 0 to 179 and the row of ones is never read.
    for (const char* radial : {"", "-1", "180", "x"}) {
        auto obj = new_sector_grid();
        const std::string out =
            run(ask_sector_grid, *obj, std::string("\n\n") + radial + "\n" + std::string(32, '1') + "\n");
        EXPECT_EQ(count_of(out, "Enter sector: "), 0) << radial;
        EXPECT_EQ(count_of(out, "Radial # (cr to end): "), 1) << radial;
    }
    // The input ends at the sector line: back to the radial prompt, which ends the dialog.
    auto obj = new_sector_grid();
    const std::string out = run(ask_sector_grid, *obj, "\n\n0\n");
    EXPECT_EQ(count_of(out, "Radial # (cr to end): "), 2);
}

} // namespace
} // namespace sw::scenefile
