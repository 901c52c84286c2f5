// The pieces of the Bezier patch's subdivision: each piece's corners are the patch's points at
// the piece's parameters, the pieces tile the parameter square, and the shaded draw fills them
// in the same order.
#include "objects/bezier_pieces.h"

#include "draw_fixture.h"
#include "objects/bezier.h"
#include "objects/kinds.h"
#include "objects/surfaces.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sw::objects {
namespace {

std::unique_ptr<SceneObject> patch_of(int16_t u_steps, int16_t v_steps, float epsilon)
{
    auto patch = new_scene_object(OBJ_BEZIER);
    patch->extra = std::make_shared<BezierData>(BezierData{default_bezier_net(), epsilon});
    patch->params->u_steps = u_steps;
    patch->params->v_steps = v_steps;
    return patch;
}

std::vector<BezierPiece> pieces_of(const SceneObject& patch)
{
    std::vector<BezierPiece> pieces;
    for_each_bezier_piece(patch, [&](const BezierPiece& piece) { pieces.push_back(piece); });
    return pieces;
}

TEST(BezierPieces, CornersLieOnThePatchAtTheirParameters)
{
    const struct {
        int16_t u, v;
        float epsilon;
    } cases[] = {{3, 3, 0.1f}, {3, 3, 0.0f}, {0, 0, 0.1f}, {2, 0, 0.0f}, {0, 3, 0.0f}, {6, 4, 0.02f}};
    for (const auto& c : cases) {
        const auto patch = patch_of(c.u, c.v, c.epsilon);
        const std::vector<BezierPiece> pieces = pieces_of(*patch);
        ASSERT_FALSE(pieces.empty());
        double area = 0.0;
        for (const BezierPiece& piece : pieces) {
            ASSERT_LT(piece.u0, piece.u1);
            ASSERT_LT(piece.v0, piece.v1);
            EXPECT_GE(piece.u0, 0.0f);
            EXPECT_LE(piece.u1, 1.0f);
            EXPECT_GE(piece.v0, 0.0f);
            EXPECT_LE(piece.v1, 1.0f);
            area += (static_cast<double>(piece.u1) - piece.u0) * (static_cast<double>(piece.v1) - piece.v0);
            const auto corners = piece.corners();
            const auto parameters = piece.corner_parameters();
            for (int k = 0; k < 4; ++k) {
                Vector on_patch;
                bezier_point(*patch, parameters[k].u, parameters[k].v, on_patch);
                EXPECT_NEAR(corners[k].x, on_patch.x, 1e-5) << c.u << "x" << c.v << " corner " << k;
                EXPECT_NEAR(corners[k].y, on_patch.y, 1e-5) << c.u << "x" << c.v << " corner " << k;
                EXPECT_NEAR(corners[k].z, on_patch.z, 1e-5) << c.u << "x" << c.v << " corner " << k;
            }
        }
        // Pieces of dyadic sizes: their areas add up exactly when they tile the square.
        EXPECT_EQ(area, 1.0) << c.u << "x" << c.v;
    }
}

TEST(BezierPieces, TheShadedDrawFillsThePiecesInOrder)
{
    const auto patch = patch_of(4, 3, 0.05f);
    patch->location = {1, 2, 3};
    patch->scale = {2, 1, 0.5f};
    test::DrawFixture f;
    test::CountingRenderer renderer;
    DrawContext ctx = f.context();
    ctx.rendering = true;
    ctx.renderer = &renderer;
    patch->ops->draw(*patch, Color{}, ctx);
    const std::vector<BezierPiece> pieces = pieces_of(*patch);
    ASSERT_EQ(renderer.polygons.size(), pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        const auto corners = pieces[i].corners();
        for (int k = 0; k < 4; ++k) {
            Vector world;
            to_world(*patch, corners[k], world);
            EXPECT_EQ(renderer.polygons[i].vertices[k].x, world.x) << "piece " << i;
            EXPECT_EQ(renderer.polygons[i].vertices[k].z, world.z) << "piece " << i;
        }
    }
}

TEST(BezierPieces, NoParameterBlockNoPieces)
{
    auto patch = patch_of(3, 3, 0.1f);
    patch->params.reset();
    EXPECT_TRUE(pieces_of(*patch).empty());
}

} // namespace
} // namespace sw::objects
