#include "render/poly_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace sw::render {
namespace {

constexpr ScanWindow WIDE{-100, -100, 100, 100};

TEST(ScanVertex, FieldNumbersNameTheFieldsAndAStepAdvancesEach)
{
    ScanVertex v;
    for (int k = 0; k < SCAN_FIELD_COUNT; ++k)
        v.field(k) = static_cast<float>(k + 1);
    const float named[SCAN_FIELD_COUNT] = {v.sx, v.sy, v.sz, v.sw, v.x, v.y, v.z, v.nx, v.ny, v.nz};
    for (int k = 0; k < SCAN_FIELD_COUNT; ++k) {
        EXPECT_EQ(named[k], static_cast<float>(k + 1)) << k;
        EXPECT_EQ(static_cast<const ScanVertex&>(v).field(k), named[k]) << k;
    }

    ScanVertex step;
    for (int k = 0; k < SCAN_FIELD_COUNT; ++k)
        step.field(k) = static_cast<float>(100 * (k + 1));
    step_all_fields(v, step);
    for (int k = 0; k < SCAN_FIELD_COUNT; ++k)
        EXPECT_EQ(v.field(k), static_cast<float>(101 * (k + 1))) << k;
}

struct Pixel {
    int column;
    int row;
    ScanVertex value;
};

// A polygon with screen positions only; x carries 3·sx + 2·sy + 1 and nz carries 0.1·sy, so
// the interpolated values at a pixel can be checked against its centre.
ScanPolygon polygon(std::initializer_list<std::pair<float, float>> corners)
{
    ScanPolygon p;
    p.mask = (1u << FIELD_SX) | (1u << FIELD_SY) | (1u << FIELD_X) | (1u << FIELD_NZ);
    for (const auto& [sx, sy] : corners) {
        ScanVertex& v = p.vertices[p.count++];
        v.sx = sx;
        v.sy = sy;
        v.x = 3.0f * sx + 2.0f * sy + 1.0f;
        v.nz = 0.1f * sy;
    }
    return p;
}

std::vector<Pixel> scan(const ScanPolygon& p, const ScanWindow& window = WIDE)
{
    std::vector<Pixel> pixels;
    poly_scan(p, window, [&](int column, int row, const ScanVertex& v) {
        pixels.push_back({column, row, v});
    });
    return pixels;
}

using Coverage = std::map<std::pair<int, int>, int>;

void add_coverage(Coverage& coverage, const ScanPolygon& p, const ScanWindow& window = WIDE)
{
    for (const Pixel& px : scan(p, window))
        ++coverage[{px.column, px.row}];
}

Coverage coverage_of(const ScanPolygon& p, const ScanWindow& window = WIDE)
{
    Coverage coverage;
    add_coverage(coverage, p, window);
    return coverage;
}

Coverage pixels(std::initializer_list<std::pair<int, int>> list)
{
    Coverage coverage;
    for (const auto& px : list)
        coverage[px] = 1;
    return coverage;
}

TEST(PolyScan, TwoTrianglesOfASquareShareOnlyTheCentresOnTheirDiagonal)
{
    // The diagonal y = x passes through the centres of (0, 0), (1, 1), (2, 2) and (3, 3);
    // both triangles draw those, and every other pixel of the square exactly once.
    Coverage coverage;
    add_coverage(coverage, polygon({{0, 0}, {4, 0}, {4, 4}}));
    add_coverage(coverage, polygon({{0, 0}, {4, 4}, {0, 4}}));
    Coverage expected;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            expected[{column, row}] = column == row ? 2 : 1;
    EXPECT_EQ(coverage, expected);
}

TEST(PolyScan, PixelsAreDrawnWhenTheirCentreIsInsideOrOnTheBoundary)
{
    struct Case {
        const char* name;
        ScanPolygon polygon;
        Coverage expected;
    };
    const Case cases[] = {
        // Row 0 spans 0.25..3.75, rows 1 and 2 span 0.75..3.25 and 1.25..2.75, row 3
        // (1.75..2.25) holds no centre.
        {"triangle on a horizontal bottom edge", polygon({{0, 0}, {4, 0}, {2, 4}}),
         pixels({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1, 1}, {2, 1}, {1, 2}, {2, 2}})},
        // The same triangle upside down: the bottom vertex is the apex.
        {"triangle on a horizontal top edge", polygon({{2, 0}, {4, 4}, {0, 4}}),
         pixels({{1, 1}, {2, 1}, {1, 2}, {2, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}})},
        // Centres on the side edges x = 0.5 and x = 2.5 and on the top edge y = 1.5 are in.
        // The bottom edge y = 0.5 lies on a centre row too, but the row-by-row walk meets it as
        // a horizontal edge (divisor 1) whose values on that row are those of the bottom vertex,
        // so that row holds only the bottom vertex's pixel. A polygon below sharing the edge
        // draws it as its top edge, so a mesh keeps no gap there.
        {"square edges through pixel centres",
         polygon({{0.5f, 0.5f}, {2.5f, 0.5f}, {2.5f, 1.5f}, {0.5f, 1.5f}}),
         pixels({{0, 0}, {0, 1}, {1, 1}, {2, 1}})},
        {"the square below, sharing its top edge",
         polygon({{0.5f, -0.5f}, {2.5f, -0.5f}, {2.5f, 0.5f}, {0.5f, 0.5f}}),
         pixels({{0, -1}, {0, 0}, {1, 0}, {2, 0}})},
        {"sliver between pixel centres", polygon({{1.6f, 0}, {1.9f, 0}, {1.9f, 4}, {1.6f, 4}}), {}},
        {"zero height on a centre row, bottom vertex on a centre",
         polygon({{1.5f, 2.5f}, {4, 2.5f}, {0, 2.5f}}), pixels({{1, 2}})},
        {"zero height, bottom vertex off the centre", polygon({{1.7f, 2.5f}, {4, 2.5f}, {0, 2.5f}}), {}},
        {"zero height between centre rows", polygon({{1.5f, 2.3f}, {4, 2.3f}, {0, 2.3f}}), {}},
        {"negative coordinates", polygon({{-2, -2}, {0, -2}, {0, 0}, {-2, 0}}),
         pixels({{-2, -2}, {-1, -2}, {-2, -1}, {-1, -1}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(coverage_of(c.polygon), c.expected);
    }
}

TEST(PolyScan, BothWindingsAndEveryStartingVertexCoverTheSamePixels)
{
    const std::pair<float, float> corners[] = {
        {0.3f, -1.2f}, {5.1f, 0.4f}, {4.2f, 3.7f}, {1.5f, 4.1f}, {-0.8f, 1.9f}};
    const Coverage reference =
        coverage_of(polygon({corners[0], corners[1], corners[2], corners[3], corners[4]}));
    ASSERT_FALSE(reference.empty());
    for (int start = 0; start < 5; ++start) {
        ScanPolygon forward = polygon({});
        ScanPolygon backward = polygon({});
        for (int i = 0; i < 5; ++i) {
            const auto& f = corners[(start + i) % 5];
            const auto& b = corners[(start + 5 - i) % 5];
            forward.vertices[i].sx = f.first;
            forward.vertices[i].sy = f.second;
            backward.vertices[i].sx = b.first;
            backward.vertices[i].sy = b.second;
        }
        forward.count = backward.count = 5;
        EXPECT_EQ(coverage_of(forward), reference) << "start " << start;
        EXPECT_EQ(coverage_of(backward), reference) << "start " << start;
    }
}

// Triangles fanned around an inner point of random star-shaped polygons. Each triangle draws
// exactly the pixels whose centres lie inside it (those within 1e-3 of its outline may go
// either way), so the fan leaves no gap and draws twice only on the edges it shares.
TEST(PolyScan, FannedTrianglesFollowTheCoverageRuleWithoutGaps)
{
    using Point = std::pair<float, float>;
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> radius(2.0f, 9.0f);
    std::uniform_real_distribution<float> jitter(-0.5f, 0.5f);
    // Signed distance of (px, py) from the line a -> b, positive to the left.
    auto side = [](Point a, Point b, double px, double py) {
        const double ex = b.first - a.first, ey = b.second - a.second;
        return (ex * (py - a.second) - ey * (px - a.first)) / std::hypot(ex, ey);
    };
    for (int trial = 0; trial < 60; ++trial) {
        const int n = 3 + trial % 6;
        const Point hub{jitter(rng) * 7.0f, jitter(rng) * 7.0f};
        std::vector<Point> ring;
        for (int i = 0; i < n; ++i) {
            // Angular gaps stay below 180 degrees, so the triangles do not overlap.
            const double a = 6.283185307179586 * (i + 0.4 * jitter(rng)) / n;
            const float r = radius(rng);
            ring.push_back({hub.first + r * static_cast<float>(std::cos(a)),
                            hub.second + r * static_cast<float>(std::sin(a))});
        }
        std::vector<Coverage> drawn(n);
        for (int i = 0; i < n; ++i)
            add_coverage(drawn[i], polygon({hub, ring[i], ring[(i + 1) % n]}));

        for (int row = -20; row <= 20; ++row) {
            for (int column = -20; column <= 20; ++column) {
                SCOPED_TRACE(testing::Message() << "trial " << trial << " pixel " << column << "," << row);
                const double px = column + 0.5, py = row + 0.5;
                // margin[i][e]: distance inside edge e of triangle i (0: the spoke to ring[i],
                // 1: the outline, 2: the spoke to ring[i + 1]).
                std::vector<std::array<double, 3>> margin(n);
                int inside = 0;
                for (int i = 0; i < n; ++i) {
                    const Point corners[3] = {hub, ring[i], ring[(i + 1) % n]};
                    for (int e = 0; e < 3; ++e)
                        margin[i][e] = side(corners[e], corners[(e + 1) % 3], px, py);
                    const double least = std::min({margin[i][0], margin[i][1], margin[i][2]});
                    const bool is_drawn = drawn[i].count({column, row}) > 0;
                    if (least > 1e-3) {
                        ++inside;
                        EXPECT_TRUE(is_drawn) << "triangle " << i;
                    } else if (least < -1e-3) {
                        EXPECT_FALSE(is_drawn) << "triangle " << i;
                    }
                }
                EXPECT_LE(inside, 1);
                // On or next to a shared spoke, away from every other edge, one of the two
                // triangles must draw the pixel.
                for (int b = 0; b < n; ++b) {
                    const int a = (b + n - 1) % n;
                    if (std::fabs(margin[b][0]) <= 1e-3 && margin[b][1] > 1e-3 && margin[b][2] > 1e-3 &&
                        margin[a][0] > 1e-3 && margin[a][1] > 1e-3) {
                        EXPECT_TRUE(drawn[a].count({column, row}) + drawn[b].count({column, row}) > 0)
                            << "gap on spoke " << b;
                    }
                }
            }
        }
    }
}

TEST(PolyScan, ValuesAreInterpolatedAtPixelCentres)
{
    const ScanPolygon p = polygon({{-3.3f, -2.1f}, {4.7f, -1.6f}, {2.2f, 3.9f}, {-2.6f, 2.4f}});
    const std::vector<Pixel> drawn = scan(p);
    ASSERT_GT(drawn.size(), 20u);
    for (const Pixel& px : drawn) {
        const float cx = px.column + 0.5f, cy = px.row + 0.5f;
        EXPECT_NEAR(px.value.x, 3.0f * cx + 2.0f * cy + 1.0f, 1e-4f) << px.column << "," << px.row;
        EXPECT_NEAR(px.value.nz, 0.1f * cy, 1e-5f) << px.column << "," << px.row;
    }
}

TEST(PolyScan, RowsAndColumnsOutsideTheWindowAreSkipped)
{
    const ScanPolygon p = polygon({{-10, -10}, {10, -10}, {10, 10}, {-10, 10}});
    Coverage expected;
    for (int row = -2; row <= 3; ++row)
        for (int column = -4; column <= 1; ++column)
            expected[{column, row}] = 1;
    EXPECT_EQ(coverage_of(p, ScanWindow{-4, -2, 1, 3}), expected);
}

TEST(PolyScan, RowsBelowTheWindowStillAdvanceTheInterpolation)
{
    // Values that no float adds up exactly, so that starting afresh at the window's first row
    // would give different bits from stepping up to it.
    ScanPolygon p = polygon({{-6.3f, -9.7f}, {7.1f, -8.9f}, {5.3f, 9.4f}, {-4.9f, 8.3f}});
    p.vertices[0].nz = 0.37f;
    p.vertices[2].nz = -1.93f;
    const std::vector<Pixel> everything = scan(p);
    const std::vector<Pixel> upper = scan(p, ScanWindow{-100, 2, 100, 100});
    std::vector<Pixel> expected;
    for (const Pixel& px : everything)
        if (px.row >= 2)
            expected.push_back(px);
    ASSERT_EQ(upper.size(), expected.size());
    for (size_t i = 0; i < upper.size(); ++i) {
        EXPECT_EQ(upper[i].column, expected[i].column);
        EXPECT_EQ(upper[i].row, expected[i].row);
        EXPECT_EQ(std::memcmp(&upper[i].value.x, &expected[i].value.x, sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(&upper[i].value.nz, &expected[i].value.nz, sizeof(float)), 0);
    }
}

TEST(PolyScan, PolygonsItCannotDrawAreSkippedSafely)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        ScanPolygon polygon;
    };
    const Case cases[] = {
        {"no vertices", polygon({})},
        {"NaN row", polygon({{0, 0}, {4, nan}, {0, 4}})},
        {"NaN column", polygon({{0, 0}, {nan, 0}, {0, 4}})},
        {"infinite column", polygon({{0, 0}, {inf, 2}, {0, 4}})},
        {"row far below", polygon({{0, -1e30f}, {4, 0}, {0, 4}})},
        {"row far above", polygon({{0, 0}, {4, 0}, {0, 1e7f}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(scan(c.polygon).empty());
    }
}

TEST(PolyScan, FarColumnsAreClampedToTheWindow)
{
    const ScanPolygon p = polygon({{-1e30f, 0}, {1e30f, 0}, {0, 3}});
    const Coverage coverage = coverage_of(p, ScanWindow{-5, -5, 5, 5});
    EXPECT_FALSE(coverage.empty());
    for (const auto& [pixel, count] : coverage) {
        EXPECT_GE(pixel.first, -5);
        EXPECT_LE(pixel.first, 5);
        EXPECT_EQ(count, 1);
    }
}

TEST(PolyScan, TooManyVerticesPrintsAndDrawsNothing)
{
    ScanPolygon p = polygon({{0, 0}, {4, 0}, {0, 4}});
    p.count = 33;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(scan(p).empty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "poly_scan: too many vertices: 33\n");
}

} // namespace
} // namespace sw::render
