// The Bezier patch's draw: the 4x4 control net is split at the parameter midpoints (de
// Casteljau) until a piece is flat enough or a depth limit is reached, and each piece is drawn
// as the quadrilateral of its corner control points. The plane helpers measure flatness.
#pragma once

#include "objects/draw_context.h"
#include "objects/scene_object.h"

#include <array>
#include <cstdint>

namespace sw::objects {

// Net entry 4*i + j: row i goes with u, column j with v.
using ControlNet = std::array<Vector, 16>;

// The depth limits are the patch's step counts, at most this many: a piece that never becomes
// flat (a degenerate one) then stops at 4^8 quadrilaterals instead of 4^255.
inline constexpr int MAX_BEZIER_DEPTH = 8;

void draw_bezier(const SceneObject& obj, const Color& pen, DrawContext& ctx);

// Every row split at its midpoint: low gets v in [0, 1/2], high v in [1/2, 1]. The outputs may
// be the input.
void split_rows(const ControlNet& net, ControlNet& low, ControlNet& high);
// Every column split at its midpoint: high gets u in [1/2, 1], low u in [0, 1/2].
void split_columns(const ControlNet& net, ControlNet& high, ControlNet& low);

// The largest distance of the 16 points from the plane of three corners; -1 when no plane can
// be had (coinciding or collinear corners), with the messages of the degenerate cases.
float patch_flatness(const ControlNet& net);
int patch_is_flat(const SceneObject& obj, const ControlNet& net);
void draw_patch_quad(const SceneObject& obj, const ControlNet& net, const Color& pen, DrawContext& ctx);

// 1 with the unit normal and offset of the plane through the points, 0 when there is none.
int plane_through_points(int count, const Vector* points, Vector& normal, float& d, float& length1,
                         float& length2, Vector& axis1, Vector& axis2);
float plane_distance(const Vector& p, const Vector& normal, float d);
// 1 with the plane of the first three distinct vertices, 0 (normal (1, 0, 0), d 0) when there is
// none; fewer than three distinct vertices also print "Too few vertices in polygon_normal: %d\n".
int polygon_normal(int count, const Vector* points, Vector& normal, float& d);

} // namespace sw::objects
