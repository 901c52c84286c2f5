// The Bezier patch's draw: each piece of the subdivision (bezier_pieces.h) is drawn as the
// quadrilateral of its corner control points.
#pragma once

#include "objects/bezier_pieces.h"
#include "objects/draw_context.h"
#include "objects/scene_object.h"

namespace sw::objects {

void draw_bezier(const SceneObject& obj, const Color& pen, DrawContext& ctx);

// The piece as the quadrilateral of its corners; in a shaded render filled with the patch's own
// normals at the corners' parameters.
void draw_patch_quad(const SceneObject& obj, const BezierPiece& piece, const Color& pen, DrawContext& ctx);

} // namespace sw::objects
