/*
 * Runs render_picture end to end on a 640 by 48 screen whose view transformation is the identity.
 * DriverFixture holds the screen, view, lights and DrawSurface callbacks, and render() packs them
 * with an eye, a target, a block limit and a thread count into a RenderRequest. Each surface
 * receives a PolygonRenderer, calls begin_surface and then render_polygon, and may also draw on
 * the screen or print. The progress callback and the test surfaces append letters to events, so
 * the order of draws and progress calls becomes a string to check. The tests cover output targets,
 * failure statuses and messages, and check that several threads or many bands give the screen,
 * Targa file, messages and true-colour layer of one thread.
 */
#include "render/render_driver.h"

#include "platform/targa.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace sw::render {
namespace {

using view::Vector;

// A 640 by 48 picture whose projection is the identity (world x and y are screen-centred
// pixels): with one block pair a band holds 17 rows, so the picture takes three bands.
constexpr int WIDTH = 640;
// 48 rows split into bands of 17, 17 and 14 rows.
constexpr int HEIGHT = 48;

// Each test case builds a fresh fixture, so the screen starts all zeros and events starts empty.
struct DriverFixture {
    DriverFixture()
    {
        // The view size must match the screen built below.
        view.view_width = WIDTH;
        view.view_height = HEIGHT;
        view::matrix_identity(view.transformation.forward);
    }

    // A red rectangle facing the eye, from screen-centred (x0, y0) to (x1, y1).
    DrawSurface rectangle(float x0, float y0, float x1, float y1)
    {
        // The lambda captures this and reads view.transformation.forward only when it is drawn, so
        // the fixture must outlive every render of the surface.
        return [this, x0, y0, x1, y1](PolygonRenderer& renderer) {
            ScanPolygon p;
            p.count = 4;
            const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            for (int i = 0; i < 4; ++i)
                p.vertices[i].set_surface(corners[i][0], corners[i][1], 0.0f, 0.0f, 0.0f, 1.0f);
            // Pure red; with no lights the covered pixels take only the ambient share of it.
            renderer.begin_surface({1.0f, 0.0f, 0.0f});
            renderer.render_polygon(p, view.transformation.forward);
        };
    }

    // By default the render goes band by band with one block pair and one thread.
    RenderStatus render(RenderOutput output, const std::string& file, int block_limit = 1, int threads = 1)
    {
        RenderRequest request;
        request.eye = {0.0f, 0.0f, 10.0f};
        request.lights = lights;
        request.surfaces = surfaces;
        request.target = {output, file};
        request.block_limit = block_limit;
        request.threads = threads;
        // Each progress call appends "p" to events, interleaving with whatever letters the
        // surfaces append.
        request.show_progress = [this] { events += "p"; };
        return render_picture(screen, screen.geometry(), view, request);
    }

    // Checks every palette index, progress marks included, so it is true only when nothing at all
    // reached the screen.
    bool screen_untouched() const
    {
        for (uint8_t p : screen.pixels())
            if (p != 0)
                return false;
        return true;
    }

