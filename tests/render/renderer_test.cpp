#include "render/renderer.h"

#include "platform/palette.h"
#include "render/clip.h"
#include "render/poly_scan.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <random>
#include <vector>

namespace sw::render {
namespace {

using view::Vector;

constexpr Vector RED{1, 0, 0};
constexpr Vector BLUE{0, 0, 1};
constexpr Vector WHITE{1, 1, 1};

// An 8 by 6 view whose projection is the identity: world x and y are screen-centred pixels
// and w is 1. Screen column = x + 4 at pixel centres x + 0.5; screen row = 3 - y.
class RendererTest : public testing::Test {
protected:
    RendererTest() : screen(8, 6), renderer(screen, view)
    {
        view.view_width = 8;
        view.view_height = 6;
        view::matrix_identity(identity);
        renderer.setup_render_window();
        EXPECT_TRUE(allocate_band_buffers(renderer.bands(), 8, 6));
        select_band(renderer.bands(), 0);
        clear_band(renderer.bands());
        renderer.start_render({0, 0, 10}, {});
    }

    // A rectangle in the plane z, facing +z.
    void draw_rect(float x0, float y0, float x1, float y1, float z, const Vector& color)
    {
        ScanPolygon p;
        p.count = 4;
        const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (int i = 0; i < 4; ++i) {
            ScanVertex& v = p.vertices[i];
            v.x = corners[i][0];
            v.y = corners[i][1];
            v.z = z;
            v.nz = 1.0f;
        }
        renderer.begin_surface(color);
        renderer.render_polygon(p, identity);
    }

    std::vector<uint8_t> band_bytes()
    {
        const std::span<const uint8_t> rows = band_pixel_rows(renderer.bands());
        return {rows.begin(), rows.end()};
    }
    // Blue, green, red of screen pixel (column, row).
    std::vector<uint8_t> bgr(int column, int row)
    {
        const std::vector<uint8_t> out = band_bytes();
        const size_t at = (static_cast<size_t>(row) * 8 + column) * 3;
        return {out[at], out[at + 1], out[at + 2]};
    }

    ScanVertex vertex_at(const Vector& p, const Vector& n)
    {
        ScanVertex v;
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
        v.nx = n.x;
        v.ny = n.y;
        v.nz = n.z;
        return v;
    }

