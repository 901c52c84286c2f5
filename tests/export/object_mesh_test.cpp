// The meshes the OBJ, STL and POV-Ray writers share: the triangle file's triangles (the same
// corners, the same ones left out), wound to the side of their normals, flat where the
// normals straddle the face; and the Bezier patch's pieces with the patch's own normals.
#include "export/object_mesh.h"

#include "export/text_sink.h"
#include "export/triangle_writer.h"
#include "objects/bezier_pieces.h"
#include "objects/kinds.h"
#include "objects/surfaces.h"
#include "support/scene_builders.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace sw::exporter {
namespace {

using objects::SceneObject;
using view::Vector;

GridCorner corner(Vector p, Vector n) { return {p, n}; }

TEST(ObjectMesh, WindingFollowsTheNormalsAndStraddlingOnesAreFlat)
{
    const Vector up{0, 0, 1};
    const Vector down{0, 0, -1};
    const Vector tilted_up{0.6f, 0, 0.8f};
    const Vector zero{0, 0, 0};
    const Vector a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0}; // a b c turns counter-clockwise seen from +z
    const struct {
        const char* name;
        Vector na, nb, nc;
        bool flipped;
        bool smooth;
    } cases[] = {
        {"all up", up, up, tilted_up, false, true},
        {"all down", down, down, down, true, true},
        {"straddling, mostly up", up, up, down, false, false},
        {"straddling, mostly down", down, down, up, true, false},
        {"one in the face's plane", up, up, {1, 0, 0}, false, false},
        {"a vanished normal", up, zero, up, false, false},
        {"not a number", up, up, {NAN, 0, 1}, false, false},
    };
    for (const auto& t : cases) {
        const MeshTriangle m =
            oriented_triangle(corner(a, t.na), corner(b, t.nb), corner(c, t.nc), {0, 1, 2});
        EXPECT_EQ(m.smooth, t.smooth) << t.name;
        const std::array<uint32_t, 3> expected =
            t.flipped ? std::array<uint32_t, 3>{0, 2, 1} : std::array<uint32_t, 3>{0, 1, 2};
        EXPECT_EQ(m.corner, expected) << t.name;
        EXPECT_FLOAT_EQ(m.face_normal.z, t.flipped ? -1.0f : 1.0f) << t.name;
    }
    // No area, no face normal: flat.
    const MeshTriangle line =
        oriented_triangle(corner(a, up), corner(b, up), corner({2, 0, 0}, up), {0, 1, 2});
    EXPECT_FALSE(line.smooth);
    EXPECT_EQ(line.face_normal.x, 0.0f);
    EXPECT_EQ(line.face_normal.z, 0.0f);
}

