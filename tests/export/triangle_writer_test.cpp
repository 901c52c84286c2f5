// The triangle file: one line per triangle over each object's grid, flat or with world unit
// normals, and nothing for what has no grid.
#include "export/triangle_writer.h"

#include "export/export_formats.h"

#include "dkb_fixture.h"
#include "objects/surfaces.h"
#include "support/golden.h"
#include "support/scene_builders.h"

#include <gtest/gtest.h>

namespace sw::exporter {
namespace {

using objects::SceneObject;
using objects::Vector;

std::string triangles_of(const objects::SceneList& list, TriangleForm form)
{
    return test::capture_output(
        [&](std::FILE* f) { EXPECT_TRUE(write_triangle_file(f, list.head(), form)); });
}

TEST(TriangleFile, EmptyListGivesAnEmptyFile)
{
    objects::SceneList none;
    EXPECT_EQ(triangles_of(none, TriangleForm::Flat), "");
    EXPECT_EQ(triangles_of(none, TriangleForm::Smooth), "");
}

TEST(TriangleFile, FactoryPlaneIsThirtyTwoTriangles)
{
    objects::SceneList list;
    test::add_object(list, objects::OBJ_PLANE);
    const std::string flat = triangles_of(list, TriangleForm::Flat);
    const auto lines = test::split_lines(flat);
    ASSERT_EQ(lines.size(), 32u);
    // The first cell: A = (-1, -1), B = (-1, -0.5), C = (-0.5, -0.5), D = (-0.5, -1) in (u, v);
    // local (u, v, 0) lies at world (u, 0, v) in the factory frame.
    EXPECT_EQ(lines[0], "t -1.000 0.000 -1.000 -1.000 0.000 -0.500 -0.500 0.000 -1.000");
    EXPECT_EQ(lines[1], "t -1.000 0.000 -0.500 -0.500 0.000 -0.500 -0.500 0.000 -1.000");
    test::expect_golden(flat, "export/plane_flat.tri");

    const std::string smooth = triangles_of(list, TriangleForm::Smooth);
    const auto smooth_lines = test::split_lines(smooth);
    ASSERT_EQ(smooth_lines.size(), 32u);
    // The plane's normal, local z, is world y in the factory frame.
    EXPECT_EQ(smooth_lines[0], "n -1.000 0.000 -1.000 0.000 1.000 0.000 -1.000 0.000 -0.500 0.000 1.000 "
                               "0.000 -0.500 0.000 -1.000 0.000 1.000 0.000");
    test::expect_golden(smooth, "export/plane_smooth.tri");
}

TEST(TriangleFile, BezierPatchCornersAreItsControlPointsInTheWorld)
{
    objects::SceneList list;
    SceneObject* patch = test::add_object(list, objects::OBJ_BEZIER);
    patch->location = {10, 0, 0};
    const std::string text = triangles_of(list, TriangleForm::Flat);
    const auto lines = test::split_lines(text);
    EXPECT_EQ(lines.size(), 18u); // 3 by 3 cells, none degenerate in the factory net
    // Control point (0, 0) = (-1.5, -1, -1.5) and (3, 3) = (1.5, 1, 1.5), moved by the location.
    EXPECT_EQ(lines.front().rfind("t 8.500 -1.500 -1.000 ", 0), 0u);
    const std::vector<float> last = numbers_of(lines.back());
    EXPECT_NEAR(last[3], 11.5f, 0.0011f); // corner C of the last cell
    EXPECT_NEAR(last[4], 1.5f, 0.0011f);
    EXPECT_NEAR(last[5], 1.0f, 0.0011f);
    test::expect_golden(text, "export/bezier_flat.tri");
    test::expect_golden(triangles_of(list, TriangleForm::Smooth), "export/bezier_smooth.tri");
}

TEST(TriangleFile, CollapsedCellsLoseTheirDegenerateTriangles)
{
    // The sphere closes to a point at both poles: each cell of the first strip loses A B D and
    // each cell of the last strip loses B C D.
    objects::SceneList list;
    test::add_object(list, objects::OBJ_ELLIPSOID); // 8 by 8
    EXPECT_EQ(test::split_lines(triangles_of(list, TriangleForm::Flat)).size(), 128u - 8 - 8);
    // A disk of radius 0 collapses every cell to one point: nothing is written.
    objects::SceneList disk;
    test::add_object(disk, objects::OBJ_SECTORS);
    EXPECT_EQ(triangles_of(disk, TriangleForm::Flat), "");
}

TEST(TriangleFile, FlatAndSmoothShareTheirCorners)
{
    objects::SceneList list;
    for (int kind = objects::OBJ_BEZIER; kind <= objects::OBJ_CONE; ++kind) {
        SceneObject* obj = test::add_object(list, kind);
        obj->location = {static_cast<float>(kind), 1, -2};
        obj->scale = {1.5f, 1, 0.5f};
        if (kind == objects::OBJ_SECTORS)
            obj->sectors().sector_length = 3;
    }
    const auto flat = test::split_lines(triangles_of(list, TriangleForm::Flat));
    const auto smooth = test::split_lines(triangles_of(list, TriangleForm::Smooth));
    ASSERT_EQ(flat.size(), smooth.size());
    ASSERT_GT(flat.size(), 1000u);
    for (size_t i = 0; i < flat.size(); ++i) {
        ASSERT_EQ(flat[i][0], 't');
        ASSERT_EQ(smooth[i][0], 'n');
        const std::vector<float> f = numbers_of(flat[i]);
        const std::vector<float> s = numbers_of(smooth[i]);
        ASSERT_EQ(f.size(), 9u);
        ASSERT_EQ(s.size(), 18u);
        for (int corner = 0; corner < 3; ++corner) {
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(f[corner * 3 + k], s[corner * 6 + k]) << i;
            const float* n = &s[corner * 6 + 3];
            EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0f, 0.003f) << smooth[i];
        }
    }
}

TEST(TriangleFile, NormalsOfAStretchedSphereAreItsWorldNormals)
{
    // An ellipsoid with semi-axes 2, 1, 1 along world x, z, y: at a world point p on it the
    // normal is along (p.x / 4, p.y, p.z), not along the sphere's local normal.
    objects::SceneList list;
    SceneObject* ellipsoid = test::add_object(list, objects::OBJ_ELLIPSOID);
    ellipsoid->scale = {2, 1, 1};
    for (const std::string& line : test::split_lines(triangles_of(list, TriangleForm::Smooth))) {
        const std::vector<float> s = numbers_of(line);
        for (int corner = 0; corner < 3; ++corner) {
            const float* p = &s[corner * 6];
            const float* n = &s[corner * 6 + 3];
            Vector g{p[0] / 4.0f, p[1], p[2]};
            const float len = std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z);
            EXPECT_NEAR(n[0], g.x / len, 0.003f) << line;
            EXPECT_NEAR(n[1], g.y / len, 0.003f) << line;
            EXPECT_NEAR(n[2], g.z / len, 0.003f) << line;
        }
    }
}

