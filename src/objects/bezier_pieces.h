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

struct BezierPiece {
    ControlNet net;             // local coordinates
    float u0 = 0.0f, u1 = 1.0f; // the piece's u range on the patch (rows of the net go with u)
    float v0 = 0.0f, v1 = 1.0f; // its v range (columns go with v)

    // The corners in the order the draw fills them: net[0], net[3], net[15], net[12].
    std::array<Vector, 4> corners() const { return {net[0], net[3], net[15], net[12]}; }
    // Their parameters, in the same order: (u0, v0), (u0, v1), (u1, v1), (u1, v0).
    struct Parameter {
        float u, v;
    };
    std::array<Parameter, 4> corner_parameters() const { return {{{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}}}; }
};

// Splits the patch's net at the parameter midpoints (de Casteljau) until a piece is flat
// enough or the depth limits (the step counts, at most MAX_BEZIER_DEPTH) are reached, and calls
// visit with every piece, in drawing order. A patch without a parameter block has no pieces.
// The flatness test prints the messages of degenerate pieces, as the draw does.
void for_each_bezier_piece(const SceneObject& obj, const std::function<void(const BezierPiece&)>& visit);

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
