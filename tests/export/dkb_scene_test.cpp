// The DKB file as a whole: its order, the view point, the lights, the triangle composites and
// the handling of a failed write.
#include "dkb_fixture.h"
#include "export/export_formats.h"

#include "export/surface_grid.h"
#include "objects/bezier.h"
#include "objects/surfaces.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <array>

namespace sw::exporter {
namespace {

using objects::SceneObject;
using objects::Vector;

constexpr const char* includes = "INCLUDE \"colors.dat\"\nINCLUDE \"textures.dat\"\nINCLUDE \"shapes.dat\"\n";

std::string dkb_scene(const SceneObject& viewpoint, const objects::SceneList& lights,
                      const objects::SceneList& objects)
{
    return test::capture_output(
        [&](std::FILE* f) { EXPECT_TRUE(write_dkb_scene(f, viewpoint, lights.head(), objects.head())); });
}

std::unique_ptr<SceneObject> viewpoint_with(float aspect_ratio)
{
    auto viewpoint = objects::new_scene_object(objects::OBJ_VIEWPOINT);
    viewpoint->extra = std::make_shared<objects::ViewpointData>(
        objects::ViewpointData{{0, 0, 0}, 10.0f, 0.46365f, aspect_ratio});
    return viewpoint;
}

TEST(DkbScene, EmptySceneIsTheIncludesAndTheViewPoint)
{
    auto viewpoint = objects::new_scene_object(objects::OBJ_VIEWPOINT);
    objects::SceneList none;
    EXPECT_EQ(dkb_scene(*viewpoint, none, none), std::string(includes) +
                                                     "VIEW_POINT\n"
                                                     "   LOCATION <0.000000 0.000000 -10.000000>\n"
                                                     "   DIRECTION <0.000000 0.000000 1.000000>\n"
                                                     "   UP <0.000000 1.000000 0.000000>\n"
                                                     "   RIGHT <1.000000 0.000000 0.000000>\n"
                                                     "END_VIEW_POINT\n\n");
}

TEST(DkbScene, RightVectorHasAspectRatioTimesTheLengthOfUp)
{
    struct Case {
        Vector up, right;
        float aspect;
        const char* line;
    };
    const Case cases[] = {
        {{0, 1, 0}, {1, 0, 0}, 2.0f, "   RIGHT <2.000000 0.000000 0.000000>"},
        // Already stretched by the aspect-ratio dialog: not stretched again.
        {{0, 1, 0}, {2, 0, 0}, 2.0f, "   RIGHT <2.000000 0.000000 0.000000>"},
        {{0, 3, 0}, {0.5f, 0, 0}, 1.5f, "   RIGHT <4.500000 0.000000 0.000000>"},
        {{0, 1, 0}, {0.6f, 0, -0.8f}, 1.25f, "   RIGHT <0.750000 0.000000 -1.000000>"},
        {{0, 1, 0}, {0, 0, 0}, 2.0f, "   RIGHT <0.000000 0.000000 0.000000>"},
    };
    objects::SceneList none;
    for (const Case& c : cases) {
        auto viewpoint = viewpoint_with(c.aspect);
        viewpoint->up = c.up;
        viewpoint->right = c.right;
        EXPECT_EQ(lines_starting(dkb_scene(*viewpoint, none, none), "   RIGHT"),
                  std::vector<std::string>{c.line});
    }
}

TEST(DkbScene, ObjectsThenViewPointThenLightsInListOrder)
{
    auto viewpoint = objects::new_scene_object(objects::OBJ_VIEWPOINT);
    objects::SceneList objects;
    objects::SceneList lights;
    test::add_object(objects, objects::OBJ_PLANE);
    test::add_object(objects, objects::OBJ_ELLIPSOID); // the head
    test::add_object(lights, objects::OBJ_LIGHT)->location = {1, 2, 3};
    test::add_object(lights, objects::OBJ_LIGHT)->location = {-4, 5.5f, 6}; // the head
    const std::string text = dkb_scene(*viewpoint, lights, objects);
    const size_t ellipsoid = text.find("{ Define an Ellipsoid. }");
    const size_t plane = text.find("{ Define a plane. }");
    const size_t view = text.find("VIEW_POINT\n");
    const size_t light_head = text.find("   TRANSLATE <-4.000000 5.500000 6.000000>\n");
    const size_t light_tail = text.find("   TRANSLATE <1.000000 2.000000 3.000000>\n");
    EXPECT_EQ(text.rfind(includes, 0), 0u);
    EXPECT_LT(ellipsoid, plane);
    EXPECT_LT(plane, view);
    EXPECT_LT(view, light_head);
    EXPECT_LT(light_head, light_tail);
    EXPECT_NE(light_tail, std::string::npos);
    EXPECT_NE(text.find("OBJECT\n"
                        "   SPHERE <0 0 0> 1 END_SPHERE\n"
                        "   TRANSLATE <1.000000 2.000000 3.000000>\n"
                        "   TEXTURE\n"
                        "      COLOR White\n"
                        "      AMBIENT 1.0\n"
                        "      DIFFUSE 0.0\n"
                        "   END_TEXTURE\n"
                        "   LIGHT_SOURCE\n"
                        "   COLOR White\n"
                        "END_OBJECT\n\n"),
              std::string::npos);
    const std::string last_light_tail = "   LIGHT_SOURCE\n   COLOR White\nEND_OBJECT\n\n";
    EXPECT_EQ(text.substr(text.size() - last_light_tail.size()), last_light_tail);
}

TEST(DkbComposite, CoilIsOneCompositePerStripOfU)
{
    auto coil = objects::new_scene_object(objects::OBJ_COIL); // 16 by 8 steps
    const std::string text = dkb_of(*coil);
    EXPECT_EQ(count_of(text, "COMPOSITE\n"), 32u); // "COMPOSITE" and "END_COMPOSITE"
    EXPECT_EQ(count_of(text, "END_COMPOSITE\n"), 16u);
    EXPECT_EQ(count_of(text, "   SMOOTH_TRIANGLE <"), 256u);
    EXPECT_EQ(count_of(text, "   TEXTURE This_Texture END_TEXTURE\nEND_OBJECT\n\n"), 256u);
    EXPECT_EQ(text.rfind("COMPOSITE\nOBJECT\n   SMOOTH_TRIANGLE <", 0), 0u);
}

// The patch is one composite of the pieces its drawing fills, in drawing order: each piece's
// corners A, B, C, D at (u0, v0), (u0, v1), (u1, v1), (u1, v0) as the triangles (A, B, D) and
// (B, C, D), with the patch's own normals there (it used to be a (u, v) grid of its own).
TEST(DkbComposite, BezierPatchIsOneCompositeOfTheDrawnPieces)
{
    auto patch = objects::new_scene_object(objects::OBJ_BEZIER); // 3 by 3 steps, epsilon 0.1
    patch->scale = {1.5f, 0.5f, 1.0f};
    patch->location = {1, -2, 3};
    const std::string text = dkb_of(*patch);
    EXPECT_EQ(count_of(text, "END_COMPOSITE\n"), 1u);
    EXPECT_EQ(text.find("Bezier"), std::string::npos);
    EXPECT_EQ(text.rfind("COMPOSITE\nOBJECT\n", 0), 0u);

    struct Corner {
        Vector point, normal;
    };
    std::vector<std::array<Corner, 3>> expected;
    int pieces = 0;
    objects::for_each_bezier_piece(*patch, [&](const objects::BezierPiece& r) {
        const objects::ControlNet& net = r.net;
        ++pieces;
        auto corner = [&](const Vector& p, float u, float v) {
            Corner c;
            objects::to_world(*patch, p, c.point);
            Vector n;
            objects::bezier_normal(*patch, u, v, n);
            objects::normal_to_world(*patch, n, c.normal);
            const float len = view::length(c.normal);
            c.normal = {c.normal.x / len, c.normal.y / len, c.normal.z / len};
            return c;
        };
        const Corner a = corner(net[0], r.u0, r.v0), b = corner(net[3], r.u0, r.v1);
        const Corner c = corner(net[15], r.u1, r.v1), d = corner(net[12], r.u1, r.v0);
        for (const std::array<Corner, 3>& t :
             {std::array<Corner, 3>{a, b, d}, std::array<Corner, 3>{b, c, d}})
            if (!degenerate_triangle(t[0].point, t[1].point, t[2].point))
                expected.push_back(t);
    });
    EXPECT_EQ(pieces, 61); // the pieces the default patch draws

    std::vector<std::string> triangles;
    for (const std::string& line : test::split_lines(text))
        if (line.rfind("   SMOOTH_TRIANGLE", 0) == 0 || line.rfind("   TRIANGLE", 0) == 0)
            triangles.push_back(line);
    ASSERT_EQ(triangles.size(), expected.size());
    for (size_t t = 0; t < triangles.size(); ++t) {
        const std::vector<float> v = numbers_of(triangles[t]);
        const bool smooth = v.size() == 18;
        for (int k = 0; k < 3; ++k) {
            const float* p = &v[smooth ? 6 * k : 3 * k];
            EXPECT_NEAR(p[0], expected[t][k].point.x, 0.0006f) << triangles[t];
            EXPECT_NEAR(p[1], expected[t][k].point.y, 0.0006f) << triangles[t];
            EXPECT_NEAR(p[2], expected[t][k].point.z, 0.0006f) << triangles[t];
            if (smooth) {
                EXPECT_NEAR(p[3], expected[t][k].normal.x, 0.0006f) << triangles[t];
                EXPECT_NEAR(p[4], expected[t][k].normal.y, 0.0006f) << triangles[t];
                EXPECT_NEAR(p[5], expected[t][k].normal.z, 0.0006f) << triangles[t];
            }
        }
    }
    // The pieces of a smooth patch lie well within their tolerance of flat: none needs writing flat.
    EXPECT_EQ(count_of(text, "   TRIANGLE <"), 0u);
}

TEST(DkbComposite, NormalsAreWorldUnitNormals)
{
    // A squishy surface stretched along local x and turned about world z: its local normals
    // would be wrong both in direction and in length.
    auto squishy = objects::new_scene_object(objects::OBJ_SQUISHY);
    squishy->params->u_steps = 4;
    squishy->params->v_steps = 5;
    squishy->scale = {3.0f, 1.0f, 0.5f};
    squishy->direction = {0, 0.6f, 0.8f};
    squishy->up = {0, -0.8f, 0.6f};
    const std::string text = dkb_of(*squishy);
    const auto triangles = lines_starting(text, "   SMOOTH_TRIANGLE");
    ASSERT_FALSE(triangles.empty());
    for (const std::string& line : triangles) {
        const std::vector<float> n = numbers_of(line);
        ASSERT_EQ(n.size(), 18u);
        for (int corner = 0; corner < 3; ++corner) {
            const float* normal = &n[corner * 6 + 3];
            const float len =
                std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
            EXPECT_NEAR(len, 1.0f, 0.003f) << line;
        }
    }
    // The first corner of the first triangle is (u_min, v_min).
    Vector local_n;
    objects::squishy_normaler(*squishy, 0.0f, 0.0f, local_n);
    Vector world_n;
    objects::normal_to_world(*squishy, local_n, world_n);
    const float len = std::sqrt(world_n.x * world_n.x + world_n.y * world_n.y + world_n.z * world_n.z);
    const std::vector<float> first = numbers_of(triangles[0]);
    EXPECT_NEAR(first[3], world_n.x / len, 0.0006f);
    EXPECT_NEAR(first[4], world_n.y / len, 0.0006f);
    EXPECT_NEAR(first[5], world_n.z / len, 0.0006f);
}

TEST(DkbComposite, DegenerateTrianglesAreSkippedButBoundTheStrip)
{
    // One strip from the centre of a disk of radius 2 to its rim, in four cells: the corners at
    // u = 0 all lie on the centre, so every triangle A B D has a collapsed edge and only the four
    // triangles B C D are written. The skipped corners still count for the bound.
    auto grid = objects::new_scene_object(objects::OBJ_SECTORS);
    grid->sectors().sector_length = 2.0f;
    grid->params = objects::SurfaceParams{0, 1, 0, 1, 1, 4};
    const std::string text = dkb_of(*grid);
    EXPECT_EQ(count_of(text, "   SMOOTH_TRIANGLE <"), 4u);
    const auto bounds = lines_starting(text, "      SPHERE <");
    ASSERT_EQ(bounds.size(), 1u);
    const std::vector<float> sphere = numbers_of(bounds[0]);
    ASSERT_EQ(sphere.size(), 4u);
    EXPECT_NEAR(sphere[0], 0.0f, 0.0011f);
    EXPECT_NEAR(sphere[1], 0.0f, 0.0011f);
    EXPECT_NEAR(sphere[2], 0.0f, 0.0011f);
    EXPECT_FLOAT_EQ(sphere[3], 2.828f);
    EXPECT_NE(text.find("   BOUNDED_BY\n      SPHERE <"), std::string::npos);
    EXPECT_NE(text.find(" END_SPHERE\n   END_BOUND\nEND_COMPOSITE\n"), std::string::npos);
}

TEST(DkbComposite, WhatHasNoGridWritesNothing)
{
    auto polygon = objects::new_scene_object(objects::OBJ_POLYGON);
    polygon->polygon() = {3, 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
    EXPECT_EQ(dkb_of(*polygon), "");
    const std::pair<int16_t, int16_t> bad_steps[] = {{0, 8}, {16, 0}, {-1, 8}, {16, -32768}};
    for (const auto& [u_steps, v_steps] : bad_steps) {
        for (int kind : {objects::OBJ_COIL, objects::OBJ_SECTORS}) {
            auto obj = objects::new_scene_object(kind);
            obj->params->u_steps = u_steps;
            obj->params->v_steps = v_steps;
            EXPECT_EQ(dkb_of(*obj), "") << kind << " " << u_steps << " " << v_steps;
        }
    }
    auto coil = objects::new_scene_object(objects::OBJ_COIL);
    coil->params.reset();
    EXPECT_EQ(dkb_of(*coil), "");
    // A patch is written as its drawing draws it: with no splits allowed, the whole net as one
    // piece; without a parameter block, nothing.
    for (int16_t steps : {0, -1, -32768}) {
        auto patch = objects::new_scene_object(objects::OBJ_BEZIER);
        patch->params->u_steps = steps;
        patch->params->v_steps = steps;
        const std::string text = dkb_of(*patch);
        EXPECT_EQ(count_of(text, "END_COMPOSITE\n"), 1u) << steps;
        EXPECT_EQ(count_of(text, "TRIANGLE <"), 2u) << steps;
    }
    auto patch = objects::new_scene_object(objects::OBJ_BEZIER);
    patch->params.reset();
    EXPECT_EQ(dkb_of(*patch), "");
}

// Every kind at its factory values (the triangulated kinds at 2 by 2 steps, to keep the file
// small), the factory viewpoint and two lights.
TEST(DkbScene, EveryKindMatchesItsExpectedFile)
{
    auto viewpoint = objects::new_scene_object(objects::OBJ_VIEWPOINT);
    objects::SceneList objects;
    objects::SceneList lights;
    for (int kind = objects::OBJ_BEZIER; kind <= objects::OBJ_CONE; ++kind) {
        SceneObject* obj = test::add_object(objects, kind);
        if (kind == objects::OBJ_POLYGON)
            obj->polygon() = {2, 0, {{-1, 0, 0}, {1, 0.5f, 0}}};
        if (kind == objects::OBJ_SECTORS)
            obj->sectors().sector_length = 2;
        if (kind == objects::OBJ_BEZIER || kind == objects::OBJ_COIL || kind == objects::OBJ_SECTORS ||
            kind == objects::OBJ_SQUISHY || kind == objects::OBJ_HYPERBOLIC_PARABOLOID) {
            obj->params->u_steps = 2;
            obj->params->v_steps = 2;
        }
    }
    test::add_object(lights, objects::OBJ_LIGHT);
    test::add_object(lights, objects::OBJ_LIGHT)->location = {-50, 80, -20};
    const std::string text = dkb_scene(*viewpoint, lights, objects);
    EXPECT_EQ(count_of(text, "END_COMPOSITE\n"), 9u); // two strips of each grid kind, one patch
    test::expect_golden(text, "export/every_kind.dkb");
}

TEST(DkbExport, FailuresAreToldApart)
{
    test::MessageCapture messages;
    auto viewpoint = objects::new_scene_object(objects::OBJ_VIEWPOINT);
    objects::SceneList objects;
    test::add_object(objects, objects::OBJ_COIL);
    const ExportFormat& dkb = export_format(FormatId::Dkb);
    const SceneRef scene{*viewpoint, nullptr, objects.head()};
    test::TempDir dir;
    EXPECT_EQ(export_scene(dkb, (dir / "missing" / "x.dkb").string(), scene), ExportStatus::CannotOpen);
    EXPECT_EQ(messages.text(), "");
    const std::string name = (dir / "x.dkb").string();
    EXPECT_EQ(export_scene(dkb, name, scene), ExportStatus::Written);
    EXPECT_EQ(test::read_file(name), dkb_scene(*viewpoint, objects::SceneList{}, objects));
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(export_scene(dkb, "/dev/full", scene), ExportStatus::WriteFailed);
        EXPECT_EQ(messages.text(), "Failed to write DKB file: /dev/full (No space left on device)\n");
    }
}

} // namespace
} // namespace sw::exporter
