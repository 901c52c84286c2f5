// The renderer's polygon entry point: the one place where the surfaces meet the shaded
// renderer. While a shaded render runs, every surface cuts itself into small convex polygons
// in world coordinates and hands them here.
#pragma once

#include "render/scan.h"
#include "view/vector.h"

namespace sw::render {

class PolygonRenderer {
public:
    virtual ~PolygonRenderer() = default;
    // The colour (red, green, blue) of the surface whose polygons follow.
    virtual void begin_surface(const view::Vector& color) = 0;
    // A polygon whose vertices carry world positions (x, y, z) and unit world normals
    // (nx, ny, nz); the renderer projects it with m (the view's forward matrix), clips it and
    // scan-converts it. The polygon's screen fields, mask and vertices may be rewritten.
    virtual void render_polygon(ScanPolygon& polygon, const view::Matrix& m) = 0;
};

} // namespace sw::render
