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

} // namespace
} // namespace sw::test