    platform::Screen screen;
    view::ViewState view;
    Renderer renderer;
    view::Matrix identity{};
};

TEST_F(RendererTest, RenderWindowAndClipBoxFollowTheView)
{
    const ClipBox& box = renderer.render_clip_box();
    EXPECT_EQ(box.x0, -4.0f);
    EXPECT_EQ(box.x1, 4.0f);
    EXPECT_EQ(box.y0, -3.0f);
    EXPECT_EQ(box.y1, 3.0f);
    // The near plane is the wireframe's, in w, in place of screen z of -9 w.
    EXPECT_TRUE(std::isinf(box.z0) && box.z0 < 0.0f);
    EXPECT_EQ(box.w0, 0.01f);
    EXPECT_EQ(box.z1, 32678.0f);
    const ScanWindow& window = renderer.render_window();
    EXPECT_EQ(window.x0, -4);
    EXPECT_EQ(window.x1, 4);
    EXPECT_EQ(window.y0, -3);
    EXPECT_EQ(window.y1, 3);

    view.view_width = 641;
    view.view_height = 401;
    renderer.setup_render_window();
    EXPECT_EQ(renderer.render_clip_box().x0, -320.5f);
    EXPECT_EQ(renderer.render_window().x0, -320);
    EXPECT_EQ(renderer.render_window().y1, 200);
}

TEST_F(RendererTest, FullyLitWhiteStoresWhiteBytesAndTheWhitePaletteIndex)
{
    const Vector light{0, 0, 10};
    renderer.start_render({0, 0, 10}, std::span<const Vector>(&light, 1));
    // Small enough that eye and light stay within a few degrees of the normal everywhere.
    draw_rect(-0.9f, -0.9f, 0.9f, 0.9f, 0, WHITE);
    // Pixel centre (-0.5, 0.5) is scan column -1, row 0: screen (3, 3).
    EXPECT_EQ(bgr(3, 3), (std::vector<uint8_t>{255, 255, 255}));
    EXPECT_EQ(screen.get_pixel(3, 3), 255);
    EXPECT_EQ(renderer.depth_read(3, 3), static_cast<uint16_t>(10.0f * std::sqrt(100.5f)));
}

// A surface seen from the side its normals point away from (the inner wall of an open surface)
// is lit as a ray tracer lights it: as the same surface with its normals turned toward the eye.
TEST_F(RendererTest, SurfaceFacingAwayIsLitOnTheSideTheEyeSees)
{
    const Vector lights[2] = {{3, 2, 10}, {-5, 0, 4}};
    // Normals (0.1 x, 0, 1) toward the eye, or the same turned round, away from it.
    auto render_facing = [&](float side) {
        renderer.start_render({0, 0, 10}, lights);
        clear_band(renderer.bands());
        ScanPolygon p;
        p.count = 4;
        const float corners[4][2] = {{-4, -3}, {4, -3}, {4, 3}, {-4, 3}};
        for (int i = 0; i < 4; ++i)
            p.vertices[i] =
                vertex_at({corners[i][0], corners[i][1], 0}, {side * 0.1f * corners[i][0], 0, side});
        renderer.begin_surface({0.5f, 0.8f, 0.3f});
        renderer.render_polygon(p, identity);
        return band_bytes();
    };
    const std::vector<uint8_t> toward = render_facing(1.0f);
    const std::vector<uint8_t> away = render_facing(-1.0f);
    EXPECT_EQ(away, toward);
    int drawn = 0, lit = 0;
    for (size_t i = 0; i < away.size(); i += 3) {
        drawn += away[i] + away[i + 1] + away[i + 2] > 0;
        lit += away[i + 1] > 255.0f * 0.2f * 0.8f + 1; // more than the ambient green
    }
    EXPECT_GT(drawn, 30);
    EXPECT_EQ(lit, drawn);
}

TEST_F(RendererTest, CoverageMapsScanRowsToScreenRowsFromTheTop)
{
    // The whole view: scan rows -3..2 are covered (row 3's centres lie above the top edge),
    // screen row = 3 - scan row, and scan row -3 lands on the one-past-the-edge row 6.
    draw_rect(-4, -3, 4, 3, 0, RED);
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 8; ++column) {
            const bool covered = row >= 1;
            EXPECT_EQ(screen.get_pixel(column, row), covered ? platform::color_index(0.2f, 0, 0) : 0)
                << column << "," << row;
            EXPECT_EQ(renderer.depth_read(column, row) != DEPTH_CLEAR, covered) << column << "," << row;
        }
    }
}

TEST_F(RendererTest, NearerSurfaceWinsInEitherOrder)
{
    const std::vector<uint8_t> red_bytes{0, 0, 51};
    const std::vector<uint8_t> blue_bytes{51, 0, 0};
    for (bool near_first : {true, false}) {
        SCOPED_TRACE(near_first ? "near first" : "far first");
        clear_band(renderer.bands());
        if (near_first) {
            draw_rect(-3, -2, 1, 2, 2, RED);
            draw_rect(-1, -2, 3, 2, 1, BLUE);
        } else {
            draw_rect(-1, -2, 3, 2, 1, BLUE);
            draw_rect(-3, -2, 1, 2, 2, RED);
        }
        // Screen column 3 (centre x = -0.5) is in both; columns 1 and 6 in one each.
        EXPECT_EQ(bgr(3, 2), red_bytes);
        EXPECT_EQ(bgr(1, 2), red_bytes);
        EXPECT_EQ(bgr(6, 2), blue_bytes);
        EXPECT_EQ(screen.get_pixel(3, 2), platform::color_index(0.2f, 0, 0));
    }
}

