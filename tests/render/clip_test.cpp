#include "render/clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace sw::render {
namespace {

constexpr ClipBox BOX{-4.0f, 4.0f, -3.0f, 3.0f, -9.0f, 100.0f};

struct Corner {
    float sx, sy;
    float sw = 1.0f;
};

// A polygon whose world x and y are linear functions of its screen position, so that any
// vertex made by a cut can be checked against its screen position.
ScanPolygon make_polygon(std::initializer_list<Corner> corners, uint16_t mask = MASK_ALL_FIELDS)
{
    ScanPolygon p;
    p.mask = mask;
    for (const Corner& c : corners) {
        ScanVertex& v = p.vertices[p.count++];
        v.sx = c.sx * c.sw;
        v.sy = c.sy * c.sw;
        v.sz = 5.0f * c.sw;
        v.sw = c.sw;
        v.x = 2.0f * c.sx + 1.0f;
        v.y = -3.0f * c.sy;
        v.z = 7.0f;
        v.nz = 1.0f;
    }
    return p;
}

bool inside_box(const ScanVertex& v, float slack = 1e-4f)
{
    return v.sx >= (BOX.x0 - slack) * v.sw && v.sx <= (BOX.x1 + slack) * v.sw &&
           v.sy >= (BOX.y0 - slack) * v.sw && v.sy <= (BOX.y1 + slack) * v.sw &&
           v.sz >= (BOX.z0 - slack) * v.sw && v.sz <= (BOX.z1 + slack) * v.sw;
}

void expect_interpolated(const ScanPolygon& p)
{
    for (int i = 0; i < p.count; ++i) {
        const ScanVertex& v = p.vertices[i];
        EXPECT_NEAR(v.x, 2.0f * v.sx / v.sw + 1.0f, 1e-4f) << "vertex " << i;
        EXPECT_NEAR(v.y, -3.0f * v.sy / v.sw, 1e-4f) << "vertex " << i;
        EXPECT_FLOAT_EQ(v.z, 7.0f);
        EXPECT_FLOAT_EQ(v.nz, 1.0f);
    }
}

TEST(Clip, PolygonInsideIsLeftBitForBit)
{
    // The second corner is inside only because its w is 2.
    ScanPolygon p = make_polygon({{-1, -1}, {3.5f, -1, 2.0f}, {1, 2}, {-1, 1}});
    p.vertices[0].nx = std::nanf(""); // an unmasked field must survive too
    p.mask = MASK_ALL_FIELDS & ~(1u << FIELD_NX);
    ScanPolygon before = p;
    EXPECT_EQ(clip_polygon(p, BOX), CLIP_IN);
    EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
}

TEST(Clip, PolygonBeyondOnePlaneIsDroppedUncut)
{
    ScanPolygon p = make_polygon({{5, -1}, {6, 4}, {4.5f, 5}});
    ScanPolygon before = p;
    EXPECT_EQ(clip_polygon(p, BOX), CLIP_OUT);
    EXPECT_EQ(p.count, 0);
    EXPECT_EQ(std::memcmp(p.vertices, before.vertices, sizeof p.vertices), 0);
}

TEST(Clip, CutsKeepConvexShapesInsideWithInterpolatedFields)
{
    struct Case {
        const char* name;
        ScanPolygon polygon;
        int count;
    };
    const Case cases[] = {
        {"one corner beyond x1", make_polygon({{0, 0}, {5, 0}, {3, 2}, {0, 2}}), 5},
        {"two corners beyond x1", make_polygon({{0, 0}, {5, 0}, {5, 2}, {0, 2}}), 4},
        {"corner beyond x0 and y1 at once", make_polygon({{-5, 2}, {0, 2}, {0, 4}, {-3, 5}}), 4},
        {"diamond cut on all four sides", make_polygon({{0, -4}, {5, 0}, {0, 4}, {-5, 0}}), 8},
        {"square around the whole box", make_polygon({{-10, -10}, {10, -10}, {10, 10}, {-10, 10}}), 4},
        {"homogeneous corners with w 2", make_polygon({{0, 0, 2}, {5, 0, 2}, {3, 2, 2}, {0, 2, 2}}), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanPolygon p = c.polygon;
        EXPECT_EQ(clip_polygon(p, BOX), CLIP_PARTIAL);
        ASSERT_EQ(p.count, c.count);
        EXPECT_EQ(p.mask, MASK_ALL_FIELDS);
        for (int i = 0; i < p.count; ++i)
            EXPECT_TRUE(inside_box(p.vertices[i])) << "vertex " << i;
        expect_interpolated(p);
    }
}

TEST(Clip, OneCornerBeyondX1GivesTheTwoCutPointsInOrder)
{
    ScanPolygon p = make_polygon({{0, 0}, {6, 0}, {6, 2}, {0, 2}});
    p.vertices[2].sx = 2.0f; // (2, 2): only (6, 0) is outside
    p.vertices[2].x = 5.0f;
    ASSERT_EQ(clip_polygon(p, BOX), CLIP_PARTIAL);
    ASSERT_EQ(p.count, 5);
    const float expected[5][2] = {{0, 0}, {4, 0}, {4, 1}, {2, 2}, {0, 2}};
    // The walk starts with the edge from the last vertex to the first, so the polygon keeps
    // its winding and starts at the same corner.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(p.vertices[i].sx, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(p.vertices[i].sy, expected[i][1]) << i;
    }
}

TEST(Clip, ZPlanesCutToo)
{
    ScanPolygon p = make_polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    p.vertices[0].sz = -20.0f;
    p.vertices[2].sz = 200.0f;
    ASSERT_EQ(clip_polygon(p, BOX), CLIP_PARTIAL);
    for (int i = 0; i < p.count; ++i)
        EXPECT_TRUE(inside_box(p.vertices[i])) << "vertex " << i;
}

// The renderer's box: no z plane below, the near plane in w instead (W >= 0.01, just in front
// of the eye). World positions here are linear in the homogeneous coordinates, as a projection
// makes them.
constexpr ClipBox NEAR_BOX{-4.0f, 4.0f, -3.0f, 3.0f, -std::numeric_limits<float>::infinity(), 100.0f, 0.01f};

ScanPolygon homogeneous_quad(const float w[4])
{
    ScanPolygon p;
    p.mask = MASK_ALL_FIELDS;
    p.count = 4;
    const float xy[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        ScanVertex& v = p.vertices[i];
        v.sw = w[i];
        v.sx = xy[i][0] * w[i];
        v.sy = xy[i][1] * w[i];
        v.sz = -50.0f * w[i];        // far below the old z plane of -9 w
        v.z = 10.0f * (w[i] - 1.0f); // world z, with the eye at z = -10
        v.nz = 1.0f;
    }
    return p;
}

TEST(Clip, NearPlaneInWCutsWhatReachesBehindTheEye)
{
    struct Case {
        const char* name;
        float w[4];
        ClipResult result;
        int count;
    };
    const Case cases[] = {
        {"in front, however near", {0.02f, 0.5f, 3.0f, 0.011f}, CLIP_IN, 4},
        // The cut points lie just in front of the eye, so far off to the side: x and y cut too.
        {"one corner behind the eye", {-1.0f, 1.0f, 1.0f, 1.0f}, CLIP_PARTIAL, 6},
        {"two corners behind the eye", {-1.0f, -0.5f, 2.0f, 1.0f}, CLIP_PARTIAL, 4},
        {"wholly behind", {-1.0f, -0.5f, 0.0f, 0.005f}, CLIP_OUT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanPolygon p = homogeneous_quad(c.w);
        const ScanPolygon before = p;
        ASSERT_EQ(clip_polygon(p, NEAR_BOX), c.result);
        ASSERT_EQ(p.count, c.count);
        if (c.result == CLIP_IN) {
            EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
        }
        for (int i = 0; i < p.count; ++i) {
            const ScanVertex& v = p.vertices[i];
            EXPECT_GE(v.sw, 0.01f - 1e-6f) << i;
            EXPECT_NEAR(v.z, 10.0f * (v.sw - 1.0f), 1e-4f) << i; // fields carried along the cut
            EXPECT_LE(std::fabs(v.sx), 4.0001f * v.sw) << i;
            EXPECT_LE(std::fabs(v.sy), 3.0001f * v.sw) << i;
        }
    }
}

TEST(Clip, HalfspaceKeepsTheInnerSide)
{
    ScanPolygon source = make_polygon({{0, 0}, {6, 0}, {6, 2}, {0, 2}});
    ScanPolygon lower;
    // sx >= 2: sign -1, k = -2.
    ASSERT_TRUE(clip_to_halfspace(source, lower, FIELD_SX, -1, -2.0f));
    ASSERT_EQ(lower.count, 4);
    for (int i = 0; i < lower.count; ++i)
        EXPECT_GE(lower.vertices[i].sx, 2.0f);
    expect_interpolated(lower);
}

ScanPolygon regular_polygon(int corners, float radius, float center_x)
{
    ScanPolygon p;
    p.mask = MASK_ALL_FIELDS;
    p.count = static_cast<int16_t>(corners);
    for (int i = 0; i < corners; ++i) {
        const double a = 6.283185307179586 * i / corners;
        p.vertices[i].sx = center_x + radius * static_cast<float>(std::cos(a));
        p.vertices[i].sy = radius * static_cast<float>(std::sin(a));
        p.vertices[i].sz = 1.0f;
    }
    return p;
}

TEST(Clip, ResultsThatWouldNotFitAreDroppedWithAMessage)
{
    // Cutting one corner off a 32-gon needs 33 vertices: only the corner at x = 4.02 is
    // beyond x1.
    ScanPolygon p = regular_polygon(SCAN_MAX_VERTICES, 2.0f, 2.02f);
    testing::internal::CaptureStderr();
    EXPECT_EQ(clip_polygon(p, BOX), CLIP_OUT);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "clip_polygon: too many vertices: 33\n");
    EXPECT_EQ(p.count, 0);

    ScanPolygon thirty = regular_polygon(30, 2.0f, 2.02f);
    EXPECT_EQ(clip_polygon(thirty, BOX), CLIP_PARTIAL);
    EXPECT_EQ(thirty.count, 31);

    ScanPolygon too_big = regular_polygon(SCAN_MAX_VERTICES, 1.0f, 0.0f);
    too_big.count = 40;
    testing::internal::CaptureStderr();
    EXPECT_EQ(clip_polygon(too_big, BOX), CLIP_OUT);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "clip_polygon: too many vertices: 40\n");
    EXPECT_EQ(too_big.count, 0);
}

TEST(Clip, HalfspaceStopsAtTheVertexLimit)
{
    ScanPolygon source = regular_polygon(SCAN_MAX_VERTICES, 2.0f, 2.02f);
    ScanPolygon out;
    EXPECT_FALSE(clip_to_halfspace(source, out, FIELD_SX, +1, 4.0f));
    EXPECT_EQ(out.count, SCAN_MAX_VERTICES);
}

} // namespace
} // namespace sw::render