    platform::Screen screen{WIDTH, HEIGHT};
    view::ViewState view;
    std::vector<Vector> lights; // none: every covered pixel has the ambient colour
    std::vector<DrawSurface> surfaces;
    std::string events;
};

// Each output gets its own fixture. The files written by File and ScreenAndFile must be byte for
// byte equal, and so must the screens drawn by Screen and ScreenAndFile.
TEST(RenderDriver, TheTargetDecidesWhereThePictureGoes)
{
    test::TempDir dir;
    struct Case {
        RenderOutput output;
        bool on_screen, to_file;
    };
    const Case cases[] = {{RenderOutput::Screen, true, false},
                          {RenderOutput::File, false, true},
                          {RenderOutput::ScreenAndFile, true, true}};
    std::vector<std::string> files;
    std::vector<std::vector<uint8_t>> screens;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.output));
        DriverFixture f;
        // Across the band boundaries at rows 17 and 34: scan rows 19 down to -20, screen rows 5
        // to 44, columns 220 to 419.
        f.surfaces.push_back(f.rectangle(-100, -20, 100, 20));
        // Each case writes a file of its own, so the existence check sees only that case's file.
        const std::filesystem::path file =
            dir / ("out" + std::to_string(static_cast<int>(c.output)) + ".tga");
        test::MessageCapture messages;
        EXPECT_EQ(f.render(c.output, file.string()), RenderStatus::Done);
        // A successful render prints nothing.
        EXPECT_EQ(messages.text(), "");
        EXPECT_EQ(std::filesystem::exists(file), c.to_file);
        if (c.to_file)
            files.push_back(test::read_file(file));
        // With File alone, the screen stays all zeros, with not even progress marks.
        if (!c.on_screen) {
            EXPECT_TRUE(f.screen_untouched());
            continue;
        }
        screens.push_back(f.screen.pixels());
        // 0.2 of red is the ambient shade the file check below gives as 255·0.2.
        const int ambient_red = platform::color_index(0.2f, 0.0f, 0.0f);
        // The rectangle spans x −100 to 100 around column 320, so it covers columns 220 to 419.
        // Here (320, 5) is its top row and (220, 44) its bottom-left pixel; (320, 4) lies just
        // above it and (219, 20) just to its left.
        EXPECT_EQ(f.screen.get_pixel(320, 5), ambient_red);
        EXPECT_EQ(f.screen.get_pixel(220, 44), ambient_red);
        EXPECT_EQ(f.screen.get_pixel(320, 4), 0);
        EXPECT_EQ(f.screen.get_pixel(219, 20), 0);
        // The progress marks run down both edges over every row.
        for (int row = 0; row < HEIGHT; ++row) {
            EXPECT_EQ(f.screen.get_pixel(0, row), 224) << row;
            EXPECT_EQ(f.screen.get_pixel(WIDTH - 1, row), 224) << row;
        }
    }
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], files[1]);
    // Header plus 640·48·3 = 92160 bytes of pixels, with no compression and nothing after the last
    // row.
    ASSERT_EQ(files[0].size(), static_cast<size_t>(platform::TARGA_HEADER_BYTES + WIDTH * HEIGHT * 3));
    // Header: uncompressed true colour, 640 by 48, 24 bits, top row first.
    EXPECT_EQ(files[0].substr(0, platform::TARGA_HEADER_BYTES),
              std::string("\0\0\2\0\0\0\0\0\0\0\0\0\x80\x02\x30\0\x18\x20", platform::TARGA_HEADER_BYTES));
    // Returns the three bytes at a pixel: the offset after the header is 3·(row·640 + column), so
    // (320, 5) starts 3·3520 = 10560 bytes in. The header gives top row first, so row 0 comes
    // first.
    auto blue_green_red = [&](int column, int row) {
        return files[0].substr(platform::TARGA_HEADER_BYTES + 3 * (static_cast<size_t>(row) * WIDTH + column),
                               3);
    };
    EXPECT_EQ(blue_green_red(320, 5), std::string("\0\0\x33", 3)); // 255 * 0.2
    EXPECT_EQ(blue_green_red(220, 44), std::string("\0\0\x33", 3));
    EXPECT_EQ(blue_green_red(320, 4), std::string("\0\0\0", 3));
    // Row 45 lies just below the rectangle's last row, 44.
    EXPECT_EQ(blue_green_red(419, 45), std::string("\0\0\0", 3));
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0], screens[1]);
}