TEST(TriangleFile, WhatHasNoGridWritesNothing)
{
    objects::SceneList list;
    SceneObject* polygon = test::add_object(list, objects::OBJ_POLYGON);
    polygon->polygon() = {3, 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
    test::add_object(list, objects::OBJ_PLANE)->params->u_steps = 0;
    test::add_object(list, objects::OBJ_TORUS)->params->v_steps = -4;
    test::add_object(list, objects::OBJ_CONE)->params.reset();
    EXPECT_EQ(triangles_of(list, TriangleForm::Flat), "");
    EXPECT_EQ(triangles_of(list, TriangleForm::Smooth), "");
}

TEST(TriangleExport, FailuresAreToldApart)
{
    test::MessageCapture messages;
    objects::SceneList list;
    test::add_object(list, objects::OBJ_PLANE);
    auto viewpoint = objects::new_scene_object(objects::OBJ_VIEWPOINT);
    const SceneRef scene{*viewpoint, nullptr, list.head()};
    const ExportFormat& flat = export_format(FormatId::FlatTriangles);
    const ExportFormat& smooth = export_format(FormatId::SmoothTriangles);
    test::TempDir dir;
    EXPECT_EQ(export_scene(flat, (dir / "missing" / "x.tri").string(), scene), ExportStatus::CannotOpen);
    const std::string name = (dir / "x.tri").string();
    EXPECT_EQ(export_scene(smooth, name, scene), ExportStatus::Written);
    EXPECT_EQ(test::read_file(name), triangles_of(list, TriangleForm::Smooth));
    EXPECT_EQ(messages.text(), "");
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(export_scene(flat, "/dev/full", scene), ExportStatus::WriteFailed);
        EXPECT_EQ(messages.text(), "Failed to write triangle file: /dev/full (No space left on device)\n");
    }
}

} // namespace
} // namespace sw::exporter
