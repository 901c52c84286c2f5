/*
 * Draws objects into the fixture's screen and checks the lit pixels, or counts the polygons handed
 * to a CountingRenderer when one is set in the DrawContext. The projection tests pin the factory
 * viewpoint's mapping: world (0, 0, 0) lands on pixel (319, 239) and (1, 1, 0) on (383, 191), so
 * one world unit is 64 pixels across and 48 pixels up. The grid, polygon and sector tests read
 * their expected pixels off that scale. The Bezier tests count the quads that subdivision produces
 * and check the split and plane helpers it uses.
 */
#include "objects/bezier.h"
#include "objects/draw_fixture.h"
#include "objects/surface_drawing.h"
#include "support/test_support.h"
#include "view/projection.h"

#include <gtest/gtest.h>

namespace sw::objects {
namespace {

using test::CountingRenderer;
using test::DrawFixture;
using test::face_viewer;

// The colour passed to each draw call; the shaded test shows that the renderer receives the
// object's own colour instead.
constexpr Color white{1, 1, 1, 0, 1};

TEST(Projection, FactoryViewpointMapsKnownPoints)
{
    DrawFixture f;
    const view::Vector points[] = {{0, 0, 0}, {1, 1, 0}};
    const struct {
        int x, y;
    } pixels[] = {{319, 239}, {383, 191}};
    for (int k = 0; k < 2; ++k) {
        // A two-point polyline whose ends coincide lights a single pixel.
        const view::Vector dot[2] = {points[k], points[k]};
        view::draw_world_polyline(f.screen, f.screen.geometry(), f.view.transformation.forward, {1, 1, 1}, 0,
                                  2, dot);
        EXPECT_EQ(f.screen.get_pixel(pixels[k].x, pixels[k].y), 255) << k;
    }
    EXPECT_EQ(f.lit(), 2);
}

TEST(Projection, PolylineCountsAndTruncation)
{
    DrawFixture f;
    const auto geometry = f.screen.geometry();
    float xs[1] = {-0.7f}, ys[1] = {0.0f};
    // A single point with closed set to 0 is an open polyline with no segments, so nothing is lit.
    // Even so, xs is converted in place to screen x 318.8, and the screen's colour is set.
    view::draw_polyline(f.screen, geometry, {1, 1, 1}, 0, 1, xs, ys);
    EXPECT_EQ(f.lit(), 0);          // one point, open: nothing
    EXPECT_FLOAT_EQ(xs[0], 318.8f); // but the entry is converted
    EXPECT_EQ(f.screen.color(), 255);
    float xs2[1] = {-0.7f}, ys2[1] = {0.0f};
    view::draw_polyline(f.screen, geometry, {1, 0, 0}, 1, 1, xs2, ys2);
    // With closed set to 1, the lone point is drawn, and 318.8 truncates to column 318.
    EXPECT_EQ(f.screen.get_pixel(318, 239), 224); // truncated toward zero
    EXPECT_EQ(f.lit(), 1);
}

TEST(Projection, SegmentsAreCutAtTheNearPlaneNotMirrored)
{
    DrawFixture f;
    // From in front of the eye to far behind it (the eye is at z = -10).
    const view::Vector segment[2] = {{1, 0, 0}, {1, 0, -40}};
    view::draw_world_polyline(f.screen, f.screen.geometry(), f.view.transformation.forward, {1, 1, 1}, 0, 2,
                              segment);
    // x = 1 projects to column 383. The part of the segment behind the eye is cut away at the near
    // plane, so no mirrored image may appear left of 383 on row 239.
    EXPECT_EQ(f.screen.get_pixel(383, 239), 255);
    for (int x = 0; x < 383; ++x)
        ASSERT_EQ(f.screen.get_pixel(x, 239), 0) << x;
    // Wholly behind the eye: nothing.
    DrawFixture g;
    const view::Vector behind[2] = {{-5, -5, -20}, {5, 5, -30}};
    view::draw_world_polyline(g.screen, g.screen.geometry(), g.view.transformation.forward, {1, 1, 1}, 1, 2,
                              behind);
    EXPECT_EQ(g.lit(), 0);
    // Coordinates far outside the 16-bit range are clamped, not wrapped.
    const view::Vector far[2] = {{0, 0, 0}, {1e30f, 0, 0}};
    view::draw_world_polyline(g.screen, g.screen.geometry(), g.view.transformation.forward, {1, 1, 1}, 0, 2,
                              far);
    // The far end is clamped to the right edge, column 639, and the line does not wrap round to
    // reach column 100.
    EXPECT_EQ(g.screen.get_pixel(639, 239), 255);
    EXPECT_EQ(g.screen.get_pixel(100, 239), 0);
}

TEST(GridWireframe, PlaneDrawsAFourByFourGrid)
{
    DrawFixture f;
    auto plane = new_scene_object(OBJ_PLANE);
    face_viewer(*plane);
    DrawContext ctx = f.context();
    plane->ops->draw(*plane, white, ctx);
    EXPECT_EQ(ctx.drawing_object, plane.get());
    // Lines at x = -1, -0.5, 0, 0.5, 1 and the same in y.
    const int columns[] = {255, 287, 319, 351, 383};
    const int rows[] = {287, 263, 239, 215, 191};
    for (int c : columns)
        for (int y = 192; y < 287; ++y)
            ASSERT_EQ(f.screen.get_pixel(c, y), 255) << c << "," << y;
    for (int r : rows)
        for (int x = 256; x < 383; ++x)
            ASSERT_EQ(f.screen.get_pixel(x, r), 255) << x << "," << r;
    // Nothing between the lines, nothing outside the square.
    EXPECT_EQ(f.screen.get_pixel(270, 250), 0);
    EXPECT_EQ(f.screen.get_pixel(250, 239), 0);
    // Each column spans rows 191 to 287, 97 pixels, and each row spans columns 255 to 383, 129
    // pixels. The 25 crossings would be counted twice, so they are subtracted once.
    EXPECT_EQ(f.count(255), 5 * 97 + 5 * 129 - 25);
}

TEST(GridWireframe, SphereMeridiansMeetAtThePoles)
{
    DrawFixture f;
    auto sphere = new_scene_object(OBJ_ELLIPSOID);
    DrawContext ctx = f.context();
    sphere->ops->draw(*sphere, white, ctx);
    // The poles lie on world y = +1 and -1 (local z is world +y).
    EXPECT_EQ(f.screen.get_pixel(319, 191), 255);
    EXPECT_EQ(f.screen.get_pixel(319, 287), 255);
    EXPECT_EQ(f.screen.get_pixel(383, 239), 255); // the equator's rim
    EXPECT_EQ(f.screen.get_pixel(319, 180), 0);
}

TEST(GridShaded, OnePolygonPerCellAndNoLines)
{
    for (auto [u, v] : {std::pair{8, 8}, {3, 5}, {1, 1}}) {
        DrawFixture f;
        auto torus = new_scene_object(OBJ_TORUS);
        torus->params->u_steps = static_cast<int16_t>(u);
        torus->params->v_steps = static_cast<int16_t>(v);
        torus->color = {0.5f, 0.25f, 1, 0, 1};
        CountingRenderer renderer;
        DrawContext ctx = f.context();
        ctx.renderer = &renderer;
        // The screen's version is recorded so the test can check that drawing through a renderer
        // writes no lines to the screen.
        const uint64_t version = f.screen.version();
        torus->ops->draw(*torus, white, ctx);
        // One quad per grid cell, u_steps times v_steps, down to a single cell for 1 x 1.
        EXPECT_EQ(static_cast<int>(renderer.polygons.size()), u * v);
        EXPECT_EQ(f.screen.version(), version);
        // The renderer receives the object's own red, 0.5, and not the white passed to draw.
        EXPECT_EQ(renderer.color.x, 0.5f);
        for (const auto& p : renderer.polygons) {
            ASSERT_EQ(p.count, 4);
            const auto& n = p.vertices[0];
            EXPECT_NEAR(n.nx * n.nx + n.ny * n.ny + n.nz * n.nz, 1.0f, 1e-5f);
        }
    }
}

TEST(GridDrawing, DegenerateParametersDrawNothing)
{
    // Zero, negative and most-negative int16 step counts must all draw nothing.
    for (auto [u, v] : {std::pair{0, 8}, {8, 0}, {-3, 4}, {-32768, -32768}}) {
        DrawFixture f;
        auto sphere = new_scene_object(OBJ_ELLIPSOID);
        sphere->params->u_steps = static_cast<int16_t>(u);
        sphere->params->v_steps = static_cast<int16_t>(v);
        DrawContext ctx = f.context();
        sphere->ops->draw(*sphere, white, ctx);
        EXPECT_EQ(f.lit(), 0);
    }
    DrawFixture f;
    auto cone = new_scene_object(OBJ_CONE);
    cone->params.reset(); // a scene file may leave a surface without its block
    DrawContext ctx = f.context();
    // With no parameter block, the draw lights nothing.
    cone->ops->draw(*cone, white, ctx);
    EXPECT_EQ(f.lit(), 0);
}

TEST(PolygonDrawing, OpenClosedAndOverlong)
{
    auto triangle = [](int16_t closed) {
        auto polygon = new_scene_object(OBJ_POLYGON);
        face_viewer(*polygon);
        PolygonData& data = polygon->polygon();
        data.vertices = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}};
        data.vertex_count = 3;
        data.closed = closed;
        return polygon;
    };
    DrawFixture open, closed;
    DrawContext c1 = open.context(), c2 = closed.context();
    auto a = triangle(0), b = triangle(1);
    a->ops->draw(*a, white, c1);
    b->ops->draw(*b, white, c2);
    // The closing edge runs from (0, 1) back to (-1, -1): its midpoint (-0.5, 0).
    EXPECT_EQ(open.screen.get_pixel(287, 239), 0);
    // Only the closed triangle has its third edge; the midpoint (-0.5, 0) of that edge is column
    // 319 - 32 = 287.
    EXPECT_EQ(closed.screen.get_pixel(287, 239), 255);
    // The bottom edge at y = -1 runs along row 239 + 48 = 287 and crosses column 319.
    EXPECT_EQ(open.screen.get_pixel(319, 287), 255); // the bottom edge is in both