TEST_F(RendererTest, EqualDepthKeepsTheFirstSurface)
{
    draw_rect(-3, -2, 3, 2, 0, BLUE);
    draw_rect(-3, -2, 3, 2, 0, RED);
    EXPECT_EQ(bgr(3, 2), (std::vector<uint8_t>{51, 0, 0}));
    EXPECT_EQ(screen.get_pixel(3, 2), platform::color_index(0, 0, 0.2f));
}

TEST_F(RendererTest, DepthIsTenTimesTheDistanceAndFarPointsStayDrawable)
{
    struct Case {
        float distance;
        uint16_t depth;
    };
    for (const Case& c : {Case{12.34f, 123}, Case{6553.4f, 65534}, Case{6553.5f, FAR_DEPTH},
                          Case{7000.0f, FAR_DEPTH}, Case{1e30f, FAR_DEPTH}}) {
        SCOPED_TRACE(c.distance);
        clear_band(renderer.bands());
        renderer.start_render({0, 0, 0}, {});
        renderer.begin_surface(RED);
        renderer.render_pixel(0, 0, vertex_at({0, 0, -c.distance}, {0, 0, 1}));
        EXPECT_EQ(renderer.depth_read(4, 3), c.depth);
        EXPECT_EQ(bgr(4, 3), (std::vector<uint8_t>{0, 0, 51}));
    }
}

TEST_F(RendererTest, FarSurfacesCompeteInDrawingOrder)
{
    renderer.start_render({0, 0, 8000}, {});
    draw_rect(-3, -2, 3, 2, 0, BLUE);
    draw_rect(-3, -2, 3, 2, 500, RED);
    EXPECT_EQ(renderer.depth_read(3, 2), FAR_DEPTH);
    EXPECT_EQ(bgr(3, 2), (std::vector<uint8_t>{51, 0, 0}));
}

TEST_F(RendererTest, OneColumnAndRowPastTheEdgeAreIgnored)
{
    test::MessageCapture messages;
    renderer.begin_surface(RED);
    renderer.render_pixel(4, 0, vertex_at({0, 0, 0}, {0, 0, 1}));  // column 8
    renderer.render_pixel(0, -3, vertex_at({0, 0, 0}, {0, 0, 1})); // row 6
    EXPECT_EQ(band_bytes(), std::vector<uint8_t>(8 * 6 * 3, 0));
    EXPECT_EQ(messages.text(), "");
}

TEST_F(RendererTest, BadCoordinatesAreSkippedWithOneMessagePerRender)
{
    test::MessageCapture messages;
    renderer.begin_surface(RED);
    renderer.render_pixel(-5, 0, vertex_at({0, 0, 0}, {0, 0, 1}));
    renderer.render_pixel(0, 9, vertex_at({0, 0, 0}, {0, 0, 1}));
    EXPECT_EQ(messages.text(), "Bad coordinate (-1, 3)\n");
    EXPECT_EQ(band_bytes(), std::vector<uint8_t>(8 * 6 * 3, 0));
    renderer.start_render({0, 0, 10}, {});
    renderer.render_pixel(0, 9, vertex_at({0, 0, 0}, {0, 0, 1}));
    EXPECT_EQ(messages.text(), "Bad coordinate (-1, 3)\nBad coordinate (4, -6)\n");
}

