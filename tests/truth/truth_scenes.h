// Scene files for the preview-truth test: one surface of each kind the shaded render draws and
// the DKB file holds as a surface, at 48 by 48 steps, seen from one of a few viewpoints under
// the default light.
#pragma once

#include <string>
#include <vector>

namespace sw::truth {

// The kinds the DKB file writes as primitives carry their colour into it; the triangle kinds
// are written with the texture This_Texture, which the translation makes white, so their
// objects are white here and their light can be compared too.
struct TruthScene {
    std::string name; // also the stem of its files
    int kind;         // the object's kind
    std::string file; // the scene file: viewpoint, the object, the default light
};

std::vector<TruthScene> truth_scenes();

// A viewpoint record looking from eye at the origin (dist 10, the factory field of view, the
// 640x480 aspect ratio), its direction, up and right set as the view sees them so that the DKB
// view point is the preview's view.
std::string viewpoint_record(double ex, double ey, double ez);

} // namespace sw::truth