    // More vertices than can be drawn, and a count beyond the vertices held: no overrun.
    DrawFixture f;
    auto many = new_scene_object(OBJ_POLYGON);
    PolygonData& data = many->polygon();
    for (int k = 0; k < 40; ++k)
        data.vertices.push_back({static_cast<float>(k % 5) - 2, 0, static_cast<float>(k % 3)});
    data.vertex_count = 40;
    DrawContext ctx = f.context();
    many->ops->draw(*many, white, ctx);
    EXPECT_GT(f.lit(), 0);
    // The count now claims 32767 vertices while only 2 are held; this draw makes no assertion and
    // checks only that it stays within the vertices held.
    data.vertex_count = 32767;
    data.vertices.resize(2);
    many->ops->draw(*many, white, ctx);
}

TEST(SectorGrid, LevelsCountQuartersOfTheBlock)
{
    SectorGrid grid;
    // Default steps 16 x 36: a block is 2 columns by 5 rows, 10 cells.
    const struct {
        int set, level;
    } cases[] = {{0, 0}, {2, 0}, {3, 1}, {5, 2}, {7, 2}, {8, 3}, {10, 4}};
    for (const auto& c : cases) {
        SectorGrid g;
        for (int k = 0; k < c.set; ++k)
            g.cells[5 + k / 2][2 + k % 2] = 1; // block (i = 1, j = 1)
        EXPECT_EQ(sector_level(g, 1, 1, 16, 36), c.level) << c.set;
        // Block (0, 0) has no cells set in any of the cases.
        EXPECT_EQ(sector_level(g, 0, 0, 16, 36), 0);
    }
    // More steps than columns: a block without cells is level 0, not 0 / 0.
    EXPECT_EQ(sector_level(grid, 3, 3, 64, 255), 0);
}

