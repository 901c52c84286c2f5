// One object's surface as an indexed triangle mesh in world coordinates, for the formats that
// take meshes: OBJ, STL and POV-Ray's mesh2. The grid mesh holds exactly the triangles of the
// triangle file (the same grid walk, the same corners, the degenerate ones left out); the
// Bezier patch's piece mesh holds the two triangles of every piece the preview fills.
//
// Each triangle is wound so that its face normal lies on the side of its corner normals (the
// right-hand rule then gives the outside), and is smooth only when all three corner normals lie
// strictly on that side of its face; a triangle whose normals straddle its face (or vanish)
// is flat and takes its face normal.
#pragma once

#include "export/surface_grid.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sw::exporter {

struct MeshTriangle {
    std::array<uint32_t, 3> corner; // indices into the mesh's vertices
    view::Vector face_normal;       // unit, by the right-hand rule; zero for a triangle of no area
    bool smooth;                    // every corner normal strictly on the face normal's side
};

struct ObjectMesh {
    // World points with their world unit normals; only those the triangles use, all finite.
    std::vector<GridCorner> vertices;
    std::vector<MeshTriangle> triangles;
};

// The triangle file's triangles of an object for which has_grid holds (else an empty mesh):
// two per cell, A B D and B C D, each corner shared by the cells around it. A triangle with a
// corner that is not a finite point is left out too.
ObjectMesh grid_mesh(const objects::SceneObject& obj);

// The Bezier patch as the preview fills it: for every piece of its subdivision, the corners
// A, B, C, D at (u0, v0), (u0, v1), (u1, v1), (u1, v0) with the patch's own normals there, as
// the triangles A B D and B C D (the degenerate ones left out).
ObjectMesh bezier_piece_mesh(const objects::SceneObject& obj);

// The mesh the OBJ and STL files hold: the pieces for the Bezier patch, the grid otherwise.
ObjectMesh export_mesh(const objects::SceneObject& obj);

// The name the mesh formats give the object at that place (from 1) in the object list: its
// kind's name in lower case with underscores, and the place: "hyperbolic_paraboloid_7".
std::string object_label(const objects::SceneObject& obj, int place);

// The winding and the normal rule above for the triangle a b c with their normals.
MeshTriangle oriented_triangle(const GridCorner& a, const GridCorner& b, const GridCorner& c,
                               std::array<uint32_t, 3> corner);

} // namespace sw::exporter
