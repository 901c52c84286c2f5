// Scene files that the writer would not make: bad kinds, records cut short, lines beyond their
// limits, counts out of range and numbers that are not numbers. None of them may crash, read
// past a line or leave the scene half changed.
#include "scene_fixture.h"

#include <gtest/gtest.h>

namespace sw::scenefile {
namespace {

using objects::SceneObject;
using objects::Vector;

using BadSceneFile = SceneFixture;

TEST_F(BadSceneFile, BadKindAddsNothingFromTheFile)
{
    const std::pair<const char*, int> cases[] = {
        {"14\n", 14},     {"-1\n", -1},  {"-3\n", -3},
        {"\n", -1},       {"abc\n", -1}, {"99999999999999999999\n", -1},
        {" 200 \n", 200},
    };
    SceneObject* before = test::add_object(objects, objects::OBJ_PLANE);
    current = before;
    for (const auto& [line, kind] : cases) {
        messages.clear();
        // A viewpoint, a light and a surface come first: none of them may reach the scene.
        const std::string text = "0\n1 1 1\n0 0 1\n0 1 0\n1 0 0\n1 1 1\n1 1 1 0 1\n\n9 9 9 9 1 1\n" +
                                 light_record("1 2 3") + surface_record(objects::OBJ_CONE, "0 1 0 1 8 8\n") +
                                 line + light_record("4 5 6");
        EXPECT_FALSE(load(text)) << line;
        EXPECT_EQ(messages.text(), "Bad object type: " + std::to_string(kind) + "\n") << line;
        EXPECT_EQ(objects.size(), 1);
        EXPECT_TRUE(lights.empty());
        EXPECT_EQ(current, before);
        EXPECT_FLOAT_EQ(viewpoint->location.z, -10.0f);
        EXPECT_FLOAT_EQ(viewpoint->viewpoint_data().dist, 10.0f);
    }
}

TEST_F(BadSceneFile, ReadSceneFileReportsTheBadKindWithoutPrinting)
{
    test::InputFile file(light_record("1 1 1") + "27\n");
    SceneFileContents contents = read_scene_file(file.get(), *viewpoint);
    EXPECT_EQ(contents.status, SceneFileContents::Status::BadKind);
    EXPECT_EQ(contents.bad_kind, 27);
    EXPECT_TRUE(contents.records.empty());
    EXPECT_EQ(messages.text(), "");
}

TEST_F(BadSceneFile, RecordCutShortIsSkippedAndTheOthersKept)
{
    std::string sector_rows;
    for (int r = 0; r < 100; ++r)
        sector_rows += std::string(32, '1') + "\n";
    const std::pair<std::string, int> cut_records[] = {
        {"1\n", 1},
        {"1\n5 5 5\n0 0 1\n", 1},
        {"1\n5 5 5\n0 0 1\n0 1 0\n1 0 0\n1 1 1\n1 1 1 0 1\n", 1}, // no line 8
        {surface_record(objects::OBJ_TORUS, "0 1 0 1 8 16\n"), 7},
        {surface_record(objects::OBJ_BEZIER, "0 1 0 1 3 3\n0.1\n1 1 1\n2 2 2\n"), 2},
        {surface_record(objects::OBJ_POLYGON, "\n32767 1\n1 1 1\n"), 10},
        {surface_record(objects::OBJ_SECTORS, "0 1 0 1 16 36\n0\n3\n" + sector_rows), 12},
        {"0\n1 2 3\n", 0},
    };
    for (const auto& [cut, kind] : cut_records) {
        objects.clear();
        lights.clear();
        current = nullptr;
        messages.clear();
        EXPECT_TRUE(load(surface_record(objects::OBJ_PLANE, "-1 1 -1 1 4 4\n") + cut));
        EXPECT_EQ(messages.text(), "Scene file ends inside a record of kind " + std::to_string(kind) +
                                       ": that record is skipped\n");
        ASSERT_EQ(objects.size(), 1) << kind;
        EXPECT_EQ(objects.head()->kind, objects::OBJ_PLANE);
        EXPECT_EQ(current, objects.head());
        EXPECT_TRUE(lights.empty());
        EXPECT_FLOAT_EQ(viewpoint->location.z, -10.0f);
    }
}

TEST_F(BadSceneFile, LastLineOfARecordMayLackItsLineEnd)
{
    ASSERT_TRUE(load(surface_record(objects::OBJ_TORUS, "0 1 0 1 8 16\n0.2 0.9")));
    ASSERT_EQ(objects.size(), 1);
    EXPECT_FLOAT_EQ(objects.head()->torus().k, 0.9f);
}

TEST_F(BadSceneFile, OverLongLinesAreCutAtTheirLimitAndTheFileStaysInStep)
{
    const std::string long_tail(400, ' ');
    const std::string text =
        // A first line beyond 79 characters.
        "3" + long_tail + "7\n0 0 0\n0 1 0\n0 0 1\n1 0 0\n1 1 1\n1 1 1 0 1\n0 1 0 1 8 8\n" +
        // A location line beyond 254 characters: the numbers after the cut are lost.
        "6\n1 2 3" + long_tail + "99\n0 1 0\n0 0 1\n1 0 0\n1 1 1\n1 1 1 0 1\n-1 1 -1 1 4 4\n" +
        // The number that straddles the cut keeps the digits before it: 250 blanks, then "1234".
        "6\n" + std::string(250, ' ') + "12345\n0 1 0\n0 0 1\n1 0 0\n1 1 1\n1 1 1 0 1\n-1 1 -1 1 4 4\n" +
        // A torus line beyond 79 characters: 76 blanks, then "0.1" of "0.125 0.5".
        surface_record(objects::OBJ_TORUS, "0 1 0 1 8 16\n" + std::string(76, ' ') + "0.125 0.5\n") +
        // A sector row beyond 254 characters.
        surface_record(
            objects::OBJ_SECTORS, "0 1 0 1 16 36\n0\n1\n" + std::string(300, '1') + "\n" +
                                      [] {
                                          std::string rows;
                                          for (int r = 1; r < objects::SECTOR_RADIALS; ++r)
                                              rows += std::string(32, '0') + "\n";
                                          return rows;
                                      }()) +
        light_record("8 8 8");
    ASSERT_TRUE(load(text));
    EXPECT_EQ(messages.text(), "");
    const auto objs = members(objects);
    ASSERT_EQ(objs.size(), 5u);
    EXPECT_EQ(objs[4]->kind, objects::OBJ_ELLIPSOID);
    EXPECT_FLOAT_EQ(objs[3]->location.z, 3.0f);
    EXPECT_FLOAT_EQ(objs[3]->direction.y, 1.0f);
    EXPECT_FLOAT_EQ(objs[2]->location.x, 1234.0f);
    EXPECT_FLOAT_EQ(objs[1]->torus().a, 0.1f);
    EXPECT_FLOAT_EQ(objs[1]->torus().k, 0.7f);
    EXPECT_EQ(objs[0]->sectors().cells[0][31], 1);
    EXPECT_EQ(objs[0]->sectors().cells[1][0], 0);
    ASSERT_EQ(lights.size(), 1);
    EXPECT_FLOAT_EQ(lights.head()->location.x, 8.0f);
}

TEST_F(BadSceneFile, NegativePolygonCountReadsNoVertices)
{
    ASSERT_TRUE(load(surface_record(objects::OBJ_POLYGON, "\n-5 1\n") + light_record("1 1 1")));
    EXPECT_EQ(messages.text(), "Polygon vertex count -5 is below 0: read as 0\n");
    const objects::PolygonData& polygon = objects.head()->polygon();
    EXPECT_EQ(polygon.vertex_count, 0);
    EXPECT_TRUE(polygon.vertices.empty());
    EXPECT_EQ(lights.size(), 1); // the next record was found where it is
}

TEST_F(BadSceneFile, PolygonCountAboveTheDrawingLimitKeepsEveryVertex)
{
    std::string vertices;
    for (int i = 0; i < 40; ++i)
        vertices += std::to_string(i) + " 0 0\n";
    ASSERT_TRUE(load(surface_record(objects::OBJ_POLYGON, "\n40 0\n" + vertices) + light_record("1 1 1")));
    EXPECT_EQ(messages.text(), "Polygon with 40 vertices: only the first 32 are drawn\n");
    const objects::PolygonData& polygon = objects.head()->polygon();
    EXPECT_EQ(polygon.vertex_count, 40);
    ASSERT_EQ(polygon.vertices.size(), 40u);
    EXPECT_FLOAT_EQ(polygon.vertices[39].x, 39.0f);
    EXPECT_EQ(lights.size(), 1);
}

TEST_F(BadSceneFile, NumbersThatDoNotParseKeepTheirValue)
{
    struct Case {
        const char* line;
        Vector expected; // read into a location that was (0, 0, 0)
    };
    const Case cases[] = {
        {"nan 2 inf", {0, 2, 0}}, // not finite: kept, and the line reads on
        {"INF -Infinity NaN", {0, 0, 0}},
        {"1e39 5 6", {0, 5, 6}},      // beyond the float range
        {"1.5abc 2 3", {1.5f, 0, 0}}, // the first field that does not parse ends the line
        {"  4\t5   6 and more", {4, 5, 6}},
        {"+1 -2 .5", {1, -2, 0.5f}},
        {"7", {7, 0, 0}},
        {"", {0, 0, 0}},
        {"x 1 2", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        objects.clear();
        ASSERT_TRUE(
            load("3\n" + std::string(c.line) + "\n0 1 0\n0 0 1\n1 0 0\n1 1 1\n1 1 1 0 1\n0 1 0 1 8 8\n"))
            << c.line;
        const Vector& l = objects.head()->location;
        EXPECT_EQ(l.x, c.expected.x) << c.line;
        EXPECT_EQ(l.y, c.expected.y) << c.line;
        EXPECT_EQ(l.z, c.expected.z) << c.line;
    }
}

TEST_F(BadSceneFile, ParameterLineIntegersOutsideTheirRangeKeepTheirValue)
{
    struct Case {
        const char* line;
        float v_min;
        int16_t u_steps, v_steps;
    };
    const Case cases[] = {
        {"0 1 0 1 70000 -3", 0, 8, -3}, // beyond 16 bits; steps of 0 or below are kept as read
        {"0 1 0 1 0 -32768", 0, 0, -32768},
        {"0 1 0 1 x 5", 0, 8, 8},
        {"0 1 nan 1 5 6", 0, 5, 6},
        {"0 1 -0.5 1 99999999999999999999 6", -0.5f, 8, 6},
        {"0 1 0", 0, 8, 8}, // the integers need all four reals before them
    };
    for (const Case& c : cases) {
        objects.clear();
        ASSERT_TRUE(load(surface_record(objects::OBJ_ELLIPSOID, std::string(c.line) + "\n"))) << c.line;
        const objects::SurfaceParams& p = *objects.head()->params;
        EXPECT_EQ(p.v_min, c.v_min) << c.line;
        EXPECT_EQ(p.u_steps, c.u_steps) << c.line;
        EXPECT_EQ(p.v_steps, c.v_steps) << c.line;
    }
}

// The dialogs admit 1 to 255 steps; a file's larger count is taken as 255 with a line naming the
// record (counted from 1 at the file's first) and the count, so that no redraw walks a billion
// cells. 255 itself, and counts of 0 and below, are kept without a word.
TEST_F(BadSceneFile, StepCountsAbove255AreTakenAs255AndSaidSo)
{
    struct Case {
        int kind;
        const char* line;
        int16_t u_steps, v_steps;
        const char* said;
    };
    const Case cases[] = {
        {objects::OBJ_ELLIPSOID, "0 1 0 1 255 255", 255, 255, ""},
        {objects::OBJ_ELLIPSOID, "0 1 0 1 256 8", 255, 8, "Steps in U of object 3: 256, taken as 255\n"},
        {objects::OBJ_TORUS, "0 1 0 1 -5 32767", -5, 255, "Steps in V of object 3: 32767, taken as 255\n"},
        {objects::OBJ_SECTORS, "0 1 0 1 32767 1000", 255, 255,
         "Steps in U of object 3: 32767, taken as 255\nSteps in V of object 3: 1000, taken as 255\n"},
        {objects::OBJ_BEZIER, "0 1 0 1 300 3", 255, 3, "Steps in U of object 3: 300, taken as 255\n"},
    };
    for (const Case& c : cases) {
        objects.clear();
        lights.clear();
        messages.clear();
        std::string rest;
        switch (c.kind) {
        case objects::OBJ_TORUS: rest = "0.3 0.7\n"; break;
        case objects::OBJ_SECTORS:
            rest = "0\n2\n";
            for (int r = 0; r < objects::SECTOR_RADIALS; ++r)
                rest += "0\n";
            break;
        case objects::OBJ_BEZIER:
            rest = "0.1\n";
            for (int k = 0; k < 16; ++k)
                rest += "0 0 0\n";
            break;
        default: break;
        }
        // The object is the file's third record, after a light and a cone.
        const std::string text = light_record("1 2 3") + surface_record(objects::OBJ_CONE, "0 1 0 1 8 8\n") +
                                 surface_record(c.kind, std::string(c.line) + "\n" + rest);
        ASSERT_TRUE(load(text)) << c.line;
        EXPECT_EQ(messages.text(), c.said) << c.line;
        ASSERT_EQ(objects.size(), 2) << c.line;
        const objects::SurfaceParams& p = *objects.head()->params;
        EXPECT_EQ(objects.head()->kind, c.kind);
        EXPECT_EQ(p.u_steps, c.u_steps) << c.line;
        EXPECT_EQ(p.v_steps, c.v_steps) << c.line;
        EXPECT_EQ(objects.head()->next->params->u_steps, 8);
    }
}

TEST_F(BadSceneFile, ZeroBytesEndTheNumbersOfALine)
{
    std::string text = surface_record(objects::OBJ_TORUS, "0 1 0 1 8 16\n");
    text += std::string("0.5", 3) + '\0' + "9\n";
    ASSERT_TRUE(load(text + light_record("1 1 1")));
    EXPECT_FLOAT_EQ(objects.head()->torus().a, 0.5f);
    EXPECT_FLOAT_EQ(objects.head()->torus().k, 0.7f);
    EXPECT_EQ(lights.size(), 1);
}

} // namespace
} // namespace sw::scenefile
