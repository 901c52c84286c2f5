// Clipping of convex polygons in homogeneous screen coordinates (before the division by sw),
// one plane at a time, carrying every masked vertex field along the cut edges.
#pragma once

#include "render/scan.h"

namespace sw::render {

// Clips polygon in place against box. CLIP_IN leaves it untouched; CLIP_OUT leaves count 0;
// CLIP_PARTIAL rewrites count and vertices. A polygon with more than SCAN_MAX_VERTICES
// vertices, or one whose cut would need more, prints a line on the standard error stream and
// is clipped away.
ClipResult clip_polygon(ScanPolygon& polygon, const ClipBox& box);

// Writes into destination the part of source on the inner side of the plane
// sign·field − sw·k <= 0 (field 0, 1 or 2; sign −1 for a lower bound, +1 for an upper bound; k
// is sign times the bound). Cut vertices get only the masked fields. Returns false, with
// destination holding the first SCAN_MAX_VERTICES vertices of the result, when the result
// does not fit.
bool clip_to_halfspace(const ScanPolygon& source, ScanPolygon& destination, int field, int sign, float k);

} // namespace sw::render
