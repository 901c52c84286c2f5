// The pieces of the Bezier subdivision with the parameters they cover, and the shaded render's
// fill of each piece, in drawing order, with the patch's own normals at its corners.
#include "objects/bezier.h"
#include "objects/draw_fixture.h"
#include "objects/surfaces.h"
#include "support/test_support.h"
#include "view/vector.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace sw::objects {
namespace {

using test::CountingRenderer;
using test::DrawFixture;

constexpr Color white{1, 1, 1, 0, 1};

// A wave over a square: row i with u, column j with v.
ControlNet wave_net()
{
    const float heights[4][4] = {{0.0f, 0.6f, -0.6f, 0.0f},
                                 {0.4f, 1.0f, -0.2f, 0.4f},
                                 {-0.4f, 0.2f, -1.0f, -0.4f},
                                 {0.0f, 0.6f, -0.6f, 0.0f}};
    ControlNet net;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            net[4 * i + j] = {-1.5f + j, -1.5f + i, heights[i][j]};
    return net;
}

std::unique_ptr<SceneObject> patch_of(const ControlNet& net, int16_t u_steps, int16_t v_steps, float epsilon)
{
    auto patch = new_scene_object(OBJ_BEZIER);
    patch->extra = std::make_shared<BezierData>(BezierData{net, epsilon});
    patch->params->u_steps = u_steps;
    patch->params->v_steps = v_steps;
    return patch;
}

bool near(const Vector& a, const Vector& b, float tolerance)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
           std::fabs(a.z - b.z) <= tolerance;
}

// Every piece's corners lie on the patch at the corners of its parameter rectangle, and the
// rectangles tile the unit square.
TEST(BezierPieces, EachPieceKnowsTheParametersItCovers)
{
    const ControlNet wave = wave_net();
    const struct {
        const ControlNet* net;
        int16_t u, v;
        float epsilon;
        int pieces;
    } cases[] = {
        {&default_bezier_net(), 3, 3, 0.1f, 61},
        {&default_bezier_net(), 3, 3, 0.0f, 64},
        {&default_bezier_net(), 0, 0, 0.1f, 1},
        {&default_bezier_net(), 1, 0, 0.1f, 2},
        {&default_bezier_net(), 0, 3, 0.0f, 8},
        {&default_bezier_net(), 2, 4, 0.0f, 64},
        {&wave, 5, 5, 0.05f, -1},
        {&default_bezier_net(), 48, 48, 0.1f, -1},
    };
    test::MessageCapture quiet;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.u << "x" << c.v << " eps " << c.epsilon);
        const auto patch = patch_of(*c.net, c.u, c.v, c.epsilon);
        int pieces = 0;
        double area = 0.0;
        for_each_bezier_piece(*patch, [&](const BezierPiece& r) {
            const ControlNet& net = r.net;
            ++pieces;
            area += static_cast<double>(r.u1 - r.u0) * static_cast<double>(r.v1 - r.v0);
            const struct {
                int index;
                float u, v;
            } corners[] = {{0, r.u0, r.v0}, {3, r.u0, r.v1}, {15, r.u1, r.v1}, {12, r.u1, r.v0}};
            for (const auto& k : corners) {
                Vector on_patch;
                bezier_point(*patch, k.u, k.v, on_patch);
                EXPECT_TRUE(near(net[k.index], on_patch, 2e-5f))
                    << "corner " << k.index << " at (" << k.u << ", " << k.v << ")";
            }
        });
        if (c.pieces >= 0) {
            EXPECT_EQ(pieces, c.pieces);
        }
        EXPECT_EQ(area, 1.0);
    }
    auto bare = new_scene_object(OBJ_BEZIER);
    bare->params.reset();
    int pieces = 0;
    for_each_bezier_piece(*bare, [&](const BezierPiece&) { ++pieces; });
    EXPECT_EQ(pieces, 0);
}

// In a shaded render each piece is filled, in drawing order, with the patch's normals at its
// corners in world coordinates (the plane normal of the corners pointed against them on the
// default patch, which the default light then left at ambient grey).
TEST(BezierPieces, ShadedPiecesCarryThePatchNormalsAtTheirCorners)
{
    for (const ControlNet& net : {default_bezier_net(), wave_net()}) {
        const auto patch = patch_of(net, 3, 3, 0.1f);
        patch->scale = {2.0f, 0.5f, 1.0f};
        patch->direction = {0, 0.6f, 0.8f};
        patch->up = {0, -0.8f, 0.6f};
        DrawFixture f;
        CountingRenderer renderer;
        DrawContext ctx = f.context();
        ctx.renderer = &renderer;
        patch->ops->draw(*patch, white, ctx);

        std::vector<std::array<Vector, 4>> points, normals;
        for_each_bezier_piece(*patch, [&](const BezierPiece& r) {
            const ControlNet& piece = r.net;
            const int index[4] = {0, 3, 15, 12};
            const float uv[4][2] = {{r.u0, r.v0}, {r.u0, r.v1}, {r.u1, r.v1}, {r.u1, r.v0}};
            std::array<Vector, 4> p, n;
            for (int k = 0; k < 4; ++k) {
                to_world(*patch, piece[index[k]], p[k]);
                Vector local;
                bezier_normal(*patch, uv[k][0], uv[k][1], local);
                normal_to_world(*patch, local, n[k]);
                const float len = view::length(n[k]);
                n[k] = {n[k].x / len, n[k].y / len, n[k].z / len};
            }
            points.push_back(p);
            normals.push_back(n);
        });
        ASSERT_EQ(renderer.polygons.size(), points.size());
        for (size_t q = 0; q < points.size(); ++q) {
            const render::ScanPolygon& polygon = renderer.polygons[q];
            ASSERT_EQ(polygon.count, 4);
            for (int k = 0; k < 4; ++k) {
                const render::ScanVertex& v = polygon.vertices[k];
                EXPECT_TRUE(near({v.x, v.y, v.z}, points[q][k], 0.0f)) << q << " " << k;
                EXPECT_TRUE(near({v.nx, v.ny, v.nz}, normals[q][k], 0.0f)) << q << " " << k;
            }
        }
        EXPECT_EQ(renderer.color.x, 1.0f);
    }
}

} // namespace
} // namespace sw::objects