TEST(SectorGrid, DisplayTypesAndFills)
{
    auto make = [](int16_t display_type, uint8_t value) {
        auto grid = new_scene_object(OBJ_SECTORS);
        face_viewer(*grid);
        grid->sectors().sector_length = 3;
        grid->sectors().display_type = display_type;
        for (auto& row : grid->sectors().cells)
            for (auto& cell : row)
                cell = value;
        return grid;
    };
    DrawFixture empty_outlined, empty_hidden, full;
    auto a = make(0, 0), b = make(1, 0), c = make(0, 1);
    DrawContext ca = empty_outlined.context(), cb = empty_hidden.context(), cc = full.context();
    a->ops->draw(*a, white, ca);
    b->ops->draw(*b, white, cb);
    c->ops->draw(*c, white, cc);
    // Display type 0 outlines empty cells in colour 15; display type 1 draws nothing for them.
    EXPECT_GT(empty_outlined.count(15), 0);
    EXPECT_EQ(empty_hidden.lit(), 0);
    // All set: solid cells; the disk of radius 3 covers about pi * 192 * 144 pixels.
    EXPECT_GT(full.count(15), 60000);
    // 100 pixels right of centre lies inside the filled disk, whose horizontal radius is 3 * 64 =
    // 192.
    EXPECT_EQ(full.screen.get_pixel(319 + 100, 239), 15);
    // Pixel (419, 246) falls between the outlines of the empty grid.
    EXPECT_EQ(empty_outlined.screen.get_pixel(319 + 100, 239 + 7), 0);
}

// Gives the patch its own record instead of the shared menu net, so the net and epsilon used here
// reach no other object. Returns how many quads the patch sends to the renderer.
int bezier_quads(int16_t u_steps, int16_t v_steps, float epsilon, const ControlNet& net)
{
    DrawFixture f;
    auto patch = new_scene_object(OBJ_BEZIER);
    patch->extra = std::make_shared<BezierData>(BezierData{net, epsilon});
    patch->params->u_steps = u_steps;
    patch->params->v_steps = v_steps;
    CountingRenderer renderer;
    DrawContext ctx = f.context();
    ctx.renderer = &renderer;
    patch->ops->draw(*patch, white, ctx);
    return static_cast<int>(renderer.polygons.size());
}