// Surfaces append a and b, and each progress call appends p. One band gives "apbpp": a p after
// each surface, then one after the band. Three bands repeat it three times. With two threads
// sharing one band, only the closing p remains.
TEST(RenderDriver, EverySurfaceIsDrawnOncePerBandWithProgressAfterEachAndAfterTheBand)
{
    struct Case {
        int block_limit;
        int threads;
        std::string events;
    };
    // Shared between threads, the picture is shown only once it is whole.
    for (const Case& c : {Case{1, 1,
                               "apbpp"
                               "apbpp"
                               "apbpp"},
                          Case{MAX_BLOCK_PAIRS, 1, "apbpp"},
                          Case{1, 2,
                               "apbpp"
                               "apbpp"
                               "apbpp"},
                          Case{MAX_BLOCK_PAIRS, 2, "abp"}}) {
        SCOPED_TRACE(testing::Message() << c.block_limit << " blocks, " << c.threads << " threads");
        DriverFixture f;
        // Captures the fixture by reference so the letters land in the same string the progress
        // callback writes.
        f.surfaces.push_back([&](PolygonRenderer&) { f.events += "a"; });
        f.surfaces.push_back([&](PolygonRenderer&) { f.events += "b"; });
        EXPECT_EQ(f.render(RenderOutput::Screen, "", c.block_limit, c.threads), RenderStatus::Done);
        EXPECT_EQ(f.events, c.events);
    }
}

// Fatal failures stop before anything is drawn; a failed file write lets the render finish and is
// reported at the end.
TEST(RenderDriver, FailuresAbandonTheRenderOrAreReportedAtItsEnd)
{
    test::TempDir dir;
    // A directory named like a Targa file, so opening it for writing fails.
    std::filesystem::create_directory(dir / "a_directory.tga");
    const std::string unopenable = (dir / "a_directory.tga").string();
    const std::string no_space = "/dev/full";
    const bool have_full = std::filesystem::exists(no_space);
    struct Case {
        const char* name;
        RenderOutput output;
        std::string file;
        int block_limit;
        RenderStatus status;
        std::string message;
        bool drawn;
        int threads = 1;
    };
    // Block limit 0 fails to allocate before any drawing or file creation. The unopenable case
    // also draws nothing, so the file is opened before the first surface. The /dev/full cases draw
    // everything and fail only on writing.
    const Case cases[] = {
        {"no buffers", RenderOutput::ScreenAndFile, (dir / "never.tga").string(), 0, RenderStatus::NoBuffers,
         "Failed to allocate buffers\n", false},
        {"file cannot be opened", RenderOutput::ScreenAndFile, unopenable, MAX_BLOCK_PAIRS,
         RenderStatus::CannotOpenFile, "Failed to open Targa file: " + unopenable + "\n", false},
        {"no space for the file", RenderOutput::ScreenAndFile, no_space, 1, RenderStatus::CannotWriteFile,
         "Failed to write Targa file: /dev/full\n", true},
        {"no space for the file, two threads", RenderOutput::ScreenAndFile, no_space, MAX_BLOCK_PAIRS,
         RenderStatus::CannotWriteFile, "Failed to write Targa file: /dev/full\n", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The /dev/full cases run only where that device exists.
        if (c.file == no_space && !have_full)
            continue;
        DriverFixture f;
        f.surfaces.push_back(f.rectangle(-100, -20, 100, 20));
        test::MessageCapture messages;
        EXPECT_EQ(f.render(c.output, c.file, c.block_limit, c.threads), c.status);
        EXPECT_EQ(messages.text(), c.message);
        // An empty events string also means no progress call was made.
        EXPECT_EQ(f.events.empty(), !c.drawn);
        EXPECT_EQ(f.screen_untouched(), !c.drawn);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "never.tga"));
    // The failed open leaves the directory in place.
    EXPECT_TRUE(std::filesystem::is_directory(unopenable));
}

