/*
 * Checks that GridWalk and GridStrips give grid values bit for bit equal to those stepped gets by
 * adding one float step over and over, in the orders the tests require. The GRIDS list includes
 * ranges whose steps are not exact, a single cell, a falling u range and an empty v range.
 * GridStrips is checked by logging each corner it evaluates through where. Its cells are then
 * matched against GridWalk::cells one by one, so the two walks must agree.
 */
#include "objects/grid_walk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace sw::objects {
namespace {

// Ranges whose steps are not exact in float, so that repeated addition and min + k·du part.
const SurfaceParams GRIDS[] = {
    {0.0f, 1.0f, 0.0f, 1.0f, 10, 10},
    {0.1f, 0.7f, -1.3f, 2.9f, 7, 11},
    {-3.14159f, 3.14159f, 0.25f, 0.26f, 48, 3},
    {0.0f, 1.0f, 0.0f, 1.0f, 1, 1},
    {2.0f, -1.0f, 5.0f, 5.0f, 3, 2}, // falling u, an empty v range
};

// The grid values as the drawing and the exporters have always stepped them.
std::vector<float> stepped(float min, float max, int steps)
{
    // The step is rounded once and added steps times, so rounding builds up along the line;
    // steps+1 values come back, and the last may differ from max. A falling range gives a negative
    // step, and an empty range gives a step of 0.
    const float d = (max - min) / static_cast<float>(steps);
    std::vector<float> values;
    float x = min;
    for (int k = 0; k <= steps; ++k) {
        values.push_back(x);
        x = x + d;
    }
    return values;
}

// memcmp compares the bytes, so 0.0f and -0.0f count as different and values that differ only in
// rounding are not taken as equal.
bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Visit {
    int j;
    float u, v;
    bool operator==(const Visit& o) const { return j == o.j && same_bits(u, o.u) && same_bits(v, o.v); }
};

TEST(GridWalk, CurvesVisitTheSteppedValuesInOrder)
{
    bool some_step_is_inexact = false;
    for (const SurfaceParams& p : GRIDS) {
        SCOPED_TRACE(testing::Message() << p.u_min << ".." << p.u_max << " x " << p.v_min << ".." << p.v_max);
        const std::vector<float> us = stepped(p.u_min, p.u_max, p.u_steps);
        const std::vector<float> vs = stepped(p.v_min, p.v_max, p.v_steps);
        const float du = (p.u_max - p.u_min) / static_cast<float>(p.u_steps);
        // True once any grid value from repeated addition differs from min + k·du.
        for (int k = 0; k <= p.u_steps; ++k)
            some_step_is_inexact |= !same_bits(us[k], p.u_min + static_cast<float>(k) * du);
        const GridWalk grid(p);

        std::vector<Visit> expected, visited;
        for (int i = 0; i <= p.u_steps; ++i)
            for (int j = 0; j <= p.v_steps; ++j)
                expected.push_back({j, us[i], vs[j]});
        // Expected order: for each u line, j runs from 0 to v_steps with v taking the stepped
        // values; curves_of_constant_v below swaps the roles.
        grid.curves_of_constant_u([&](int j, float u, float v) { visited.push_back({j, u, v}); });
        EXPECT_EQ(visited, expected);

        expected.clear();
        visited.clear();
        for (int i = 0; i <= p.v_steps; ++i)
            for (int j = 0; j <= p.u_steps; ++j)
                expected.push_back({j, us[j], vs[i]});
        grid.curves_of_constant_v([&](int j, float u, float v) { visited.push_back({j, u, v}); });
        EXPECT_EQ(visited, expected);
    }
    // Otherwise the test could not tell repeated addition from multiplication.
    EXPECT_TRUE(some_step_is_inexact);
}

TEST(GridWalk, CellCornersAreTheGridValuesOfTheirLines)
{
    for (const SurfaceParams& p : GRIDS) {
        SCOPED_TRACE(testing::Message() << p.u_min << ".." << p.u_max << " x " << p.v_min << ".." << p.v_max);
        const std::vector<float> us = stepped(p.u_min, p.u_max, p.u_steps);
        const std::vector<float> vs = stepped(p.v_min, p.v_max, p.v_steps);
        int next_i = 0, next_j = 0, count = 0;
        // Corners go round the cell: (u_i, v_j), (u_i, v_j+1), (u_i+1, v_j+1), (u_i+1, v_j).
        GridWalk(p).cells([&](int i, int j, const float(&corners)[4][2]) {
            // Strip by strip, v inside.
            EXPECT_EQ(i, next_i);
            EXPECT_EQ(j, next_j);
            // With v_steps = 2 the expected visits are (0,0), (0,1), (1,0), (1,1): j wraps to 0
            // after v_steps−1, and then i moves on.
            next_j = j + 1 == p.v_steps ? 0 : j + 1;
            next_i = next_j == 0 ? i + 1 : i;
            ++count;
            const float expected[4][2] = {
                {us[i], vs[j]}, {us[i], vs[j + 1]}, {us[i + 1], vs[j + 1]}, {us[i + 1], vs[j]}};
            for (int k = 0; k < 4; ++k) {
                EXPECT_TRUE(same_bits(corners[k][0], expected[k][0])) << i << "," << j << " corner " << k;
                EXPECT_TRUE(same_bits(corners[k][1], expected[k][1])) << i << "," << j << " corner " << k;
            }
        });
        // The cell count holds even for the empty v range: {2, −1, 5, 5, 3, 2} still gives 3·2 = 6
        // cells.
        EXPECT_EQ(count, p.u_steps * p.v_steps);
    }
}

// A corner that only says where it was evaluated, and a log of the evaluations.
struct Where {
    float u = 0.0f, v = 0.0f;
};
// This log is global because where is passed as a template argument and cannot capture.
std::vector<Where> evaluations;
Where where(const SceneObject&, float u, float v)
{
    evaluations.push_back({u, v});
    return {u, v};
}

TEST(GridStrips, EveryCornerIsEvaluatedOnceLineByLineAndServesTheCellsAroundIt)
{
    for (const SurfaceParams& p : GRIDS) {
        SCOPED_TRACE(testing::Message() << p.u_min << ".." << p.u_max << " x " << p.v_min << ".." << p.v_max);
        SceneObject obj;
        obj.params = p;
        evaluations.clear();
        std::vector<std::vector<Where>> cells;
        GridStrips<Where, where> strips(obj);
        ASSERT_EQ(strips.strips(), p.u_steps);
        ASSERT_EQ(strips.cells(), p.v_steps);
        for (int i = 0; i < strips.strips(); ++i) {
            // Each strip holds a left and a right column of v_steps+1 corners, and cell j takes
            // left[j], left[j+1], right[j+1], right[j].
            strips.next_strip();
            for (int j = 0; j < strips.cells(); ++j)
                cells.push_back(
                    {strips.left()[j], strips.left()[j + 1], strips.right()[j + 1], strips.right()[j]});
        }

        const std::vector<float> us = stepped(p.u_min, p.u_max, p.u_steps);
        const std::vector<float> vs = stepped(p.v_min, p.v_max, p.v_steps);
        // (u_steps+1)(v_steps+1) evaluations, in u-major order, means each corner is evaluated
        // once: a strip's right column must serve as the next strip's left.
        ASSERT_EQ(evaluations.size(), us.size() * vs.size());
        for (size_t i = 0; i < us.size(); ++i)
            for (size_t j = 0; j < vs.size(); ++j) {
                const Where& e = evaluations[i * vs.size() + j];
                EXPECT_TRUE(same_bits(e.u, us[i]) && same_bits(e.v, vs[j])) << i << "," << j;
            }

        size_t n = 0;
        GridWalk(p).cells([&](int i, int j, const float(&corners)[4][2]) {
            ASSERT_LT(n, cells.size());
            for (int k = 0; k < 4; ++k)
                EXPECT_TRUE(same_bits(cells[n][k].u, corners[k][0]) &&
                            same_bits(cells[n][k].v, corners[k][1]))
                    << i << "," << j << " corner " << k;
            ++n;
        });
        EXPECT_EQ(n, cells.size());
    }
}

} // namespace
} // namespace sw::objects