TEST_F(RendererTest, VanishingNormalSkipsThePixelWithOneMessagePerRender)
{
    test::MessageCapture messages;
    renderer.begin_surface(RED);
    renderer.render_pixel(0, 0, vertex_at({0, 0, 0}, {0.001f, 0.002f, 0}));
    renderer.render_pixel(1, 0, vertex_at({0, 0, 0}, {0, 0, 0}));
    EXPECT_EQ(messages.text(), "Bad normal on triangle: <0.001000, 0.002000, 0.000000> -> 0.000005\n");
    EXPECT_EQ(renderer.depth_read(4, 3), DEPTH_CLEAR);
    EXPECT_EQ(screen.get_pixel(4, 3), 0);
    // A short but usable normal is normalised.
    renderer.render_pixel(2, 0, vertex_at({0, 0, 0}, {0, 0, 0.01f}));
    EXPECT_NE(renderer.depth_read(6, 3), DEPTH_CLEAR);

    renderer.start_render({0, 0, 10}, {});
    renderer.render_pixel(0, 0, vertex_at({0, 0, 0}, {0, 0, 0}));
    EXPECT_EQ(messages.text(), "Bad normal on triangle: <0.001000, 0.002000, 0.000000> -> 0.000005\n"
                               "Bad normal on triangle: <0.000000, 0.000000, 0.000000> -> 0.000000\n");
}

TEST_F(RendererTest, LightOnTheSurfaceIsLeftOutWithOneMessagePerRender)
{
    test::MessageCapture messages;
    const Vector lights[2] = {{0.5f, 0.5f, 0}, {0, 0, 10}};
    renderer.start_render({0, 0, 10}, lights);
    draw_rect(-3, -2, 3, 2, 0, RED);
    EXPECT_EQ(messages.text(), "Bad vector: <0.000000, 0.000000, 0.000000> -> 0.000000 in VecNormalize\n"
                               "x^2 = 0.000000, y^2 = 0.000000, z^2 = 0.000000\n");
    // Every pixel is still lit by the other light; the one on the light (4, 3) too.
    EXPECT_EQ(bgr(4, 3)[2], 255);
    EXPECT_EQ(bgr(1, 2)[2], 255);
}

TEST_F(RendererTest, NegativeColoursGiveZeroBytes)
{
    draw_rect(-3, -2, 3, 2, 0, Vector{-1.0f, 0.5f, 2.0f});
    EXPECT_EQ(bgr(3, 2), (std::vector<uint8_t>{102, 25, 0}));
    EXPECT_EQ(screen.get_pixel(3, 2), platform::color_index(0.0f, 0.1f, 0.4f));
}

TEST_F(RendererTest, PolygonsCutAtTheScreenEdgeKeepTheirWorldPositions)
{
    // A slanted plane z = x crossing the left edge: the cut vertices must carry world x and z
    // of the edge, so the depth at screen column 0 is that of world point (-3.5, y, -3.5).
    ScanPolygon p;
    p.count = 4;
    const float corners[4][2] = {{-9, -2}, {2, -2}, {2, 2}, {-9, 2}};
    for (int i = 0; i < 4; ++i) {
        p.vertices[i].x = corners[i][0];
        p.vertices[i].y = corners[i][1];
        p.vertices[i].z = corners[i][0];
        p.vertices[i].nx = -0.7071068f;
        p.vertices[i].nz = 0.7071068f;
    }
    // z must not reach the near plane at -9: move every point 20 units back in screen z only.
    view::Matrix m = identity;
    m.m[3][2] = 20.0f;
    renderer.start_render({0, 0, 30}, {});
    renderer.begin_surface(RED);
    renderer.render_polygon(p, m);
    for (int column = 0; column < 6; ++column) {
        const float x = column - 4 + 0.5f;
        const float dz = 30.0f - x;
        const float distance = std::sqrt(x * x + 0.25f + dz * dz);
        EXPECT_NEAR(renderer.depth_read(column, 3), 10.0f * distance, 1.0f) << column;
    }
}

