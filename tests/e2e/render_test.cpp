// The shaded renders through the real binary: key 's' with and without show_all.
#include "support/session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace sw::test {
namespace {

// Mode 2; a white sphere of radius 2 at the origin made through the menu (every other answer
// empty); a light at the eye.
const std::string make_scene = "2\nc2\n\n2 2 2\n\n\n\n\n\ncL\n0 0 -10\n";

int brightness(const Targa& t, int x, int y)
{
    const unsigned char* p = t.at(x, y);
    return p[0] + p[1] + p[2];
}

// Every example scene at 1024x768 (one band), on one thread and shared between two and three:
// the same "data.tga", screen ("dump.tga" after the render) and standard output.
TEST(Render, ThreadsChangeNothingThatIsShownOrWritten)
{
    for (const char* scene : {"every_kind.val", "bezier.val", "sectors.val", "torus_coil.val"}) {
        SCOPED_TRACE(scene);
        std::string file, screen, out;
        for (const char* threads : {"1", "2", "3"}) {
            SCOPED_TRACE(threads);
            TempDir dir;
            std::filesystem::copy_file(std::filesystem::path(EXAMPLES_DIR) / scene, dir / "scene.val");
            const SessionResult r = run_headless({"--threads", threads, "scene.val"}, "4\nAsGq", dir.path());
            ASSERT_EQ(r.exit_status, 0) << r.out;
            const std::string f = read_file(dir / "data.tga");
            const std::string d = read_file(dir / "dump.tga");
            ASSERT_EQ(f.size(), 18u + 1024 * 768 * 3);
            if (file.empty()) {
                file = f, screen = d, out = r.out;
                continue;
            }
            EXPECT_TRUE(f == file);
            EXPECT_TRUE(d == screen);
            EXPECT_EQ(r.out, out);
        }
    }
}

TEST(Render, WholeSceneIntoDataTga)
{
    TempDir dir;
    const SessionResult r = run_headless({}, make_scene + "GAsq", dir.path());
    ASSERT_EQ(r.exit_status, 0) << r.out;
    const Targa wire = read_targa(dir / "dump.tga");
    const Targa shaded = read_targa(dir / "data.tga");
    ASSERT_TRUE(wire.ok);
    ASSERT_TRUE(shaded.ok);
    EXPECT_EQ(shaded.header, wire.header);
    EXPECT_EQ(std::filesystem::file_size(dir / "data.tga"), 18u + 640 * 480 * 3);

    // Lit head-on: brightest near the centre, falling off towards the rim, grey, black outside.
    const int centre = brightness(shaded, 319, 240);
    EXPECT_GT(centre, 3 * 250);
    EXPECT_GT(centre, brightness(shaded, 319 + 60, 240));
    EXPECT_GT(brightness(shaded, 319 + 60, 240), brightness(shaded, 319 + 90, 240));
    const unsigned char* grey = shaded.at(319 + 60, 240);
    EXPECT_EQ(grey[0], grey[1]);
    EXPECT_EQ(grey[1], grey[2]);
    EXPECT_EQ(brightness(shaded, 50, 400), 0);
    EXPECT_EQ(brightness(shaded, 319, 30), 0);

    // The shaded sphere lies where the wireframe drew it: the outermost lit columns of the
    // centre row within two pixels of the wireframe's outermost white columns.
    auto extent = [](const Targa& t, int row, auto lit) {
        int first = -1, last = -1;
        for (int x = 1; x < t.width - 1; ++x)
            if (lit(t.at(x, row))) {
                if (first < 0)
                    first = x;
                last = x;
            }
        return std::pair{first, last};
    };
    const auto white = [](const unsigned char* p) { return p[0] == 252 && p[1] == 252 && p[2] == 252; };
    const auto any = [](const unsigned char* p) { return p[0] + p[1] + p[2] > 0; };
    const auto [wire_first, wire_last] = extent(wire, 240, white);
    const auto [shade_first, shade_last] = extent(shaded, 240, any);
    ASSERT_GT(wire_first, 0);
    EXPECT_NEAR(shade_first, wire_first, 2);
    EXPECT_NEAR(shade_last, wire_last, 2);
}

TEST(Render, CurrentObjectOntoTheScreenOnly)
{
    TempDir dir;
    const SessionResult r = run_headless({}, make_scene + "sGq", dir.path());
    ASSERT_EQ(r.exit_status, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "data.tga"));
    const Targa screen = read_targa(dir / "dump.tga");
    ASSERT_TRUE(screen.ok);
    // The render stays on the screen (no redraw follows 's'): the centre is shaded, and the
    // progress marks cover the side borders in red.
    EXPECT_GT(brightness(screen, 319, 240), 3 * 200);
    const unsigned char* mark = screen.at(0, 240);
    EXPECT_EQ(mark[2], 252);
    EXPECT_EQ(mark[0], 0);
}

TEST(Render, NothingToRenderAndUnwritableFile)
{
    TempDir dir;
    const SessionResult empty = run_headless({"--mode", "0"}, "AsGq", dir.path());
    EXPECT_EQ(empty.exit_status, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "data.tga"));

    std::filesystem::create_directory(dir / "data.tga");
    const SessionResult r = run_headless({}, make_scene + "AsGq", dir.path());
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_NE(r.out.find("Failed to open Targa file: data.tga\n"), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::exists(dir / "dump.tga")); // the session went on
}

// The viewpoint's dist sets the perspective's scale, not what is in front of the eye: with
// dist 20 and the eye 10 units from a sphere of radius 2 the shaded render shows the sphere as
// it does with dist 10 (the old near plane at screen z = -9 w lay 13.8 units in front of the
// eye with dist 20, and cut the whole sphere away).
TEST(Render, NearPlaneDoesNotMoveWithDist)
{
    auto scene = [](const char* dist) {
        return std::string("0\n0 0 -10\n0 0 1\n0 1 0\n1 0 0\n1 1 1\n1 1 1 0 1\n\n0 0 0 ") + dist +
               " 0.46365 1.33333\n"
               "3\n0 0 0\n0 1 0\n0 0 1\n1 0 0\n2 2 2\n1 0.5 0.25 0 1\n0 1 0 1 16 16\n"
               "1\n3 4 -10\n0 0 1\n0 1 0\n1 0 0\n1 1 1\n1 1 1 0 1\n\n";
    };
    TempDir dir;
    write_file(dir / "ten.val", scene("10"));
    write_file(dir / "twenty.val", scene("20"));
    ASSERT_EQ(run_headless({"--mode", "2", "ten.val"}, "AsGq", dir.path()).exit_status, 0);
    const Targa ten = read_targa(dir / "data.tga");
    const Targa ten_wire = read_targa(dir / "dump.tga");
    ASSERT_EQ(run_headless({"--mode", "2", "twenty.val"}, "AsGq", dir.path()).exit_status, 0);
    const Targa twenty = read_targa(dir / "data.tga");
    ASSERT_TRUE(ten.ok && twenty.ok && ten_wire.ok);
    int covered = 0, differing = 0;
    for (int y = 0; y < ten.height; ++y) {
        for (int x = 0; x < ten.width; ++x) {
            covered += brightness(ten, x, y) > 0;
            differing += brightness(ten, x, y) != brightness(twenty, x, y);
        }
    }
    // A sphere of radius 2 at 10 units: about 97 pixels across on the 640 by 480 screen.
    EXPECT_GT(covered, 6000);
    EXPECT_LT(differing, covered / 100); // the projection's rounding differs, nothing else
    EXPECT_GT(brightness(twenty, 319, 240), 0);
}

} // namespace
} // namespace sw::test
