// The pieces the Bezier patch's subdivision ends in: each with its control net and the range
// of (u, v) it covers on the whole patch, in the order the draw fills them. The preview draws
// each piece as the quadrilateral of its four corner control points; the exporters that need
// the patch as triangles take the same corners, with normals from the patch at the corners'
// parameters.
#pragma once

#include "objects/scene_object.h"

#include <array>
#include <functional>

namespace sw::objects {

// The patch's net as bezier.h has it, without the drawing, for the layers that cannot see it:
// entry 4*i + j, row i with u, column j with v.
using ControlNet = std::array<Vector, 16>;

struct BezierPiece {
    ControlNet net; // local coordinates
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

} // namespace sw::objects
