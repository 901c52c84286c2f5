/*
 * Draws surfaces and related objects on the screen. A grid surface becomes either a wireframe of
 * constant-u and constant-v curves or, when a renderer is attached, shaded quads handed to it. A
 * polygon is drawn as its world polyline, and a sector grid as cells filled by how occupied they
 * are. Every grid point comes from the kind's surface_point slot and is mapped by to_world before
 * projection through the view's forward matrix. GridWalk, built from the parameters that
 * walkable_grid returns, supplies the (u, v) values in curve order or as cell corners, and the
 * object's point and normal slots must be set.
 */
#include "objects/surface_drawing.h"

#include "objects/grid_walk.h"
#include "platform/console.h"
#include "platform/palette.h"
#include "view/projection.h"

#include <algorithm>
#include <cmath>

namespace sw::objects {

namespace {

Vector world_point(const SceneObject& obj, float u, float v)
{
    Vector p;
    // Writes into p and maps p in place, which to_world allows.
    obj.ops->surface_point(obj, u, v, p);
    to_world(obj, p, p);
    return p;
}

// A grid point in world coordinates and through the view, computed once per point.
struct GridPoint {
    Vector world;
    view::Projected projected;
};

GridPoint grid_point(const SceneObject& obj, const view::Matrix& m, float u, float v)
{
    const Vector w = world_point(obj, u, v);
    return {w, view::project_point(m, w)};
}

// Each segment is drawn as the closed polyline of its two end points, so in both directions.
void draw_grid_wireframe(const SceneObject& obj, const Vector& pen, DrawContext& ctx, const GridWalk& grid)
{
    const view::Matrix& m = ctx.view.transformation.forward;
    ctx.screen.set_color(platform::color_index(pen.x, pen.y, pen.z));
    // Shared by both walks. Each curve's first point resets it, so no segment joins the end of one
    // curve to the start of the next.
    GridPoint previous{};
    // Curves of constant u; coinciding consecutive points (a pole) draw nothing.
    grid.curves_of_constant_u([&](int j, float u, float v) {
        const GridPoint g = grid_point(obj, m, u, v);
        if (j == 0) {
            previous = g;
        } else if (!view::points_equal(previous.world, g.world)) {
            view::draw_projected_segment(ctx.screen, ctx.geometry, previous.projected, g.projected, true);
            // previous moves only when a segment is drawn, so a run of equal points collapses into
            // one.
            previous = g;
        }
    });
    // Curves of constant v.
    grid.curves_of_constant_v([&](int j, float u, float v) {
        const GridPoint g = grid_point(obj, m, u, v);
        // This walk has no equality test, so segments are drawn even between coinciding points.
        if (j > 0)
            view::draw_projected_segment(ctx.screen, ctx.geometry, previous.projected, g.projected, true);
        previous = g;
    });
}

void draw_grid_shaded(const SceneObject& obj, DrawContext& ctx, const GridWalk& grid)
{
    // One polygon is reused for every cell, with all four vertices and the count rewritten each
    // time.
    render::ScanPolygon polygon;
    grid.cells([&](int, int, const float(&corners)[4][2]) {
        for (int k = 0; k < 4; ++k) {
            Vector point, normal;
            // corners holds four (u, v) pairs, and each is sampled for both its point and its
            // normal.
            obj.ops->surface_point(obj, corners[k][0], corners[k][1], point);
            obj.ops->surface_normal(obj, corners[k][0], corners[k][1], normal);
            to_world(obj, point, point);
            normal_to_world(obj, normal, normal);
            // The renderer skips the pixels that a normal without a direction reaches: a
            // vanishing one stays as it is, one whose length overflows loses its length as a
            // division by it would (zeros, NaN for an infinite component).
            if (!view::try_normalize(normal) && std::isinf(view::length(normal)))
                normal = 0.0f * normal;
            polygon.vertices[k].set_surface(point.x, point.y, point.z, normal.x, normal.y, normal.z);
        }
        polygon.count = 4;
        ctx.renderer->render_polygon(polygon, ctx.view.transformation.forward);
    });
}

} // namespace

void draw_grid(const SceneObject& obj, const Color& pen, DrawContext& ctx)
{
    // Set before the grid check, so the context names this object even when nothing gets drawn.
    ctx.drawing_object = &obj;
    const SurfaceParams* p = walkable_grid(obj);
    // No walkable grid means nothing is drawn in either mode.
    if (!p)
        return;
    const GridWalk grid(*p);
    if (ctx.renderer) {
        // Shading uses the object's own red, green and blue, not the pen. The pen only colours the
        // wireframe.
        ctx.renderer->begin_surface({obj.color.red, obj.color.green, obj.color.blue});
        draw_grid_shaded(obj, ctx, grid);
    } else {
        draw_grid_wireframe(obj, {pen.red, pen.green, pen.blue}, ctx, grid);
    }
}

void draw_polygon(const SceneObject& obj, const Color& pen, DrawContext& ctx)
{
    const PolygonData& data = obj.polygon();
    // Example: vertex_count 5 with 3 stored vertices draws 3, and more than 32 is capped at
    // POLYGON_MAX_VERTICES, the size of the local array.
    const int n = std::min(
        {static_cast<int>(data.vertex_count), static_cast<int>(data.vertices.size()), POLYGON_MAX_VERTICES});
    // A zero or negative count draws nothing.
    if (n <= 0)
        return;
    Vector world[POLYGON_MAX_VERTICES];
    for (int k = 0; k < n; ++k)
        to_world(obj, data.vertices[k], world[k]);
    view::draw_world_polyline(ctx.screen, ctx.geometry, ctx.view.transformation.forward,
                              {pen.red, pen.green, pen.blue}, data.closed, static_cast<int16_t>(n), world);
}

// Sums the block of cells behind grid cell (i, j) and scales its mean by 4, truncating. Example:
// u_steps 16 gives cols = 2 and v_steps 36 gives rows = 5, so cell (3, 2) covers columns 6 to 7
// and radials 10 to 14. A sum of 5 over those 10 cells gives level 2.
int sector_level(const SectorGrid& grid, int i, int j, int u_steps, int v_steps)
{
    const int cols = static_cast<int>(32.0 / u_steps);
    const int rows = static_cast<int>(180.0 / v_steps);
    const auto c0 = static_cast<int16_t>(i * cols);
    const auto r0 = static_cast<int16_t>(j * rows);
    // A block start outside the grid is reported through platform::message and counts as level 0.
    if (c0 < 0 || c0 > 32) {
        platform::message("Bad u val: %d\n", c0);
        return 0;
    }
    if (r0 < 0 || r0 > 180) {
        platform::message("Bad v val: %d\n", r0);
        return 0;
    }
    // More steps than the grid has columns or rows leave a block of no cells: level 0.
    if (cols <= 0 || rows <= 0)
        return 0;
    int m = 0;
    // The loop bounds also stop at the array size, so a block that runs past the edge sums only
    // the cells that exist.
    for (int r = r0; r < r0 + rows && r < SECTOR_RADIALS; ++r)
        for (int c = c0; c < c0 + cols && c < SECTOR_COUNT; ++c)
            m += grid.cells[r][c];
    return static_cast<int>(static_cast<double>(m) * 4.0 / static_cast<double>(cols * rows));
}

// The pen is ignored, and cells are drawn with fixed colours.
void draw_sector_grid(const SceneObject& obj, const Color&, DrawContext& ctx)
{
    const SectorGrid& sectors = obj.sectors();
    const SurfaceParams* p = walkable_grid(obj);
    if (!p)
        return;
    const view::Matrix& m = ctx.view.transformation.forward;
    ctx.screen.set_color(15);
    GridWalk(*p).cells([&](int i, int j, const float(&corners)[4][2]) {
        platform::Point points[4];
        bool drawable = true;
        for (int k = 0; k < 4; ++k) {
            const Vector w = world_point(obj, corners[k][0], corners[k][1]);
            float x, y, z, hw;
            view::transform_homogeneous(w.x, w.y, w.z, 1.0f, m, x, y, z, hw);
            // A corner behind the near plane would come out mirrored: skip the cell.
            int px, py, sx, sy;
            if (!(hw >= view::NEAR_W) || !view::to_pixel(x / hw, px) || !view::to_pixel(y / hw, py) ||
                !view::to_pixel(px + ctx.geometry.screen_center_x, sx) ||
                !view::to_pixel(ctx.geometry.screen_center_y - py, sy)) {
                // One unusable corner drops the whole cell, since fill_poly needs all four points.
                drawable = false;
                break;
            }
            points[k] = {sx, sy};
        }
        // The level is computed even for a cell that will not be drawn, so an out-of-range block
        // is still reported.
        const int level = sector_level(sectors, i, j, p->u_steps, p->v_steps);
        // With display_type 0 an empty cell is outlined with an empty fill. Any other display_type
        // hides cells of level 0.
        if (drawable && (sectors.display_type == 0 || level > 0)) {
            switch (level) {
            case 0: ctx.screen.set_fill_style(platform::FillStyle::Empty, 0); break;
            case 1: ctx.screen.set_fill_style(platform::FillStyle::CrossHatch, 15); break;
            case 2: ctx.screen.set_fill_style(platform::FillStyle::CloseDot, 15); break;
            // Levels 3 and above all fill solid, which includes the full-block value 4.
            default: ctx.screen.set_fill_style(platform::FillStyle::Solid, 15); break;
            }
            ctx.screen.fill_poly(points);
        }
    });
}

} // namespace sw::objects
