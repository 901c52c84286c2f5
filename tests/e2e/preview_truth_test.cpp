// Preview truth: one object of each kind the shaded preview draws, at 48 by 48 steps, turned
// (some scaled unevenly) and seen from one of three viewpoints. The preview's picture
// ("data.tga" from the real binary) and POV-Ray's render of the .pov export at the same size
// cover the same pixels (silhouette IoU at least 0.98, best of the shifts by up to one pixel)
// and agree in colour where both cover (a mean difference of at most 3 of 255).
//
// Needs the povray command (Debian package povray); skipped without it. With
// SCENEWRIGHT_TRUTH_PICTURES naming a folder, each case leaves there the two pictures side by
// side at half size and a line of its figures (docs/exports.md shows them).
#include "export/export_formats.h"
#include "objects/kinds.h"
#include "scenefile/scene_file.h"
#include "support/external_tool.h"
#include "support/picture_compare.h"
#include "support/session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace sw::test {
namespace {

using objects::SceneObject;
using objects::Vector;

constexpr double MIN_IOU = 0.98;
constexpr double MAX_MEAN_DIFFERENCE = 3.0;
constexpr int STEPS = 48;

struct Viewpoint {
    Vector eye;
};
constexpr Viewpoint VIEWS[] = {{{0, 0, -10}}, {{6, 4, -8}}, {{-5, 6, -8}}};

struct TruthCase {
    const char* name;
    objects::ObjectKind kind;
    Vector location;
    Vector turn; // degrees about x, then y, then z, from local z towards the eye's far side
    Vector scale;
    objects::Color color;
    int view;
};

const TruthCase CASES[] = {
    {"bezier_patch", objects::OBJ_BEZIER, {0, 0, 0}, {-60, 20, 0}, {1.5f, 1.2f, 1.5f}, {0.3f, 0.8f, 0.4f}, 0},
    {"ellipsoid", objects::OBJ_ELLIPSOID, {0, 0, 0}, {30, 0, 40}, {3, 1.5f, 2}, {1, 0.2f, 0.1f}, 1},
    {"hyperboloid", objects::OBJ_HYPERBOLOID, {0, 0, 0}, {-70, 0, 0}, {1.5f, 1.5f, 2}, {0.2f, 0.5f, 1}, 0},
    {"paraboloid",
     objects::OBJ_PARABOLOID,
     {0, -1, 0},
     {-120, 30, 0},
     {2, 1.2f, 1.5f},
     {0.2f, 0.9f, 0.2f},
     2},
    {"torus", objects::OBJ_TORUS, {0, 0, 0}, {30, 60, 0}, {3, 2.5f, 3}, {1, 0.8f, 0.4f}, 0},
    {"coil", objects::OBJ_COIL, {-3, 0, 0}, {0, 0, 20}, {0.5f, 1.5f, 1.5f}, {0.9f, 0.2f, 0.9f}, 1},
    {"hyperbolic_paraboloid",
     objects::OBJ_HYPERBOLIC_PARABOLOID,
     {0, 0, 0},
     {-60, -30, 0},
     {3, 3, 3},
     {0.1f, 0.9f, 0.9f},
     0},
    {"squishy", objects::OBJ_SQUISHY, {0, 0, -3}, {-80, 0, 0}, {0.8f, 0.6f, 1}, {0.6f, 0.9f, 0.3f}, 2},
    {"cone", objects::OBJ_CONE, {0, 0, 0}, {-110, 0, 0}, {2.5f, 1.5f, 2.5f}, {1, 0.5f, 0}, 1},
};

// The case's scene: the object, the viewpoint on a 640x480 screen, two lights.
void save_case_scene(const TruthCase& c, const std::filesystem::path& name)
{
    auto viewpoint = objects::new_scene_object(objects::OBJ_VIEWPOINT);
    viewpoint->location = VIEWS[c.view].eye;
    viewpoint->extra = std::make_shared<objects::ViewpointData>(
        objects::ViewpointData{{0, 0, 0}, 10.0f, 0.46365f, 640.0f / 480.0f});

    objects::SceneList list;
    SceneObject* obj = list.push_front(objects::new_scene_object(c.kind));
    const Vector axes[3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    Vector turned[3];
    view::rotate_vectors({view::degrees_to_radians(c.turn.x), view::degrees_to_radians(c.turn.y),
                          view::degrees_to_radians(c.turn.z)},
                         3, turned, axes);
    obj->direction = turned[0];
    obj->up = turned[1];
    obj->right = turned[2];
    obj->location = c.location;
    obj->scale = c.scale;
    obj->color = c.color;
    obj->params->u_steps = STEPS;
    obj->params->v_steps = STEPS;
    if (c.kind == objects::OBJ_BEZIER) // flat to a hundredth: pieces down to the depth limit
        obj->extra =
            std::make_shared<objects::BezierData>(objects::BezierData{objects::default_bezier_net(), 0.01f});

    objects::SceneList lights;
    lights.push_front(objects::new_scene_object(objects::OBJ_LIGHT))->location = {-80, 40, -120};
    lights.push_front(objects::new_scene_object(objects::OBJ_LIGHT))->location = {100, 100, -100};
    ASSERT_EQ(scenefile::save_scene(name.string(), *viewpoint, list.head(), lights.head()),
              scenefile::SaveStatus::Saved);
}

// The .pov of the scene file as the program reads it.
void export_pov(const std::filesystem::path& scene, const std::filesystem::path& pov)
{
    auto viewpoint = objects::new_scene_object(objects::OBJ_VIEWPOINT);
    objects::SceneList list, lights;
    SceneObject* current = nullptr;
    std::FILE* file = std::fopen(scene.c_str(), "r");
    ASSERT_NE(file, nullptr);
    MessageCapture quiet;
    ASSERT_TRUE(scenefile::load_scene(file, *viewpoint, list, lights, current));
    std::fclose(file);
    ASSERT_EQ(exporter::export_scene(exporter::export_format(exporter::FormatId::PovRay), pov.string(),
                                     {*viewpoint, lights.head(), list.head()}),
              exporter::ExportStatus::Written);
}

void PrintTo(const TruthCase& c, std::ostream* os) { *os << c.name; }

class PreviewTruth : public ::testing::TestWithParam<TruthCase> {};

TEST_P(PreviewTruth, PovRayRenderOfTheExportMatchesThePreview)
{
    if (!program_installed("povray"))
        GTEST_SKIP() << "POV-Ray is not installed (Debian package povray)";
    const TruthCase& c = GetParam();
    TempDir dir;
    save_case_scene(c, dir / "scene.val");
    export_pov(dir / "scene.val", dir / "scene.pov");

    const SessionResult preview = run_headless({"--mode", "2", "scene.val"}, "Asq", dir.path(), 120);
    ASSERT_EQ(preview.exit_status, 0) << preview.out << preview.err;
    const ToolResult pov =
        run_tool("povray", {"+Iscene.pov", "+Oout.png", "+W640", "+H480", "-A", "-D", "-P", "File_Gamma=1.0"},
                 dir.path());
    ASSERT_EQ(pov.exit_status, 0) << pov.err;

    const Picture shown = read_picture(dir / "data.tga");
    const Picture traced = read_picture(dir / "out.png");
    ASSERT_TRUE(shown.ok);
    ASSERT_TRUE(traced.ok);
    const Comparison cmp = compare_pictures(shown, traced, 1);
    RecordProperty("iou", std::to_string(cmp.iou));
    RecordProperty("mean_difference", std::to_string(cmp.mean_difference));

    if (const char* folder = std::getenv("SCENEWRIGHT_TRUTH_PICTURES")) {
        const std::filesystem::path out(folder);
        write_picture(out / (std::string(c.name) + ".png"), half_size(side_by_side(shown, traced)));
        std::filesystem::copy_file(dir / "data.tga", out / (std::string(c.name) + ".preview.tga"),
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(dir / "out.png", out / (std::string(c.name) + ".povray.png"),
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(dir / "scene.pov", out / (std::string(c.name) + ".pov"),
                                   std::filesystem::copy_options::overwrite_existing);
        std::ofstream(out / "figures.txt", std::ios::app)
            << c.name << " " << cmp.iou << " " << cmp.mean_difference << " " << cmp.shift_x << " "
            << cmp.shift_y << " " << cmp.both << "\n";
    }

    EXPECT_GT(cmp.both, 2000) << "the object should fill a fair part of the picture";
    EXPECT_GE(cmp.iou, MIN_IOU) << c.name << ": silhouettes differ (best shift " << cmp.shift_x << ", "
                                << cmp.shift_y << ")";
    EXPECT_LE(cmp.mean_difference, MAX_MEAN_DIFFERENCE) << c.name << ": colours differ where both cover";
}

INSTANTIATE_TEST_SUITE_P(Kinds, PreviewTruth, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<TruthCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace sw::test
