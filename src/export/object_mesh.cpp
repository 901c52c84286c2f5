/*
 * Builds the indexed meshes that the mesh exporters write, either from the (u, v) grid walk or
 * from the Bezier patch's pieces. Both builders first append corners to mesh.vertices. They pass
 * each quad's two triangles through add_triangle, which drops degenerate and non-finite triangles
 * and orients the rest with oriented_triangle. They finish with keep_used_vertices, which compacts
 * the vertex list and rewrites the triangles' indices. Indices are positions in mesh.vertices, so
 * compaction must come after every triangle has been added.
 */
#include "export/object_mesh.h"

#include "objects/bezier_pieces.h"
#include "objects/kinds.h"

#include <cctype>
#include <cmath>

namespace sw::exporter {

using objects::SceneObject;
using view::Vector;

namespace {

bool finite(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

double ddot(const Vector& a, const Vector& b)
{
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
}

// Adds the triangle unless it is degenerate (as the triangle file leaves it out) or not finite.
void add_triangle(ObjectMesh& mesh, uint32_t a, uint32_t b, uint32_t c)
{
    const GridCorner& pa = mesh.vertices[a];
    const GridCorner& pb = mesh.vertices[b];
    const GridCorner& pc = mesh.vertices[c];
    // Degeneracy is tested as the triangle file tests it, so both exports drop the same triangles;
    // triangles with a non-finite corner are dropped as well.
    if (degenerate_triangle(pa.point, pb.point, pc.point))
        return;
    if (!finite(pa.point) || !finite(pb.point) || !finite(pc.point))
        return;
    mesh.triangles.push_back(oriented_triangle(pa, pb, pc, {a, b, c}));
}

// Drops the vertices no triangle uses (the corners of left-out triangles, points that are not
// finite) and renumbers the rest in order.
void keep_used_vertices(ObjectMesh& mesh)
{
    // UINT32_MAX marks unused. Used vertices are first marked 0 and then given their new index in
    // the pass below, so the kept vertices keep their relative order.
    constexpr uint32_t UNUSED = UINT32_MAX;
    std::vector<uint32_t> index(mesh.vertices.size(), UNUSED);
    for (const MeshTriangle& t : mesh.triangles)
        for (uint32_t corner : t.corner)
            index[corner] = 0;
    uint32_t kept = 0;
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        if (index[i] == UNUSED)
            continue;
        index[i] = kept;
        // kept never exceeds i, so copying forward in place overwrites only slots already read.
        mesh.vertices[kept++] = mesh.vertices[i];
    }
    mesh.vertices.resize(kept);
    // Every triangle corner was marked used, so no corner maps to UNUSED here.
    for (MeshTriangle& t : mesh.triangles)
        for (uint32_t& corner : t.corner)
            corner = index[corner];
}

} // namespace

MeshTriangle oriented_triangle(const GridCorner& a, const GridCorner& b, const GridCorner& c,
                               std::array<uint32_t, 3> corner)
{
    // The face normal in double: the edges of a fine grid are short.
    const double e1[3] = {static_cast<double>(b.point.x) - a.point.x,
                          static_cast<double>(b.point.y) - a.point.y,
                          static_cast<double>(b.point.z) - a.point.z};
    const double e2[3] = {static_cast<double>(c.point.x) - a.point.x,
                          static_cast<double>(c.point.y) - a.point.y,
                          static_cast<double>(c.point.z) - a.point.z};
    double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                   e1[0] * e2[1] - e1[1] * e2[0]};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    MeshTriangle t{corner, {0.0f, 0.0f, 0.0f}, false};
    // A zero or non-finite length leaves the triangle flat, with a zero face normal and the given
    // winding; the POV-Ray writer drops triangles by that zero normal.
    if (!(len > 0.0) || !std::isfinite(len))
        return t;
    Vector face{static_cast<float>(n[0] / len), static_cast<float>(n[1] / len),
                static_cast<float>(n[2] / len)};
    const double da = ddot(face, a.normal);
    const double db = ddot(face, b.normal);
    const double dc = ddot(face, c.normal);
    // The sum of the three dot products picks the side. For example, dots 0.9, 0.8 and -0.1 sum to
    // 1.6 and keep the winding, but the triangle is flat because one dot is not above 0.
    if (da + db + dc < 0.0) {
        // Swapping the last two corners reverses the winding, so the negated face normal again
        // follows the right-hand rule.
        std::swap(t.corner[1], t.corner[2]);
        face = Vector{-face.x, -face.y, -face.z};
        t.smooth = da < 0.0 && db < 0.0 && dc < 0.0;
    } else {
        t.smooth = da > 0.0 && db > 0.0 && dc > 0.0;
    }
    t.face_normal = face;
    return t;
}

