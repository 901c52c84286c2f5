// Perspective projection of world points through the view, and the wireframe's line drawing.
// Screen-centred coordinates are floats with the origin at the centre of the viewport, x to the
// right and y upwards; pixel column = x + screen_center_x, row = screen_center_y - y.
#pragma once

#include "platform/screen.h"
#include "view/vector.h"

#include <cstdint>

namespace sw::view {

// xs[i], ys[i] = X/W and Y/W of world point i through the matrix (no clipping; a W of 0 gives
// infinities, which draw_polyline skips).
void project_points(const Matrix& view, int16_t count, const Vector* world, float* xs, float* ys);

// Draws count - 1 segments between consecutive points, plus the closing segment when closed is
// non-zero, in the palette colour of the pen (red, green, blue in 0..1). The arrays hold
// screen-centred coordinates and are turned into pixel coordinates in place. Coordinates are
// clamped to the 16-bit range before they are truncated; a segment with a coordinate that is
// not a number is not drawn.
void draw_polyline(platform::Screen& screen, const platform::ScreenGeometry& geometry, const Vector& pen,
                   int16_t closed, int16_t count, float* xs, float* ys);

// The outline of the rectangle with corners (x0, y0) and (x1, y1) in the colour index.
void draw_rectangle(platform::Screen& screen, int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t color);

// W below which a point counts as behind the near plane: just in front of the eye (W = 0).
inline constexpr float NEAR_W = 0.01f;

// The wireframe's way of drawing world points: each segment is projected, cut at the near
// plane in front of the eye (a segment wholly behind it is not drawn, instead of appearing
// mirrored through the eye) and drawn like draw_polyline.
void draw_world_polyline(platform::Screen& screen, const platform::ScreenGeometry& geometry,
                         const Matrix& view, const Vector& pen, int16_t closed, int16_t count,
                         const Vector* world);

// A world point through the view, before the division by w.
struct Projected {
    float x, y, z, w;
};

inline Projected project_point(const Matrix& view, const Vector& p)
{
    Projected h;
    transform_homogeneous(p.x, p.y, p.z, 1.0f, view, h.x, h.y, h.z, h.w);
    return h;
}

// One wireframe segment between projected points in the drawing colour, cut at the near
// plane; with both_ways it is drawn from a to b and again from b to a, as a closed polyline
// of two points is.
void draw_projected_segment(platform::Screen& screen, const platform::ScreenGeometry& geometry, Projected a,
                            Projected b, bool both_ways);

// Truncates a pixel coordinate toward zero after clamping it to the 16-bit range; false for a
// value that is not a number.
bool to_pixel(double value, int& out);

} // namespace sw::view
