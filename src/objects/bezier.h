// The Bezier patch's draw: each piece of the subdivision (bezier_pieces.h) is drawn as the
// quadrilateral of its corner control points.
#pragma once

#include "objects/bezier_pieces.h"
#include "objects/draw_context.h"
#include "objects/scene_object.h"

namespace sw::objects {

void draw_bezier(const SceneObject& obj, const Color& pen, DrawContext& ctx);
// Draws the pieces of net, the patch's whole net (u and v from 0 to 1), split from depth on.
void subdivide_patch(const SceneObject& obj, const ControlNet& net, const Color& pen, DrawContext& ctx, int depth);

// The piece as the quadrilateral of its corners; in a shaded render filled with the patch's own
// normals at the corners' parameters.
void draw_patch_quad(const SceneObject& obj, const ControlNet& net, const Color& pen, DrawContext& ctx,
                     const PatchRange& range = {});

} // namespace sw::objects
