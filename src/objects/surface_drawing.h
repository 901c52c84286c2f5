// The draw operations of the grid surfaces, the polygon and the sector grid. In the wireframe
// they draw lines through the view; while a shaded render runs, the grid surfaces cut
// themselves into quadrilaterals with world positions and unit normals for the renderer.
#pragma once

#include "objects/draw_context.h"
#include "objects/scene_object.h"

namespace sw::objects {

// The draw of the ellipsoid, hyperboloid, paraboloid, plane, torus, coil, hyperbolic
// paraboloid, squishy surface and cone. A surface without a parameter block, or with a step
// count below 1, draws nothing.
void draw_grid(const SceneObject& obj, const Color& pen, DrawContext& ctx);
// The polyline through at most the first 32 vertices, closed when `closed` is 1; drawn the
// same way whatever the render state.
void draw_polygon(const SceneObject& obj, const Color& pen, DrawContext& ctx);
// Filled cells whose fill pattern shows how many of the grid's cells they stand for are set.
void draw_sector_grid(const SceneObject& obj, const Color& pen, DrawContext& ctx);

// The fill level (0 to 3) of the sector-grid cell (i, j) with the given step counts; prints
// "Bad u val: %d\n" or "Bad v val: %d\n" for a block outside the grid (level 0).
int sector_level(const SectorGrid& grid, int i, int j, int u_steps, int v_steps);

} // namespace sw::objects