// The triangle file's smooth lines of a list of one object.
std::vector<std::string> triangle_lines(const objects::SceneList& list)
{
    std::istringstream text(test::capture_output(
        [&](std::FILE* f) { EXPECT_TRUE(write_triangle_file(f, list.head(), TriangleForm::Smooth)); }));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

std::string triple(const Vector& v)
{
    char buffer[3 * FIXED_MAX_CHARS + 4];
    size_t n = 0;
    for (float c : {v.x, v.y, v.z}) {
        buffer[n++] = ' ';
        n += format_fixed(buffer + n, c, 3);
    }
    return std::string(buffer, n);
}

// The smooth line the triangle file writes for corners p, q, r in that order.
std::string line_of(const ObjectMesh& mesh, uint32_t p, uint32_t q, uint32_t r)
{
    std::string line = "n";
    for (uint32_t i : {p, q, r})
        line += triple(mesh.vertices[i].point) + triple(mesh.vertices[i].normal);
    return line;
}

TEST(ObjectMesh, GridMeshHoldsTheTriangleFilesTriangles)
{
    // Every kind with a grid, as the factory makes it, placed off the origin, turned and
    // scaled unevenly.
    for (const objects::KindDescriptor& row : objects::kind_table()) {
        if (!row.has_grid)
            continue;
        objects::SceneList list;
        SceneObject* obj = test::add_object(list, row.kind);
        obj->location = {1, -2, 3};
        obj->direction = {0, 0.6f, 0.8f};
        obj->up = {0, 0.8f, -0.6f};
        obj->scale = {1.5f, 0.5f, 2};
        if (row.kind == objects::OBJ_SECTORS)
            obj->sectors().sector_length = 2.0f;
        const ObjectMesh mesh = grid_mesh(*obj);
        const std::vector<std::string> lines = triangle_lines(list);
        ASSERT_EQ(mesh.triangles.size(), lines.size()) << row.name;
        std::vector<bool> used(mesh.vertices.size(), false);
        for (size_t i = 0; i < lines.size(); ++i) {
            const auto& t = mesh.triangles[i].corner;
            // The same corners in the file's order, or with the last two swapped by the winding.
            const std::string same = line_of(mesh, t[0], t[1], t[2]);
            const std::string swapped = line_of(mesh, t[0], t[2], t[1]);
            EXPECT_TRUE(lines[i] == same || lines[i] == swapped) << row.name << " triangle " << i << "\n"
                                                                 << lines[i] << "\n"
                                                                 << same;
            for (uint32_t c : t)
                used[c] = true;
        }
        // Only corners some triangle uses are kept.
        EXPECT_EQ(std::count(used.begin(), used.end(), false), 0) << row.name;
    }
}

TEST(ObjectMesh, BezierPatchIsItsPiecesWithThePatchNormals)
{
    auto patch = objects::new_scene_object(objects::OBJ_BEZIER);
    patch->extra =
        std::make_shared<objects::BezierData>(objects::BezierData{objects::default_bezier_net(), 0.05f});
    patch->location = {0, 1, 0};
    patch->scale = {1, 2, 1};
    std::vector<objects::BezierPiece> pieces;
    objects::for_each_bezier_piece(*patch, [&](const objects::BezierPiece& p) { pieces.push_back(p); });
    const ObjectMesh mesh = export_mesh(*patch);
    ASSERT_EQ(mesh.triangles.size(), 2 * pieces.size());
    ASSERT_EQ(mesh.vertices.size(), 4 * pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        const auto parameters = pieces[i].corner_parameters();
        for (int k = 0; k < 4; ++k) {
            Vector n, point;
            objects::bezier_normal(*patch, parameters[k].u, parameters[k].v, n);
            const Vector expected = world_unit_normal(*patch, n);
            const GridCorner& got = mesh.vertices[4 * i + k];
            EXPECT_EQ(got.normal.x, expected.x);
            EXPECT_EQ(got.normal.y, expected.y);
            EXPECT_EQ(got.normal.z, expected.z);
            objects::to_world(*patch, pieces[i].corners()[k], point);
            EXPECT_EQ(got.point.y, point.y);
        }
    }
    // The triangle file's grid would hold the patch's 3 by 3 cells instead.
    EXPECT_EQ(grid_mesh(*patch).triangles.size(), 18u);
}

TEST(ObjectMesh, NothingToTessellate)
{
    test::MessageCapture quiet;
    auto polygon = objects::new_scene_object(objects::OBJ_POLYGON);
    EXPECT_TRUE(export_mesh(*polygon).triangles.empty());
    auto plane = objects::new_scene_object(objects::OBJ_PLANE);
    plane->params->u_steps = 0;
    EXPECT_TRUE(export_mesh(*plane).triangles.empty());
    // Corners that are not finite points are left out with their triangles.
    auto far = objects::new_scene_object(objects::OBJ_PLANE);
    far->scale = {INFINITY, 1, 1};
    const ObjectMesh mesh = export_mesh(*far);
    for (const GridCorner& v : mesh.vertices)
        EXPECT_TRUE(std::isfinite(v.point.x) && std::isfinite(v.point.y) && std::isfinite(v.point.z));
}

TEST(ObjectMesh, LabelsAreTheKindNameAndPlace)
{
    auto obj = objects::new_scene_object(objects::OBJ_HYPERBOLIC_PARABOLOID);
    EXPECT_EQ(object_label(*obj, 7), "hyperbolic_paraboloid_7");
    auto patch = objects::new_scene_object(objects::OBJ_BEZIER);
    EXPECT_EQ(object_label(*patch, 1), "bezier_patch_1");
}

} // namespace
} // namespace sw::exporter