// Random overlapping polygons, some with normals that vanish, a light on one of them, surfaces
// that draw lines on the screen and print between their polygons: shared between threads, the
// one band gives the very screen, file and messages of one thread, and the file of many bands.
TEST(RenderDriver, ThreadsGiveTheScreenFileAndMessagesOfOneThread)
{
    test::TempDir dir;
    std::mt19937 rng(13);
    // Every draw comes from the one generator in a fixed order, so seed 13 always builds the same
    // scenes.
    auto real = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(rng); };
    int bad_normals = 0, bad_vectors = 0, printed = 0;
    for (int trial = 0; trial < 16; ++trial) {
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        struct Quad {
            float corners[4][3];
            float normal[3];
            Vector color;
        };
        struct Surface {
            std::vector<Quad> quads;
            int print_before = -1; // prints before this quad (quads.size(): after the last)
            int line_after = -1;   // draws a line after this quad
            int line[4];
            int line_color;
        };
        std::vector<Surface> scene(6);
        for (Surface& surface : scene) {
            // The float is truncated, so each surface gets 1 to 5 quads.
            surface.quads.resize(static_cast<size_t>(real(1, 6)));
            for (Quad& q : surface.quads) {
                // Centres fall within the screen-centred picture, but half-sizes reach 200 by 30,
                // so quads may overhang its edges.
                const float cx = real(-330, 330), cy = real(-30, 30), w = real(5, 200), h = real(3, 30);
                const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
                for (int i = 0; i < 4; ++i) {
                    q.corners[i][0] = cx + signs[i][0] * w;
                    q.corners[i][1] = cy + signs[i][1] * h;
                    q.corners[i][2] = real(-3, 3);
                }
                // About 15% of the quads get an all-zero normal.
                const bool vanishing = real(0, 1) < 0.15f;
                q.normal[0] = vanishing ? 0.0f : real(-0.5f, 0.5f);
                q.normal[1] = vanishing ? 0.0f : real(-0.5f, 0.5f);
                q.normal[2] = vanishing ? 0.0f : 1.0f;
                q.color = {real(0, 1), real(0, 1), real(0, 1)};
            }
            const int count = static_cast<int>(surface.quads.size());
            // print_before runs from 0 to count, where count prints after the last quad;
            // line_after runs from 0 to count − 1, or is −1 for none.
            surface.print_before =
                real(0, 1) < 0.5f ? static_cast<int>(real(0, static_cast<float>(count) + 0.99f)) : -1;
            surface.line_after =
                real(0, 1) < 0.5f ? static_cast<int>(real(0, static_cast<float>(count) - 0.01f)) : -1;
            surface.line[0] = static_cast<int>(real(0, WIDTH));
            surface.line[1] = static_cast<int>(real(0, HEIGHT));
            surface.line[2] = static_cast<int>(real(0, WIDTH));
            surface.line[3] = static_cast<int>(real(0, HEIGHT));
            surface.line_color = static_cast<int>(real(1, 255));
        }
        // The first quad made flat at z = 0 and lit from a pixel centre on it.
        Quad& lit = scene[static_cast<size_t>(real(0, 5.99f))].quads[0];
        for (auto& corner : lit.corners)
            corner[2] = 0.0f;
        // Moves 2 units inward from the corner at (−w, −h) and snaps to a pixel centre. Half-sizes
        // are at least 5 and 3, so the light stays on the quad: a corner x of −37.3 gives
        // floor(−35.3) + 0.5 = −35.5.
        const float light_x = std::floor(lit.corners[0][0] + 2.0f) + 0.5f;
        const float light_y = std::floor(lit.corners[0][1] + 2.0f) + 0.5f;

        struct Result {
            std::string file;
            std::vector<uint8_t> screen;
            std::string messages;
        };
        // Each call builds a fresh fixture over the same scene. slow sleeps 100 µs before each
        // step, and pipe writes into a FIFO instead of a regular file.
        auto render = [&](int block_limit, int threads, bool slow = false, bool pipe = false) {
            DriverFixture f;
            f.lights = {{light_x, light_y, 0.0f}, {100.0f, 40.0f, 30.0f}};
            for (size_t s = 0; s < scene.size(); ++s) {
                f.surfaces.push_back([&f, &scene, s, slow](PolygonRenderer& renderer) {
                    const Surface& surface = scene[s];
                    // k runs one past the last quad so that a print placed after the last quad
                    // still happens before the break.
                    for (size_t k = 0; k <= surface.quads.size(); ++k) {
                        if (slow) // the other threads are there while this one records
                            std::this_thread::sleep_for(std::chrono::microseconds(100));
                        if (static_cast<int>(k) == surface.print_before)
                            platform::message("surface %zu before polygon %zu\n", s, k);
                        if (k == surface.quads.size())
                            break;
                        const Quad& q = surface.quads[k];
                        ScanPolygon p;
                        p.count = 4;
                        for (int i = 0; i < 4; ++i)
                            p.vertices[i].set_surface(q.corners[i][0], q.corners[i][1], q.corners[i][2],
                                                      q.normal[0], q.normal[1], q.normal[2]);
                        renderer.begin_surface(q.color);
                        renderer.render_polygon(p, f.view.transformation.forward);
                        if (static_cast<int>(k) == surface.line_after) {
                            // Draws straight on the screen between polygons; threaded renders must
                            // still end with the same screen as one thread.
                            f.screen.set_color(surface.line_color);
                            f.screen.line(surface.line[0], surface.line[1], surface.line[2], surface.line[3]);
                        }
                    }
                });
            }
            // A pipe is written in place.
            const std::filesystem::path file = dir / (pipe ? "pipe.tga" : "picture.tga");
            std::string piped;
            std::thread reader;
            if (pipe) {
                // The directory persists across trials, so the FIFO is made once and reused.
                if (!std::filesystem::exists(file)) {
                    EXPECT_EQ(mkfifo(file.c_str(), 0600), 0);
                }
                // Opening a FIFO for writing blocks until a reader opens it, and a full pipe
                // blocks the writer, so a separate thread reads until end of file.
                reader = std::thread([&] {
                    const int fd = open(file.c_str(), O_RDONLY);
                    char buffer[4096];
                    for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;)
                        piped.append(buffer, static_cast<size_t>(n));
                    if (fd >= 0)
                        close(fd);
                });
            }
            test::MessageCapture messages;
            EXPECT_EQ(f.render(RenderOutput::ScreenAndFile, file.string(), block_limit, threads),
                      RenderStatus::Done);
            // The reader has seen end of file only after the render returns; piped is read only
            // after the join.
            if (pipe)
                reader.join();
            return Result{pipe ? piped : test::read_file(file), f.screen.pixels(), messages.text()};
        };
        // Reference: one band and one thread.
        const Result one = render(MAX_BLOCK_PAIRS, 1);
        const Result banded = render(1, 1);
        // For the banded render, only the file is compared with the reference.
        EXPECT_TRUE(banded.file == one.file);
        struct Way {
            int threads;
            bool prepared; // on band memory made ready beforehand
            bool slow;     // the surfaces drawn slowly: every thread waits for the recording
            bool pipe;     // into a pipe rather than a regular file
        };
        for (const Way way :
             {Way{2, false, false, false}, Way{3, false, false, false}, Way{4, false, false, false},
              Way{2, true, false, false}, Way{2, false, true, false}, Way{3, true, true, false},
              Way{2, false, false, true}}) {
            SCOPED_TRACE(testing::Message()
                         << way.threads << " threads" << (way.prepared ? ", prepared" : "")
                         << (way.slow ? ", slow" : "") << (way.pipe ? ", into a pipe" : ""));
            // Band memory is prepared and waited for, so this render starts on memory made ready
            // beforehand.
            if (way.prepared) {
                prepare_band_memory(WIDTH, HEIGHT);
                wait_for_band_preparation();
            }
            const Result shared = render(MAX_BLOCK_PAIRS, way.threads, way.slow, way.pipe);
            EXPECT_TRUE(shared.file == one.file);
            EXPECT_TRUE(shared.screen == one.screen);
            EXPECT_EQ(shared.messages, one.messages);
        }
        // Counts the scenes whose reference messages hold each kind.
        bad_normals += one.messages.find("Bad normal") != std::string::npos;
        bad_vectors += one.messages.find("Bad vector") != std::string::npos;
        printed += one.messages.find("before polygon") != std::string::npos;
    }
    // Every kind of message is among them, in many of the scenes.
    EXPECT_GT(bad_normals, 3);
    EXPECT_GT(bad_vectors, 3);
    EXPECT_GT(printed, 3);
}

