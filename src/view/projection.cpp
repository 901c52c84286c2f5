/*
 * Turns world points into screen pixels and draws the wireframe's lines. Points go through the
 * view matrix into homogeneous coordinates and are divided by w. They are then moved from
 * screen-centred to pixel coordinates and clamped and truncated by to_pixel before Screen::line
 * draws them. draw_world_polyline and draw_projected_segment cut each segment at the near plane
 * first, while project_points and draw_polyline do no clipping.
 */
#include "view/projection.h"

#include <cmath>

namespace sw::view {

bool to_pixel(double value, int& out)
{
    if (std::isnan(value))
        return false;
    // For example 1e9 becomes 32767, and then 2.9 truncates to 2 and -2.9 to -2.
    if (value < -32768.0)
        value = -32768.0;
    else if (value > 32767.0)
        value = 32767.0;
    out = static_cast<int>(value); // truncation toward zero
    return true;
}

void project_points(const Matrix& view, int16_t count, const Vector* world, float* xs, float* ys)
{
    for (int i = 0; i < count; ++i) {
        float x, y, z, w;
        transform_homogeneous(world[i].x, world[i].y, world[i].z, 1.0f, view, x, y, z, w);
        xs[i] = x / w;
        ys[i] = y / w;
    }
}

namespace {

void pixel_line(platform::Screen& screen, float x0, float y0, float x1, float y1)
{
    int px0, py0, px1, py1;
    if (to_pixel(x0, px0) && to_pixel(y0, py0) && to_pixel(x1, px1) && to_pixel(y1, py1))
        screen.line(px0, py0, px1, py1);
}

} // namespace

void draw_polyline(platform::Screen& screen, const platform::ScreenGeometry& geometry, const Vector& pen,
                   int16_t closed, int16_t count, float* xs, float* ys)
{
    screen.set_color(platform::color_index(pen.x, pen.y, pen.z));
    for (int i = 0; i < count; ++i) {
        // With centre (320, 240), the point (10, 20) becomes column 330, row 220; y is flipped
        // because rows grow downwards.
        xs[i] = static_cast<float>(xs[i] + geometry.screen_center_x);
        ys[i] = static_cast<float>(geometry.screen_center_y - ys[i]);
    }
    for (int i = 0; i + 1 < count; ++i)
        pixel_line(screen, xs[i], ys[i], xs[i + 1], ys[i + 1]);
    // A closed polyline of one point draws a segment from that point to itself.
    if (closed && count > 0)
        pixel_line(screen, xs[count - 1], ys[count - 1], xs[0], ys[0]);
}

void draw_rectangle(platform::Screen& screen, int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t color)
{
    screen.set_color(color);
    // Left edge, the edge at y1, right edge, then the edge at y0 back to the first corner.
    screen.line(x0, y0, x0, y1);
    screen.line(x0, y1, x1, y1);
    screen.line(x1, y1, x1, y0);
    screen.line(x1, y0, x0, y0);
}

namespace {

// Cuts the segment a-b at the near plane; false when nothing of it lies in front.
bool clip_near(Projected& a, Projected& b)
{
    const bool a_in = a.w >= NEAR_W;
    const bool b_in = b.w >= NEAR_W;
    if (a_in && b_in)
        return true;
    if (!a_in && !b_in)
        return false;
    Projected& out = a_in ? b : a;
    const Projected& in = a_in ? a : b;
    // t is where w reaches NEAR_W along in-to-out: in.w = 1 and out.w = -1 give t = 0.99 / 2 =
    // 0.495. Since in.w >= NEAR_W > out.w here, the divisor is never zero.
    const float t = (in.w - NEAR_W) / (in.w - out.w);
    out.x = in.x + (out.x - in.x) * t;
    out.y = in.y + (out.y - in.y) * t;
    out.z = in.z + (out.z - in.z) * t;
    out.w = NEAR_W;
    return true;
}

} // namespace

void draw_projected_segment(platform::Screen& screen, const platform::ScreenGeometry& geometry, Projected a,
                            Projected b, bool both_ways)
{
    if (!clip_near(a, b))
        return;
    // The same float steps as project_points followed by draw_polyline.
    const float ax = static_cast<float>(a.x / a.w + geometry.screen_center_x);
    const float ay = static_cast<float>(geometry.screen_center_y - a.y / a.w);
    const float bx = static_cast<float>(b.x / b.w + geometry.screen_center_x);
    const float by = static_cast<float>(geometry.screen_center_y - b.y / b.w);
    pixel_line(screen, ax, ay, bx, by);
    if (both_ways)
        pixel_line(screen, bx, by, ax, ay);
}

void draw_world_polyline(platform::Screen& screen, const platform::ScreenGeometry& geometry,
                         const Matrix& view, const Vector& pen, int16_t closed, int16_t count,
                         const Vector* world)
{
    screen.set_color(platform::color_index(pen.x, pen.y, pen.z));
    // Each point is projected once per segment it belongs to, so inner points are projected twice.
    for (int i = 0; i + 1 < count; ++i)
        draw_projected_segment(screen, geometry, project_point(view, world[i]),
                               project_point(view, world[i + 1]), false);
    if (closed && count > 0)
        draw_projected_segment(screen, geometry, project_point(view, world[count - 1]),
                               project_point(view, world[0]), false);
}

} // namespace sw::view