TEST_F(RendererTest, PolygonsOutsideTheViewOrWithTooManyVerticesDrawNothing)
{
    draw_rect(10, 10, 12, 12, 0, RED);
    // Behind the near plane: with w = 1 + z / 10 the eye is at z = -10, and the rectangle lies
    // behind it, where w is below 0.01.
    view::Matrix perspective = identity;
    perspective.m[2][3] = 0.1f;
    ScanPolygon behind;
    behind.count = 4;
    const float corners[4][2] = {{-3, -2}, {3, -2}, {3, 2}, {-3, 2}};
    for (int i = 0; i < 4; ++i)
        behind.vertices[i] = vertex_at({corners[i][0], corners[i][1], -9.95f}, {0, 0, 1});
    renderer.begin_surface(RED);
    renderer.render_polygon(behind, perspective);
    ScanPolygon p;
    p.count = 40;
    testing::internal::CaptureStderr();
    renderer.render_polygon(p, identity);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "poly_scan: too many vertices: 40\n");
    EXPECT_EQ(band_bytes(), std::vector<uint8_t>(8 * 6 * 3, 0));
}

// With 640 by 480 in three block pairs a band holds 51 rows; a polygon over the whole view
// reaches the screen and the buffers only in the band's rows.
TEST(RendererBands, DrawingStaysInsideTheCurrentBand)
{
    platform::Screen screen(640, 480);
    view::ViewState view;
    view.view_width = 640;
    view.view_height = 480;
    view::Matrix identity;
    view::matrix_identity(identity);
    Renderer renderer(screen, view);
    renderer.setup_render_window();
    renderer.start_render({0, 0, 10}, {});
    ASSERT_TRUE(allocate_band_buffers(renderer.bands(), 640, 480, 3));
    select_band(renderer.bands(), 1);
    clear_band(renderer.bands());

    ScanPolygon p;
    p.count = 4;
    const float corners[4][2] = {{-320, -240}, {320, -240}, {320, 240}, {-320, 240}};
    for (int i = 0; i < 4; ++i) {
        p.vertices[i].x = corners[i][0];
        p.vertices[i].y = corners[i][1];
        p.vertices[i].nz = 1.0f;
    }
    renderer.begin_surface(WHITE);
    renderer.render_polygon(p, identity);
    for (int row = 0; row < 480; ++row) {
        const bool in_band = row >= 51 && row <= 101;
        EXPECT_EQ(screen.get_pixel(100, row) != 0, in_band) << row;
        // Outside the band depth_read gives 0; inside it every pixel was drawn.
        const uint16_t depth = renderer.depth_read(100, row);
        EXPECT_EQ(depth != 0 && depth != DEPTH_CLEAR, in_band) << row;
    }

    // A polygon wholly above the band is passed over.
    select_band(renderer.bands(), 0);
    clear_band(renderer.bands());
    ScanPolygon high;
    high.count = 3;
    const float tri[3][2] = {{-10, 200}, {10, 200}, {0, 230}};
    for (int i = 0; i < 3; ++i) {
        high.vertices[i].x = tri[i][0];
        high.vertices[i].y = tri[i][1];
        high.vertices[i].nz = 1.0f;
    }
    select_band(renderer.bands(), 2);
    clear_band(renderer.bands());
    renderer.render_polygon(high, identity);
    for (int row = 102; row <= 152; ++row)
        EXPECT_EQ(renderer.depth_read(320, row), DEPTH_CLEAR) << row;
    select_band(renderer.bands(), 0);
    clear_band(renderer.bands());
    renderer.render_polygon(high, identity);
    EXPECT_NE(renderer.depth_read(320, 30), DEPTH_CLEAR);
}

} // namespace
} // namespace sw::render

namespace sw::render {
namespace {

// The plain algorithm, one pixel at a time and straight into whole-screen arrays, for
// comparison with the renderer.
struct ReferenceRender {
    int width, height;
    view::Vector eye;
    std::vector<view::Vector> lights;
    std::vector<uint16_t> depth;
    std::vector<uint8_t> rgb;
    std::vector<uint8_t> screen;

    ReferenceRender(int w, int h, view::Vector e, std::vector<view::Vector> l)
        : width(w), height(h), eye(e), lights(std::move(l)), depth(w * h, DEPTH_CLEAR), rgb(3 * w * h, 0),
          screen(w * h, 0)
    {}

