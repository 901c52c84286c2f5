// The sample scenes under examples/ are the writer's own output of the scenes in
// example_scenes.cpp (SCENEWRIGHT_UPDATE_GOLDEN rewrites them), they load without a message,
// and the scene of every kind shows each object whole and apart from the others.
#include "example_scenes.h"
#include "scene_fixture.h"

#include "objects/transforms.h"
#include "support/golden.h"
#include "view/projection.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sw::scenefile {
namespace {

using objects::SceneObject;
using objects::Vector;

// Two levels up from the test data folder, then examples: the folder whose files the golden check
// below rewrites and the loads read.
const std::filesystem::path examples_dir = std::filesystem::path(TEST_DATA_DIR) / ".." / ".." / "examples";

// A failing ASSERT_TRUE inside the lambda ends only the lambda, so whatever write_scene wrote so
// far is still returned and compared.
std::string text_of(const ExampleScene& scene)
{
    return test::capture_output([&](std::FILE* f) {
        ASSERT_TRUE(write_scene(f, *scene.viewpoint, scene.objects.head(), scene.lights.head()));
    });
}

// One sample: its file name under examples_dir, the builder that makes it, and how many surface
// objects loading the file must give.
struct Example {
    const char* file;
    ExampleScene (*build)();
    int objects;
};
const Example examples[] = {
    {"every_kind.val", every_kind_example, 12},
    {"torus_coil.val", torus_coil_example, 2},
    {"bezier.val", bezier_example, 1},
    {"sectors.val", sectors_example, 1},
};

using Examples = SceneFixture;

// For each sample the built scene's text must match the file, and the file must then load with no
// message but the focus line, 2 lights and the 640/480 aspect ratio from example_viewpoint.
TEST_F(Examples, AreTheWritersOutputAndLoadCleanly)
{
    for (const Example& example : examples) {
        const std::string text = text_of(example.build());
        test::expect_golden(text, "../../examples/" + std::string(example.file));
        // The fixture's lists and messages are shared by every pass of the loop; without clearing
        // them, counts and text would pile up from the earlier files.
        objects.clear();
        lights.clear();
        messages.clear();
        ASSERT_TRUE(load(test::read_file(examples_dir / example.file))) << example.file;
        EXPECT_EQ(objects.size(), example.objects) << example.file;
        EXPECT_EQ(lights.size(), 2) << example.file;
        EXPECT_EQ(messages.text(), "New focus: (0 0 0), dist: 10\n") << example.file;
        EXPECT_NEAR(viewpoint->viewpoint_data().aspect_ratio, 640.0f / 480.0f, 1e-5f);
    }
}

// Every sample scene, read into an empty scene and saved again, is the same file.
TEST_F(Examples, LoadAndSaveGiveTheSameFile)
{
    // Counts the .val files found, so that an extra or missing sample file fails the check at the
    // end.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(examples_dir)) {
        if (entry.path().extension() != ".val")
            continue;
        ++files;
        objects.clear();
        lights.clear();
        const std::string text = test::read_file(entry.path());
        ASSERT_TRUE(load(text)) << entry.path();
        const std::string saved = test::capture_output(
            [&](std::FILE* f) { ASSERT_TRUE(write_scene(f, *viewpoint, objects.head(), lights.head())); });
        EXPECT_EQ(saved, text) << entry.path();
    }
    EXPECT_EQ(files, 4);
}

TEST_F(Examples, EveryKindHasOneObjectOfEachSurfaceKind)
{
    ASSERT_TRUE(load(test::read_file(examples_dir / "every_kind.val")));
    std::vector<int> kinds;
    for (const SceneObject* obj : members(objects))
        kinds.push_back(obj->kind);
    std::sort(kinds.begin(), kinds.end());
    // Sorting makes the check independent of list order; kinds 2 to 13 are the twelve surface
    // kinds, with 0 and 1 taken by the viewpoint and light records.
    EXPECT_EQ(kinds, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(current->kind, objects::OBJ_CONE); // the last record of the file
}

// Edges start at ±1e30 so that the first point sets all four; pixel rows grow downward, so top is
// the smaller y.
struct ScreenBox {
    float left = 1e30f, right = -1e30f, top = 1e30f, bottom = -1e30f;
    bool overlaps(const ScreenBox& o) const
    {
        // Strict comparisons: boxes that only share an edge do not overlap.
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};

// The pixel box of an object's grid corners (or polygon vertices) through the view.
ScreenBox screen_box(const SceneObject& obj, const view::ViewState& view)
{
    std::vector<Vector> world;
    if (obj.kind == objects::OBJ_POLYGON) {
        for (const Vector& v : obj.polygon().vertices) {
            Vector w;
            objects::to_world(obj, v, w);
            world.push_back(w);
        }
    } else {
        const objects::SurfaceParams& p = *obj.params;
        // A 25 by 25 sample of the u-v range, ends included (i <= steps), whatever step counts the
        // object itself holds.
        const int steps = 24;
        for (int i = 0; i <= steps; ++i) {
            for (int j = 0; j <= steps; ++j) {
                const float u = p.u_min + (p.u_max - p.u_min) * static_cast<float>(i) / steps;
                const float v = p.v_min + (p.v_max - p.v_min) * static_cast<float>(j) / steps;
                Vector local, w;
                obj.ops->surface_point(obj, u, v, local);
                objects::to_world(obj, local, w);
                world.push_back(w);
            }
        }
    }
    ScreenBox box;
    for (const Vector& w : world) {
        const view::Projected p = view::project_point(view.transformation.forward, w);
        // Divides by w, then moves the origin to the centre of a 640x480 screen and flips y: a
        // point projecting to (0, 0) lands at pixel (320, 240).
        const float x = p.x / p.w + 320.0f;
        const float y = 240.0f - p.y / p.w;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
    }
    return box;
}

TEST_F(Examples, EveryKindShowsEachObjectWholeAndApart)
{
    ASSERT_TRUE(load(test::read_file(examples_dir / "every_kind.val")));
    view::ViewState view;
    view.screen_width = 640;
    view.screen_height = 480;
    // setup_view works from the screen size, so it is set first.
    ASSERT_TRUE(objects::setup_view(view, *viewpoint));
    std::vector<std::pair<int, ScreenBox>> boxes;
    for (const SceneObject* obj : members(objects)) {
        const ScreenBox box = screen_box(*obj, view);
        // Each edge must lie at least 4 pixels inside the screen.
        EXPECT_GT(box.left, 4.0f) << obj->kind;
        EXPECT_LT(box.right, 636.0f) << obj->kind;
        EXPECT_GT(box.top, 4.0f) << obj->kind;
        EXPECT_LT(box.bottom, 476.0f) << obj->kind;
        EXPECT_GT(box.right - box.left, 40.0f) << obj->kind; // big enough to see
        // Each box is checked against every earlier one, so each pair is tested once.
        for (const auto& [kind, other] : boxes)
            EXPECT_FALSE(box.overlaps(other)) << obj->kind << " and " << kind;
        boxes.emplace_back(obj->kind, box);
    }
}

} // namespace
} // namespace sw::scenefile
