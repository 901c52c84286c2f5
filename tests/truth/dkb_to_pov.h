// A small translator of the DKB scene files this program writes into POV-Ray 3.7 scenes, so
// that the ray tracer's picture of an export can be set beside the shaded preview.
//
// It reads exactly the constructs the program's DKB writer emits, and refuses anything else
// with a message naming the construct:
//
//   INCLUDE "file"                              dropped; White and This_Texture are defined here
//   { comment }                                 dropped
//   VIEW_POINT LOCATION v DIRECTION v UP v RIGHT v END_VIEW_POINT
//                                               camera { location direction up right }
//   OBJECT shape modifiers END_OBJECT           object { shape modifiers }
//   OBJECT SPHERE ... TRANSLATE v TEXTURE ... END_TEXTURE LIGHT_SOURCE COLOR White END_OBJECT
//                                               light_source, the sphere as its looks_like
//   COMPOSITE (OBJECT triangle TEXTURE This_Texture END_TEXTURE END_OBJECT)*
//             BOUNDED_BY shape END_BOUND END_COMPOSITE
//                                               union { mesh { the triangles } bounded_by }
//   shapes: QUADRIC v v v n END_QUADRIC, QUARTIC < 35 numbers > ROTATE v END_QUARTIC,
//           PLANE v n END_PLANE, SPHERE v n END_SPHERE, INTERSECTION shape... END_INTERSECTION,
//           SMOOTH_TRIANGLE v v v v v v END_SMOOTH_TRIANGLE, TRIANGLE v v v END_TRIANGLE
//   modifiers: SCALE v, ROTATE v, TRANSLATE v, BOUNDED_BY shape END_BOUND,
//           TEXTURE (COLOR RED n GREEN n BLUE n [ALPHA n] | COLOR White | PHONG n | AMBIENT n |
//           DIFFUSE n | This_Texture)... END_TEXTURE
//
// Vectors are "<x y z>" in both languages' conventions (left-handed, rotations about x, then y,
// then z); quadric and quartic coefficients are in the same order in both. A smooth triangle
// whose corner normals do not all lie strictly on one side of its face (by the test the DKB
// writer uses, on the numbers as written) is refused: the ray tracer would drop it, and a
// flipped normal must not pass unseen.
#pragma once

#include <string>

namespace sw::truth {

struct PovOptions {
    // Every surface lit with the preview's own terms: finish { ambient 0.2 diffuse 0.8
    // specular 1 roughness 0.05 } (the white (N·H)^20 highlight), and no_shadow, since the
    // preview casts no shadows. Otherwise the file's PHONG, AMBIENT and DIFFUSE are kept.
    bool preview_lighting = true;
};

struct PovScene {
    bool ok = false;
    std::string pov;   // the POV-Ray scene, when ok
    std::string error; // what was refused, when not ok
    int smooth_triangles = 0;
    int flat_triangles = 0;
};

PovScene translate_dkb(const std::string& dkb, const PovOptions& options = {});

// The DKB writer's test for a smooth triangle, on numbers as read from the file: with
// F = (p1 - p2) x (p3 - p2), true when F is zero or every ni . F / |F| is above 1e-9, or every
// one below -1e-9.
bool corner_normals_on_one_side(const double p1[3], const double n1[3], const double p2[3],
                                const double n2[3], const double p3[3], const double n3[3]);

} // namespace sw::truth
