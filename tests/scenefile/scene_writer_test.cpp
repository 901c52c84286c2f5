// The record format: every kind's record byte for byte, and a whole saved scene against its
// expected file.
#include "scenefile/scene_file.h"

#include "support/golden.h"
#include "support/scene_builders.h"

#include <gtest/gtest.h>

namespace sw::scenefile {
namespace {

using objects::SceneObject;
using test::capture_output;

// Captures the single record that write_scene_object prints for one object.
std::string record_of(const SceneObject& obj)
{
    return capture_output([&](std::FILE* f) { ASSERT_TRUE(write_scene_object(obj, f)); });
}

// The six frame lines a factory surface writes: location, direction, up, right, scale and a
// five-value color.
constexpr const char* default_frame = "0 0 0\n0 1 0\n0 0 1\n1 0 0\n1 1 1\n1 1 1 0 1\n";

// The lines are the kind 0, six frame lines, an empty parameter line, and the viewpoint line of
// look_at, dist, field of view (to six significant digits) and aspect ratio.
TEST(SceneWriter, FactoryViewpointIsNineLines)
{
    auto viewpoint = objects::new_scene_object(objects::OBJ_VIEWPOINT);
    EXPECT_EQ(record_of(*viewpoint),
              "0\n0 0 -10\n0 0 1\n0 1 0\n1 0 0\n1 1 1\n1 1 1 0 1\n\n0 0 0 10 0.46365 1\n");
}

// A light writes an empty eighth line because it has no parameter block.
TEST(SceneWriter, LightIsEightLinesEndingEmpty)
{
    auto light = objects::new_scene_object(objects::OBJ_LIGHT);
    EXPECT_EQ(record_of(*light), "1\n100 100 -100\n0 0 1\n0 1 0\n1 0 0\n1 1 1\n1 1 1 0 1\n\n");
}

TEST(SceneWriter, KindsWithoutLinesOfTheirOwnEndAtTheParameterLine)
{
    const std::pair<int, const char*> cases[] = {
        {objects::OBJ_ELLIPSOID, "0 1 0 1 8 8\n"},
        {objects::OBJ_HYPERBOLOID, "0 1 0 1 8 8\n"},
        {objects::OBJ_PARABOLOID, "0 1 0 1 8 8\n"},
        {objects::OBJ_PLANE, "-1 1 -1 1 4 4\n"},
        {objects::OBJ_HYPERBOLIC_PARABOLOID, "0.3 0.7 0.3 0.7 8 8\n"},
        {objects::OBJ_CONE, "0 1 0 1 8 8\n"},
    };
    // Each record is the kind number, the default frame and the parameter line, with nothing after
    // it.
    for (const auto& [kind, params] : cases) {
        auto obj = objects::new_scene_object(kind);
        EXPECT_EQ(record_of(*obj), std::to_string(kind) + "\n" + default_frame + params) << kind;
    }
}

// Torus (7), coil (8) and squishy (11) each add one line of their own values after the parameter
// line.
TEST(SceneWriter, TorusCoilSquishyAddOneLine)
{
    auto torus = objects::new_scene_object(objects::OBJ_TORUS);
    EXPECT_EQ(record_of(*torus), std::string("7\n") + default_frame + "0 1 0 1 8 16\n0.3 0.7\n");
    auto coil = objects::new_scene_object(objects::OBJ_COIL);
    coil->coil() = {0.25f, 0.125f, 1.5f};
    EXPECT_EQ(record_of(*coil), std::string("8\n") + default_frame + "0 1 0 1 16 8\n0.25 0.125 1.5\n");
    auto squishy = objects::new_scene_object(objects::OBJ_SQUISHY);
    EXPECT_EQ(record_of(*squishy), std::string("11\n") + default_frame + "0 1 0 1 16 16\n2 2 1\n");
}

TEST(SceneWriter, BezierPatchIsTwentyFiveLinesInFixedPoint)
{
    auto patch = objects::new_scene_object(objects::OBJ_BEZIER);
    const std::string text = record_of(*patch);
    const auto lines = test::split_lines(text);
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[7], "0 1 0 1 3 3");
    EXPECT_EQ(lines[8], "0.100000");
    EXPECT_EQ(lines[9], "-1.500000 -1.000000 -1.500000");  // row 0, column 0
    EXPECT_EQ(lines[10], "-0.500000 -1.500000 -1.500000"); // row 0, column 1
    EXPECT_EQ(lines[14], "-0.500000 0.200000 -0.500000");  // row 1, column 1
    EXPECT_EQ(lines[24], "1.500000 1.000000 1.500000");    // row 3, column 3
}

// A polygon writes an empty parameter line, then "count closed", then one line per vertex.
TEST(SceneWriter, PolygonWritesItsCountThenItsVertices)
{
    auto polygon = objects::new_scene_object(objects::OBJ_POLYGON);
    polygon->polygon().vertex_count = 3;
    polygon->polygon().closed = 1;
    polygon->polygon().vertices = {{0, 0, 0}, {1.5f, 0, 0}, {0, -2, 0.25f}};
    EXPECT_EQ(record_of(*polygon),
              std::string("10\n") + default_frame + "\n3 1\n0 0 0\n1.5 0 0\n0 -2 0.25\n");
}

TEST(SceneWriter, PolygonCountNeverExceedsTheVerticesItHolds)
{
    // A count above the stored vertices would send the reader looking for lines that are not
    // there; the file says how many follow.
    auto polygon = objects::new_scene_object(objects::OBJ_POLYGON);
    polygon->polygon().vertex_count = 5;
    polygon->polygon().vertices = {{1, 2, 3}};
    // The written count is 1, the number of stored vertices, followed by closed 0 and the single
    // vertex.
    EXPECT_EQ(record_of(*polygon), std::string("10\n") + default_frame + "\n1 0\n1 2 3\n");
}

TEST(SceneWriter, SectorGridIsOneHundredNinetyLines)
{
    auto grid = objects::new_scene_object(objects::OBJ_SECTORS);
    grid->sectors().display_type = 1;
    grid->sectors().sector_length = 6;
    grid->sectors().cells[0][0] = 1;
    grid->sectors().cells[0][31] = 1;
    grid->sectors().cells[179][5] = 1;
    const auto lines = test::split_lines(record_of(*grid));
    ASSERT_EQ(lines.size(), 190u);
    EXPECT_EQ(lines[7], "0 1 0 1 16 36");
    EXPECT_EQ(lines[8], "1");
    EXPECT_EQ(lines[9], "6");
    EXPECT_EQ(lines[10], "10000000000000000000000000000001");
    EXPECT_EQ(lines[11], std::string(32, '0'));
    EXPECT_EQ(lines[189], "00000100000000000000000000000000");
}

TEST(SceneWriter, SurfaceWithoutParameterBlockWritesAnEmptyLine)
{
    auto torus = objects::new_scene_object(objects::OBJ_TORUS);
    torus->params.reset();
    // With no block, an empty line takes the parameter line's place, and the torus line still
    // follows.
    EXPECT_EQ(record_of(*torus), std::string("7\n") + default_frame + "\n0.3 0.7\n");
}

// Traced: 1234567 prints as 1.23457e+06 and 1e-7 as 1e-07, while step counts are integers and -3
// prints as it is.
TEST(SceneWriter, RealsUseSixSignificantDigits)
{
    auto obj = objects::new_scene_object(objects::OBJ_ELLIPSOID);
    obj->location = {1234567.0f, -0.000012345678f, 3.14159265f};
    obj->color.phong = 1e-7f;
    obj->params->u_steps = -3;
    const auto lines = test::split_lines(record_of(*obj));
    EXPECT_EQ(lines[1], "1.23457e+06 -1.23457e-05 3.14159");
    EXPECT_EQ(lines[6], "1 1 1 0 1e-07");
    EXPECT_EQ(lines[7], "0 1 0 1 -3 8");
}

TEST(SceneWriter, SavedSceneMatchesItsExpectedFile)
{
    // The viewpoint, one object of every kind (newest first: the cone heads the list, so the
    // file, written from the tail, lists it last) and two lights, all at the factory's values
    // except the polygon's vertices and a few grid cells.
    objects::SceneList objects;
    objects::SceneList lights;
    // Every kind from OBJ_BEZIER to OBJ_CONE is added at the head, so the cone ends up first in
    // the list.
    for (int kind = objects::OBJ_BEZIER; kind <= objects::OBJ_CONE; ++kind)
        test::add_object(objects, kind);
    for (SceneObject* obj = objects.head(); obj; obj = obj->next) {
        if (obj->kind == objects::OBJ_POLYGON)
            obj->polygon() = {2, 0, {{-1, 0, 0}, {1, 0.5f, 0}}};
        if (obj->kind == objects::OBJ_SECTORS) {
            obj->sectors().sector_length = 2;
            // One cell in every tenth row, at column r % SECTOR_COUNT, so the grid is not all
            // zeros.
            for (int r = 0; r < objects::SECTOR_RADIALS; r += 10)
                obj->sectors().cells[r][r % objects::SECTOR_COUNT] = 1;
        }
    }
    test::add_object(lights, objects::OBJ_LIGHT);
    // The second light has its own location, so the two light records differ.
    test::add_object(lights, objects::OBJ_LIGHT)->location = {-50, 80, -20};
    auto viewpoint = objects::new_scene_object(objects::OBJ_VIEWPOINT);

    const std::string text = capture_output(
        [&](std::FILE* f) { ASSERT_TRUE(write_scene(f, *viewpoint, objects.head(), lights.head())); });
    // 9 + 25 (Bezier) + 6 * 8 (quadrics, plane, saddle, cone) + 9 * 3 (torus, coil, squishy)
    // + 9 + 2 (polygon) + 190 (sector grid) + 8 * 2 (lights) lines.
    EXPECT_EQ(test::split_lines(text).size(), 9u + 25 + 6 * 8 + 3 * 9 + 11 + 190 + 16);
    // The full text is compared with the stored expected file.
    test::expect_golden(text, "scenefile/every_kind.val");
}

} // namespace
} // namespace sw::scenefile