ObjectMesh grid_mesh(const SceneObject& obj)
{
    ObjectMesh mesh;
    if (!has_grid(obj))
        return mesh;
    GridWalker grid(obj);
    // column is the number of corners along one strip edge, one more than the cells; with 4 cells
    // each strip adds 5 corners and up to 8 triangles.
    const auto column = static_cast<uint32_t>(grid.cells() + 1);
    mesh.vertices.reserve(static_cast<size_t>(grid.strips() + 1) * column);
    for (int strip = 0; strip < grid.strips(); ++strip) {
        grid.next_strip();
        // Each strip's lower edge is the upper edge of the one before.
        if (strip == 0)
            mesh.vertices.insert(mesh.vertices.end(), grid.left(), grid.left() + column);
        // Strip s has its lower edge at s*column and its just-appended upper edge at (s+1)*column;
        // with column 5, strip 1 uses indices 5..9 and 10..14.
        const auto left = static_cast<uint32_t>(strip) * column;
        const uint32_t right = left + column;
        mesh.vertices.insert(mesh.vertices.end(), grid.right(), grid.right() + column);
        for (uint32_t j = 0; j + 1 < column; ++j) {
            // a and b lie on the lower edge, d and c on the upper; the two triangles share the
            // diagonal b-d.
            const uint32_t a = left + j, b = left + j + 1, c = right + j + 1, d = right + j;
            add_triangle(mesh, a, b, d);
            add_triangle(mesh, b, c, d);
        }
    }
    keep_used_vertices(mesh);
    return mesh;
}

ObjectMesh bezier_piece_mesh(const SceneObject& obj)
{
    ObjectMesh mesh;
    // Without a parameter block or a surface_normal operation the mesh is returned empty.
    if (!obj.params || !obj.ops->surface_normal)
        return mesh;
    objects::for_each_bezier_piece(obj, [&](const objects::BezierPiece& piece) {
        // Each piece appends its four corners A, B, C, D, and first is A's index among the
        // vertices appended so far.
        const auto first = static_cast<uint32_t>(mesh.vertices.size());
        const auto corners = piece_corners(obj, piece);
        mesh.vertices.insert(mesh.vertices.end(), corners.begin(), corners.end());
        add_triangle(mesh, first, first + 1, first + 3);
        add_triangle(mesh, first + 1, first + 2, first + 3);
    });
    keep_used_vertices(mesh);
    return mesh;
}

std::string object_label(const SceneObject& obj, int place)
{
    std::string label;
    // Spaces become underscores and every other character is lowered, so a kind named "Cone" at
    // place 2 gives "cone_2".
    for (const char* c = objects::kind_descriptor(obj.kind).name; *c; ++c)
        label += *c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return label + "_" + std::to_string(place);
}

ObjectMesh export_mesh(const SceneObject& obj)
{
    // Only the Bezier patch kind uses pieces; every other kind goes to grid_mesh, which returns an
    // empty mesh unless has_grid holds.
    if (objects::kind_descriptor(obj.kind).shape == objects::Shape::BezierPatch)
        return bezier_piece_mesh(obj);
    return grid_mesh(obj);
}

} // namespace sw::exporter