// More polygons than the recording has room for at first: it grows, and the picture is that
// of one thread.
TEST(RenderDriver, ARecordingThatOutgrowsItsFirstRoomGivesThePictureOfOneThread)
{
    // 5000 quads of 4 by 4 in one surface. x from −318 to 314 and y from −23 to 19, plus 4, keep
    // every quad inside the 640 by 48 picture.
    test::TempDir dir;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> x(-318.0f, 314.0f), y(-23.0f, 19.0f), depth(-1.0f, 1.0f);
    struct Quad {
        float x, y, z;
    };
    std::vector<Quad> quads(5000);
    for (Quad& q : quads)
        q = {x(rng), y(rng), depth(rng)};
    auto render = [&](int threads) {
        DriverFixture f;
        f.lights = {{0.0f, 0.0f, 20.0f}};
        f.surfaces.push_back([&f, &quads](PolygonRenderer& renderer) {
            for (size_t k = 0; k < quads.size(); ++k) {
                const Quad& q = quads[k];
                ScanPolygon p;
                p.count = 4;
                const float corners[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
                for (int i = 0; i < 4; ++i)
                    p.vertices[i].set_surface(q.x + corners[i][0], q.y + corners[i][1], q.z, 0.1f * q.z, 0.0f,
                                              1.0f);
                renderer.begin_surface({0.5f + 0.4f * q.z, 0.5f, 0.5f - 0.4f * q.z});
                renderer.render_polygon(p, f.view.transformation.forward);
            }
        });
        const std::filesystem::path file = dir / "picture.tga";
        EXPECT_EQ(f.render(RenderOutput::ScreenAndFile, file.string(), MAX_BLOCK_PAIRS, threads),
                  RenderStatus::Done);
        return std::pair{test::read_file(file), f.screen.pixels()};
    };
    const auto one = render(1);
    // Two threads run three times, since their scheduling differs from run to run.
    for (int round = 0; round < 3; ++round) {
        const auto shared = render(2);
        EXPECT_TRUE(shared.first == one.first) << "round " << round;
        EXPECT_TRUE(shared.second == one.second) << "round " << round;
    }
}

// With the screen's true-colour layer on, every shaded pixel that nothing drew over later holds
// the very colour the file holds there; what the surfaces draw on the screen (lines, fills,
// text) and the progress marks hold none; the indices are those of a render without the layer.
TEST(RenderDriver, TheScreensTrueColoursAreTheFilesWhereNothingDrewOverTheShading)
{
    test::TempDir dir;
    struct Result {
        std::string file;
        std::vector<uint8_t> screen;
        std::vector<uint32_t> true_colors;
    };
    // Surface one: a quad, a line across the picture, a nearer quad over part of both. Surface
    // two: a filled polygon, a farther quad partly behind the nearer one and partly over the
    // fill, text over it. Every drawing is in pen; nothing reaches the picture's edge columns.
    auto render = [&](bool layer, int pen, int block_limit, int threads) {
        DriverFixture f;
        // With the layer off, true_colors() stays empty, which is checked below.
        f.screen.keep_true_color(layer);
        f.lights = {{-60.0f, 10.0f, 40.0f}};
        auto quad = [&f](PolygonRenderer& renderer, float x0, float y0, float x1, float y1, float z,
                         Vector color) {
            ScanPolygon p;
            p.count = 4;
            const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            for (int i = 0; i < 4; ++i)
                p.vertices[i].set_surface(corners[i][0], corners[i][1], z, 0.0f, 0.0f, 1.0f);
            renderer.begin_surface(color);
            renderer.render_polygon(p, f.view.transformation.forward);
        };
        f.surfaces.push_back([&f, quad, pen](PolygonRenderer& renderer) {
            quad(renderer, -300, -20, -20, 20, 0.0f, {0.9f, 0.6f, 0.3f});
            f.screen.set_color(pen);
            // From column 1 to WIDTH − 2, so the line stays off the edge columns that hold the
            // progress marks.
            f.screen.line(1, 0, WIDTH - 2, HEIGHT - 1);
            quad(renderer, -150, -10, 150, 10, 1.0f, {0.3f, 0.8f, 0.5f});
        });
        f.surfaces.push_back([&f, quad, pen](PolygonRenderer& renderer) {
            f.screen.set_fill_style(platform::FillStyle::Solid, pen);
            const platform::Point fill[4] = {{440, 2}, {600, 8}, {590, 40}, {450, 30}};
            f.screen.fill_poly(fill);
            quad(renderer, 100, -24, 310, 24, -1.0f, {0.4f, 0.5f, 1.0f});
            f.screen.out_text_xy(520, 20, "Hi");
        });
        const std::filesystem::path file = dir / "picture.tga";
        EXPECT_EQ(f.render(RenderOutput::ScreenAndFile, file.string(), block_limit, threads),
                  RenderStatus::Done);
        return Result{test::read_file(file), f.screen.pixels(), f.screen.true_colors()};
    };
    struct Case {
        int block_limit;
        int threads;
    };
    for (const Case& c : {Case{1, 1}, Case{MAX_BLOCK_PAIRS, 1}, Case{MAX_BLOCK_PAIRS, 2}}) {
        SCOPED_TRACE(testing::Message() << c.block_limit << " blocks, " << c.threads << " threads");
        const Result one = render(true, 40, c.block_limit, c.threads);
        // The pen alone differs: a pixel whose index changes with it was drawn last by a surface.
        const Result other_pen = render(true, 90, c.block_limit, c.threads);
        const Result without = render(false, 40, c.block_limit, c.threads);
        // The layer changes neither the palette indices nor the file.
        EXPECT_TRUE(one.screen == without.screen);
        EXPECT_TRUE(one.file == without.file);
        EXPECT_TRUE(without.true_colors.empty());
        ASSERT_EQ(one.true_colors.size(), static_cast<size_t>(WIDTH * HEIGHT));
        ASSERT_EQ(one.file.size(), static_cast<size_t>(platform::TARGA_HEADER_BYTES + WIDTH * HEIGHT * 3));
        int kept = 0, drawn_over = 0, marks = 0;
        std::set<uint32_t> colors;
        std::set<uint8_t> indices;
        for (int row = 0; row < HEIGHT; ++row) {
            for (int column = 0; column < WIDTH; ++column) {
                const size_t i = static_cast<size_t>(row) * WIDTH + static_cast<size_t>(column);
                const auto* bgr =
                    reinterpret_cast<const uint8_t*>(one.file.data()) + platform::TARGA_HEADER_BYTES + 3 * i;
                // Repacks the file's blue, green and red bytes into the layer's format, with
                // TRUE_COLOR_SET and red in the highest of the three bytes.
                const uint32_t file_color = platform::Screen::TRUE_COLOR_SET | uint32_t{bgr[2]} << 16 |
                                            uint32_t{bgr[1]} << 8 | uint32_t{bgr[0]};
                // Every surface colour is bright enough that no shaded pixel is black in the file.
                const bool shaded = (file_color & 0xffffff) != 0;
                const bool drawn_last = one.screen[i] != other_pen.screen[i];
                // A shaded pixel keeps the file's colour unless a surface drew over it last; every
                // other pixel holds 0.
                const uint32_t expected = shaded && !drawn_last ? file_color : 0;
                ASSERT_EQ(one.true_colors[i], expected) << "column " << column << ", row " << row;
                if (expected) {
                    ++kept;
                    colors.insert(expected);
                    indices.insert(one.screen[i]);
                }
                drawn_over += shaded && drawn_last;
                // Unshaded pixels with the progress-mark index; one per row in each of the two
                // edge columns gives 2·48 = 96.
                marks += !shaded && one.screen[i] == 224;
            }
        }
        // The scene has each kind of pixel, and the shading more colours than indices.
        EXPECT_GT(kept, 10000);
        EXPECT_GT(drawn_over, 100);
        EXPECT_EQ(marks, 2 * HEIGHT);
        // At least twice as many true colours as palette indices among the kept pixels, so the
        // layer holds shading the indices lose.
        EXPECT_GT(colors.size(), 2 * indices.size());
    }
}

} // namespace
} // namespace sw::render
