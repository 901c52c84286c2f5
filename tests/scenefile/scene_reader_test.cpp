// Reading scene files: what each record becomes, where records go in the scene, and what
// happens to files that are not as the writer makes them.
#include "scene_fixture.h"

#include <gtest/gtest.h>

namespace sw::scenefile {
namespace {

using objects::SceneObject;

using SceneReader = SceneFixture;

// The viewpoint record is a kind line of 0, the six frame lines (location, direction, up, right,
// scale, then a five-value color), a parameter line and a viewpoint line of look_at, dist, field
// of view and aspect ratio. Its values go into the fixture's existing viewpoint; no object is
// added, and the current object stays null.
TEST_F(SceneReader, ViewpointRecordReplacesTheViewpointAndSaysSo)
{
    // Traced: "1 2 -20" is the location, so location.z is -20; "2 0 0" is right, so right.x is 2;
    // the color line starts at 0.5; the empty line leaves no parameter block; "3 4 5 12 0.5 1.25"
    // gives look_at (3,4,5), dist 12, field of view 0.5 and aspect ratio 1.25.
    ASSERT_TRUE(load("0\n1 2 -20\n0 0 1\n0 1 0\n2 0 0\n1 1 1\n0.5 0.5 0.5 0 1\n\n"
                     "3 4 5 12 0.5 1.25\n"));
    EXPECT_EQ(messages.text(), "New focus: (3 4 5), dist: 12\n");
    EXPECT_FLOAT_EQ(viewpoint->location.z, -20.0f);
    EXPECT_FLOAT_EQ(viewpoint->right.x, 2.0f);
    EXPECT_FLOAT_EQ(viewpoint->color.red, 0.5f);
    const objects::ViewpointData& data = viewpoint->viewpoint_data();
    EXPECT_FLOAT_EQ(data.look_at.y, 4.0f);
    EXPECT_FLOAT_EQ(data.field_of_view, 0.5f);
    EXPECT_FLOAT_EQ(data.aspect_ratio, 1.25f);
    // The loaded values must sit in a data block of the viewpoint's own, at a different address
    // from the factory's shared block, so the shared block is not written.
    EXPECT_NE(&viewpoint->viewpoint_data(), objects::shared_viewpoint_data().get());
    EXPECT_FALSE(viewpoint->params.has_value());
    EXPECT_TRUE(objects.empty());
    EXPECT_EQ(current, nullptr);
}

// A blank line, or one that does not parse, leaves the fields it would fill at the values they had
// before loading.
TEST_F(SceneReader, ViewpointValuesMissingFromTheFileKeepTheViewpointsOwn)
{
    // Values set here that the file below never supplies, so they must survive the load.
    viewpoint->location = {7, 8, 9};
    viewpoint->viewpoint_data().dist = 33;
    viewpoint->viewpoint_data().aspect_ratio = 1.5f;
    // Traced: the location line is empty, so (7,8,9) stays; the direction line is "x"; the last
    // line has only three numbers, so look_at becomes (1,2,3) while dist stays 33 and aspect ratio
    // stays 1.5.
    ASSERT_TRUE(load("0\n\nx\n0 1 0\n1 0 0\n1 1 1\n1 1 1 0 1\n\n1 2 3\n"));
    EXPECT_FLOAT_EQ(viewpoint->location.x, 7.0f);
    EXPECT_FLOAT_EQ(viewpoint->location.z, 9.0f);
    EXPECT_FLOAT_EQ(viewpoint->direction.z, 1.0f); // "x" did not parse
    EXPECT_FLOAT_EQ(viewpoint->viewpoint_data().look_at.z, 3.0f);
    EXPECT_FLOAT_EQ(viewpoint->viewpoint_data().dist, 33.0f);
    EXPECT_FLOAT_EQ(viewpoint->viewpoint_data().aspect_ratio, 1.5f);
    // The message prints the dist the viewpoint kept, 33, not a value from the file.
    EXPECT_EQ(messages.text(), "New focus: (1 2 3), dist: 33\n");
}

// Surfaces and lights alternate in the file, yet each goes to its own list, and each record is
// linked at the head, so each list reads back opposite to file order.
TEST_F(SceneReader, RecordsGoToTheHeadOfTheirListsAndTheLastSurfaceIsCurrent)
{
    // File order: plane, light, cone, light, torus, light. The torus record has an extra line
    // "0.25 1" after its parameter line.
    const std::string text = surface_record(objects::OBJ_PLANE, "-1 1 -1 1 4 4\n") + light_record("1 1 1") +
                             surface_record(objects::OBJ_CONE, "0 1 0 1 8 8\n") + light_record("2 2 2") +
                             surface_record(objects::OBJ_TORUS, "0 1 0 1 8 16\n0.25 1\n") +
                             light_record("3 3 3");
    ASSERT_TRUE(load(text));
    const auto objs = members(objects);
    ASSERT_EQ(objs.size(), 3u);
    EXPECT_EQ(objs[0]->kind, objects::OBJ_TORUS);
    EXPECT_EQ(objs[1]->kind, objects::OBJ_CONE);
    EXPECT_EQ(objs[2]->kind, objects::OBJ_PLANE);
    // The torus is current: it is the last surface read, although a light record follows it in the
    // file.
    EXPECT_EQ(current, objs[0]);
    EXPECT_FLOAT_EQ(objs[0]->torus().a, 0.25f);
    EXPECT_FLOAT_EQ(objs[0]->torus().k, 1.0f);
    const auto ls = members(lights);
    ASSERT_EQ(ls.size(), 3u);
    EXPECT_FLOAT_EQ(ls[0]->location.x, 3.0f);
    EXPECT_FLOAT_EQ(ls[2]->location.x, 1.0f);
    // A light read from a file has no draw routine in its operations table.
    EXPECT_EQ(ls[0]->ops->draw, nullptr);
    EXPECT_EQ(messages.text(), "");
}

// Loading does not clear the lists first, so the same record pair loaded twice gives two objects
// and two lights.
TEST_F(SceneReader, LoadingAddsToTheScene)
{
    const std::string text = surface_record(objects::OBJ_ELLIPSOID, "0 1 0 1 8 8\n") + light_record("0 0 0");
    ASSERT_TRUE(load(text));
    ASSERT_TRUE(load(text));
    EXPECT_EQ(objects.size(), 2);
    EXPECT_EQ(lights.size(), 2);
}

// A file with only a light record leaves the current object as it was before loading.
TEST_F(SceneReader, LightsAloneLeaveTheCurrentObject)
{
    SceneObject* before = test::add_object(objects, objects::OBJ_PLANE);
    current = before;
    ASSERT_TRUE(load(light_record("5 5 5")));
    EXPECT_EQ(current, before);
}

// A Bezier record is a parameter line, a subdivision-epsilon line and 16 control-point lines, and
// its net is stored apart from the factory's shared one.
TEST_F(SceneReader, BezierPatchGetsANetOfItsOwn)
{
    std::string text = surface_record(objects::OBJ_BEZIER, "0 1 0 1 2 5\n0.05\n");
    // Point i is written as (i, -i, 0.5), so point 15 reads back as (15, -15).
    for (int i = 0; i < 16; ++i)
        text += std::to_string(i) + " " + std::to_string(-i) + " 0.5\n";
    ASSERT_TRUE(load(text));
    ASSERT_EQ(objects.size(), 1);
    const SceneObject& patch = *objects.head();
    EXPECT_NE(&patch.bezier(), objects::shared_bezier_data().get());
    EXPECT_FLOAT_EQ(patch.bezier().subdivision_epsilon, 0.05f);
    EXPECT_FLOAT_EQ(patch.bezier().control_points[15].x, 15.0f);
    EXPECT_FLOAT_EQ(patch.bezier().control_points[15].y, -15.0f);
    // The sixth value of "0 1 0 1 2 5" is 5, the v steps.
    EXPECT_EQ(patch.params->v_steps, 5);
    // The factory's shared net is untouched.
    EXPECT_FLOAT_EQ(objects::shared_bezier_data()->control_points[15].x, 1.5f);
}

TEST_F(SceneReader, PolygonAndSectorGridRecords)
{
    std::string grid_rows;
    // Row 3 is the short "0101", row 4 is 32 ones, and every other row is 32 zeros.
    for (int r = 0; r < objects::SECTOR_RADIALS; ++r)
        grid_rows += r == 3 ? "0101\n" : std::string(32, r == 4 ? '1' : '0') + "\n";
    const std::string text = surface_record(objects::OBJ_POLYGON, "\n3 1\n1 2 3\n4 5 6\n7 8 9\n") +
                             surface_record(objects::OBJ_SECTORS, "0 1 0 1 16 36\n1\n4.5\n" + grid_rows);
    ASSERT_TRUE(load(text));
    // The sector grid was read last, so it is at index 0 and the polygon is at index 1.
    const auto objs = members(objects);
    ASSERT_EQ(objs.size(), 2u);
    const objects::PolygonData& polygon = objs[1]->polygon();
    EXPECT_EQ(polygon.vertex_count, 3);
    EXPECT_EQ(polygon.closed, 1);
    ASSERT_EQ(polygon.vertices.size(), 3u);
    EXPECT_FLOAT_EQ(polygon.vertices[2].z, 9.0f);
    // The polygon's empty parameter line gives it no block.
    EXPECT_FALSE(objs[1]->params.has_value());
    const objects::SectorGrid& grid = objs[0]->sectors();
    EXPECT_EQ(grid.display_type, 1);
    EXPECT_FLOAT_EQ(grid.sector_length, 4.5f);
    // A short row fills the cells it reaches; the rest stay empty.
    EXPECT_EQ(grid.cells[3][0], 0);
    // "0101" traced: cell 0 gets '0', cell 1 gets '1', cell 2 gets '0', cell 3 gets '1', and cell
    // 4 lies past the row's end.
    EXPECT_EQ(grid.cells[3][1], 1);
    EXPECT_EQ(grid.cells[3][3], 1);
    EXPECT_EQ(grid.cells[3][4], 0);
    EXPECT_EQ(grid.cells[4][31], 1);
    EXPECT_EQ(grid.cells[5][0], 0);
}

// A torus has a parameter block by default, but an empty parameter line removes it, and the torus
// line after it is still read.
TEST_F(SceneReader, EmptyParameterLineLeavesASurfaceWithoutBlock)
{
    ASSERT_TRUE(load(surface_record(objects::OBJ_TORUS, "\n0.3 0.7\n")));
    EXPECT_FALSE(objects.head()->params.has_value());
}

TEST_F(SceneReader, ParameterLineOfAKindWithoutBlockIsIgnored)
{
    // The light record's last line holds "0 1 0 1 8 8" where an empty line would be. It is read as
    // that record's last line and skipped, so the following light record still starts at its kind
    // line, and two lights load.
    ASSERT_TRUE(
        load("1\n0 0 0\n0 0 1\n0 1 0\n1 0 0\n1 1 1\n1 1 1 0 1\n0 1 0 1 8 8\n" + light_record("1 2 3")));
    EXPECT_EQ(lights.size(), 2);
    EXPECT_FALSE(lights.head()->params.has_value());
}

// An empty file counts as a successful load, adds nothing and prints nothing.
TEST_F(SceneReader, EmptyFileLoadsNothing)
{
    EXPECT_TRUE(load(""));
    EXPECT_TRUE(objects.empty());
    EXPECT_TRUE(lights.empty());
    EXPECT_EQ(messages.text(), "");
}

// A final "3" with no line end starts no record: only the light loads.
TEST_F(SceneReader, LastKindLineWithoutLineEndIsNotUsed)
{
    ASSERT_TRUE(load(light_record("1 1 1") + "3"));
    EXPECT_EQ(lights.size(), 1);
    EXPECT_TRUE(objects.empty());
    EXPECT_EQ(messages.text(), "");
}

// Each "\r\n" ends a line, and "\r\n" alone counts as an empty line, both for the viewpoint's
// parameter line and for the plane's.
TEST_F(SceneReader, WindowsLineEndsReadAsLineEnds)
{
    std::string text =
        "0\r\n0 0 -5\r\n0 0 1\r\n0 1 0\r\n1 0 0\r\n1 1 1\r\n1 1 1 0 1\r\n\r\n0 0 0 5 0.4 1\r\n" +
        surface_record(objects::OBJ_PLANE, "\r\n");
    ASSERT_TRUE(load(text));
    EXPECT_EQ(messages.text(), "New focus: (0 0 0), dist: 5\n");
    EXPECT_FALSE(viewpoint->params.has_value());
    EXPECT_FALSE(objects.head()->params.has_value()); // "\r\n" is an empty line too
}

} // namespace
} // namespace sw::scenefile
