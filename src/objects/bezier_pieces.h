// The Bezier patch's subdivision: the 4x4 control net is split at the parameter midpoints (de
// Casteljau) until a piece is flat enough or a depth limit is reached. The drawing, the shaded
// render and the exporters all take the patch as these pieces. The plane helpers measure
// flatness.
#pragma once

#include "objects/scene_object.h"

#include <array>
#include <cstdint>
#include <functional>

namespace sw::objects {

// Net entry 4*i + j: row i goes with u, column j with v.
using ControlNet = std::array<Vector, 16>;

// The depth limits are the patch's step counts, at most this many: a piece that never becomes
// flat (a degenerate one) then stops at 4^8 quadrilaterals instead of 4^255.
inline constexpr int MAX_BEZIER_DEPTH = 8;

// The parameters a piece of the subdivision covers: u from u0 to u1, v from v0 to v1. Its net's
// corners lie on the patch: P[0][0] at (u0, v0), P[0][3] at (u0, v1), P[3][3] at (u1, v1) and
// P[3][0] at (u1, v0).
struct PatchRange {
    float u0 = 0.0f, u1 = 1.0f, v0 = 0.0f, v1 = 1.0f;
};

// The pieces draw_bezier draws, in the order it draws them (the same splits, flatness tests and
// depth limits), each with the parameters it covers; nothing for a patch without a parameter
// block. The shaded render and the DKB file both take the patch as these pieces.
void for_each_patch_piece(const SceneObject& obj,
                          const std::function<void(const ControlNet& piece, const PatchRange& range)>& visit);

// Every row split at its midpoint: low gets v in [0, 1/2], high v in [1/2, 1]. The outputs may
// be the input.
void split_rows(const ControlNet& net, ControlNet& low, ControlNet& high);
// Every column split at its midpoint: high gets u in [1/2, 1], low u in [0, 1/2].
void split_columns(const ControlNet& net, ControlNet& high, ControlNet& low);

// The largest distance of the 16 points from the plane of three corners; -1 when no plane can
// be had (coinciding or collinear corners), with the messages of the degenerate cases.
float patch_flatness(const ControlNet& net);
int patch_is_flat(const SceneObject& obj, const ControlNet& net);

// 1 with the unit normal and offset of the plane through the points, 0 when there is none.
int plane_through_points(int count, const Vector* points, Vector& normal, float& d, float& length1,
                         float& length2, Vector& axis1, Vector& axis2);
float plane_distance(const Vector& p, const Vector& normal, float d);
// 1 with the plane of the first three distinct vertices, 0 (normal (1, 0, 0), d 0) when there is
// none; fewer than three distinct vertices also print "Too few vertices in polygon_normal: %d\n".
int polygon_normal(int count, const Vector* points, Vector& normal, float& d);

} // namespace sw::objects