TEST(Bezier, SubdivisionCounts)
{
    const ControlNet& net = default_bezier_net();
    ControlNet planar = net;
    for (Vector& p : planar)
        p.y = 0;
    // u_steps and v_steps act as split counts in each direction: 3 x 3 gives 2^3 * 2^3 = 64, 2 x 2
    // gives 16, 1 x 0 gives 2 and 0 x 0 gives a single quad. Epsilon 0.1 ends with fewer quads, 61
    // instead of 64, while an epsilon of 0 or below splits to the full count. The flattened net
    // stops at 4.
    const struct {
        int16_t u, v;
        float epsilon;
        const ControlNet* net;
        int quads;
    } cases[] = {
        {3, 3, 0.1f, &net, 61},
        {3, 3, 0.0f, &net, 64},
        {2, 2, 0.1f, &net, 16},
        {3, 3, -1.0f, &net, 64},
        {0, 0, 0.1f, &net, 1},
        {1, 0, 0.1f, &net, 2},
        {3, 3, 0.1f, &planar, 4},
        // A degenerate patch never becomes flat: the depth cap bounds the work.
        {255, 255, 0.0f, &planar, 1 << (2 * MAX_BEZIER_DEPTH)},
    };
    // Keeps any messages from degenerate pieces out of the test output while counting.
    test::MessageCapture quiet;
    for (const auto& c : cases)
        EXPECT_EQ(bezier_quads(c.u, c.v, c.epsilon, *c.net), c.quads)
            << c.u << "x" << c.v << " eps " << c.epsilon;
}

TEST(Bezier, SplitsReproduceTheCurve)
{
    const ControlNet& net = default_bezier_net();
    ControlNet low, high, ulow, uhigh;
    split_rows(net, low, high);
    // The output order matters: split_columns fills uhigh first and ulow second.
    split_columns(net, uhigh, ulow);
    for (int i = 0; i < 4; ++i) {
        // The halves share their middle column (rows) or row (columns) and keep the end points.
        EXPECT_EQ(low[4 * i + 3].x, high[4 * i].x);
        EXPECT_EQ(low[4 * i].z, net[4 * i].z);
        EXPECT_EQ(high[4 * i + 3].y, net[4 * i + 3].y);
        // Column split: the last row of ulow equals the first row of uhigh.
        EXPECT_EQ(ulow[12 + i].y, uhigh[i].y);
    }
    // Splitting into its own input gives the same halves.
    ControlNet a = net, c;
    // The input doubles as the first output, so split_columns must read what it needs before
    // overwriting it.
    split_columns(a, a, c);
    EXPECT_EQ(a[5].y, uhigh[5].y);
    EXPECT_EQ(c[5].y, ulow[5].y);
}

TEST(Bezier, DegenerateCornersAreReported)
{
    ControlNet net = default_bezier_net();
    // With three corners made equal the patch has no plane; patch_flatness returns -1 and prints
    // this exact message.
    net[3] = net[0];
    net[15] = net[0];
    test::MessageCapture capture;
    EXPECT_EQ(patch_flatness(net), -1.0f);
    EXPECT_EQ(capture.text(), "Degenerate 1\n");
    // Three corners on one line: no plane, and no division by zero.
    ControlNet line = default_bezier_net();
    // Three corners on the x axis, distinct but collinear.
    line[0] = {0, 0, 0};
    line[3] = {1, 0, 0};
    line[12] = {2, 0, 0};
    capture.clear();
    EXPECT_EQ(patch_flatness(line), -1.0f);
    EXPECT_EQ(capture.text(), "Failed to determine plane equations\n");
}

TEST(Bezier, PlaneHelpers)
{
    const Vector square[4] = {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}};
    Vector n;
    float d;
    ASSERT_EQ(polygon_normal(4, square, n, d), 1);
    EXPECT_FLOAT_EQ(n.z, 1.0f);
    // The plane is n . p + d = 0: z = 2 gives d = -2, and (5, 5, 7) lies 7 - 2 = 5 from it.
    EXPECT_FLOAT_EQ(d, -2.0f);
    EXPECT_FLOAT_EQ(plane_distance({5, 5, 7}, n, d), 5.0f);
    const Vector same[3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1.000001f}};
    test::MessageCapture capture;
    // Points this close give no plane: the function returns 0, prints a message and sets n.x to 1.
    EXPECT_EQ(polygon_normal(3, same, n, d), 0);
    EXPECT_EQ(capture.text(), "Too few vertices in polygon_normal: 1\n");
    EXPECT_EQ(n.x, 1.0f);
}

} // namespace
} // namespace sw::objects