    void draw(ScanPolygon p, const view::Matrix& m, const view::Vector& color)
    {
        for (int i = 0; i < p.count; ++i) {
            ScanVertex& v = p.vertices[i];
            view::transform_homogeneous(v.x, v.y, v.z, 1.0f, m, v.sx, v.sy, v.sz, v.sw);
        }
        p.mask = MASK_ALL_FIELDS;
        const ClipBox box{-width / 2.0f,
                          width / 2.0f,
                          -height / 2.0f,
                          height / 2.0f,
                          -std::numeric_limits<float>::infinity(),
                          32678.0f,
                          0.01f};
        if (clip_polygon(p, box) == CLIP_OUT)
            return;
        for (int i = 0; i < p.count; ++i) {
            ScanVertex& v = p.vertices[i];
            v.sx /= v.sw;
            v.sy /= v.sw;
            v.sz /= v.sw;
        }
        p.mask &= ~(1u << FIELD_SW);
        const ScanWindow window{static_cast<int16_t>(-width / 2),
                                static_cast<int16_t>(height / 2 - (height - 1)),
                                static_cast<int16_t>(width / 2), static_cast<int16_t>(height / 2)};
        const Lighting lighting{eye, lights, color};
        poly_scan(p, window, [&](int column, int row, const ScanVertex& v) {
            const int col = column + width / 2;
            const int r = height / 2 - row;
            if (col == width || r == height)
                return;
            const view::Vector point{v.x, v.y, v.z};
            const float distance = std::sqrt(view::dot(eye - point, eye - point));
            const float scaled = 10.0f * distance;
            const uint16_t d = scaled < 65535.0f ? static_cast<uint16_t>(scaled) : FAR_DEPTH;
            if (!(depth[r * width + col] > d))
                return;
            view::Vector n{v.nx, v.ny, v.nz};
            const float s = view::dot(n, n);
            if (!(std::fabs(static_cast<double>(s)) >= view::MIN_SQUARED_LENGTH))
                return;
            const float l = std::sqrt(s);
            n = {n.x / l, n.y / l, n.z / l};
            view::Vector c;
            shade_point(lighting, point, n, c);
            auto limit = [](float x) { return x > 1.0f ? 1.0f : (x < 0.0f ? 0.0f : x); };
            c = {limit(c.x), limit(c.y), limit(c.z)};
            screen[r * width + col] =
                static_cast<uint8_t>(std::clamp<int>(platform::color_index(c.x, c.y, c.z), 0, 255));
            depth[r * width + col] = d;
            rgb[3 * (r * width + col) + 0] = static_cast<uint8_t>(255.0f * c.x);
            rgb[3 * (r * width + col) + 1] = static_cast<uint8_t>(255.0f * c.y);
            rgb[3 * (r * width + col) + 2] = static_cast<uint8_t>(255.0f * c.z);
        });
    }
};

// Screens narrow and wide: spans of up to 64 pixels, and spans the renderer takes in several
// groups.
class RendererReference : public testing::TestWithParam<std::pair<int, int>> {};
INSTANTIATE_TEST_SUITE_P(Sizes, RendererReference,
                         testing::Values(std::pair{64, 48}, std::pair{301, 37}, std::pair{640, 20}));

TEST_P(RendererReference, RandomScenesComeOutAsThePlainAlgorithmDrawsThem)
{
    const int W = GetParam().first, H = GetParam().second;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    // Perspective: 40 pixels per unit at z = 0, w = 1 + z / 10.
    view::Matrix m{};
    m.m[0][0] = 40.0f;
    m.m[1][1] = 40.0f;
    m.m[2][2] = 1.0f;
    m.m[2][3] = 0.1f;
    m.m[3][3] = 1.0f;
    int bad_normals = 0;
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        test::MessageCapture messages;
        const view::Vector eye{0.0f, 0.0f, -10.0f};
        const std::vector<view::Vector> lights{{3.0f * spread(rng), 3.0f, -4.0f},
                                               {-2.0f, spread(rng), -6.0f}};
        platform::Screen screen(W, H);
        view::ViewState view;
        view.view_width = W;
        view.view_height = H;
        Renderer renderer(screen, view);
        renderer.setup_render_window();
        renderer.start_render(eye, lights);
        ASSERT_TRUE(allocate_band_buffers(renderer.bands(), W, H));
        select_band(renderer.bands(), 0);
        clear_band(renderer.bands());
        ReferenceRender reference(W, H, eye, lights);

        ScanPolygon last;
        for (int q = 0; q < 30; ++q) {
            const view::Vector color{0.5f + 0.5f * spread(rng), 0.5f + 0.5f * spread(rng),
                                     0.5f + 0.5f * spread(rng)};
            if (q % 10 == 5) {
                // The last polygon again in another colour: every depth ties, the first stays.
                reference.draw(last, m, color);
                renderer.begin_surface(color);
                ScanPolygon again = last;
                renderer.render_polygon(again, m);
                continue;
            }
            // A quadrilateral around a random centre, some reaching past the screen's edges
            // and in front of the near plane, with normals varying across it; now and then one
            // so far off that every depth is the farthest.
            const float away = q % 10 == 8 ? 700.0f : 1.0f;
            const view::Vector centre{1.2f * W / 64.0f * spread(rng) * away, 0.9f * spread(rng) * away,
                                      3.0f + 5.0f * spread(rng) + (away - 1.0f) * 13.0f};
            ScanPolygon p;
            p.count = 4;
            const float size = (0.2f + 0.5f * (spread(rng) + 1.0f)) * away * (W > 64 ? 2.0f : 1.0f);
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (int i = 0; i < 4; ++i) {
                ScanVertex& v = p.vertices[i];
                v.x = centre.x + size * corners[i][0] + 0.1f * spread(rng);
                v.y = centre.y + size * corners[i][1] + 0.1f * spread(rng);
                v.z = centre.z + size * spread(rng);
                v.nx = 0.4f * spread(rng);
                v.ny = 0.4f * spread(rng);
                v.nz = -1.0f;
            }
            if (q % 7 == 3) {
                // Normals about as long as the shortest that can be lit, some pixels' shorter:
                // those are left out and reported.
                const float scale[4] = {0.001f, 0.005f, 0.003f, 0.002f};
                for (int i = 0; i < 4; ++i) {
                    p.vertices[i].nx *= scale[i];
                    p.vertices[i].ny *= scale[i];
                    p.vertices[i].nz *= scale[i];
                }
            }
            last = p;
            reference.draw(p, m, color);
            renderer.begin_surface(color);
            renderer.render_polygon(p, m);
        }

        const std::span<const uint8_t> bytes = band_pixel_rows(renderer.bands());
        int differences = 0;
        int drawn = 0;
        for (int row = 0; row < H; ++row) {
            for (int col = 0; col < W; ++col) {
                const int at = row * W + col;
                drawn += reference.depth[at] != DEPTH_CLEAR;
                differences += renderer.depth_read(col, row) != reference.depth[at];
                differences += screen.get_pixel(col, row) != reference.screen[at];
                differences += bytes[3 * at + 0] != reference.rgb[3 * at + 2];
                differences += bytes[3 * at + 1] != reference.rgb[3 * at + 1];
                differences += bytes[3 * at + 2] != reference.rgb[3 * at + 0];
            }
        }
        EXPECT_GT(drawn, W * H / 4);
        EXPECT_EQ(differences, 0);
        bad_normals += messages.text().find("Bad normal") != std::string::npos;
    }
    EXPECT_GT(bad_normals, 5) << "pixels whose normals are too short";
}

} // namespace
} // namespace sw::render
