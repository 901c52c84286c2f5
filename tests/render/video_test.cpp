#include "render/targa.h"
#include "render/video.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace sw::render {
namespace {

TEST(Video, GeometryOfEveryMode)
{
    const struct {
        int16_t mode, width, height;
        double cx, cy;
    } cases[] = {{0, 320, 200, 159.5, 99.5}, {1, 640, 400, 319.5, 199.5}, {2, 640, 480, 319.5, 239.5},
                 {3, 800, 600, 399.5, 299.5}, {4, 1024, 768, 511.5, 383.5}};
    for (const auto& c : cases) {
        platform::Screen screen;
        const Video video = init_video(screen, c.mode);
        EXPECT_EQ(screen.width(), c.width);
        EXPECT_EQ(video.geometry.screen_width, c.width);
        EXPECT_EQ(video.geometry.screen_height, c.height);
        EXPECT_EQ(video.geometry.screen_center_x, c.cx);
        EXPECT_EQ(video.geometry.screen_center_y, c.cy);
        EXPECT_EQ(video.geometry.viewport.right, c.width - 1);
        EXPECT_EQ(screen.color(), 15);
        EXPECT_EQ(screen.palette_register(255), (platform::Rgb6{63, 63, 63}));
    }
}

TEST(Video, RestorePaletteAfterAModeSwitch)
{
    platform::Screen screen;
    const Video video = init_video(screen, 2);
    screen.set_mode(640, 480); // a mode switch resets the colour registers
    EXPECT_EQ(screen.palette_register(109), (platform::Rgb6{0, 0, 0}));
    restore_palette(screen, video.palette);
    EXPECT_EQ(screen.palette_register(109), (platform::Rgb6{27, 27, 21}));
}

TEST(Targa, ScreenDumpLayout)
{
    test::TempDir dir;
    platform::Screen screen(3, 2);
    screen.load_palette(platform::build_palette());
    screen.put_pixel(0, 0, 224); // red (63, 0, 0)
    screen.put_pixel(2, 1, 3);   // blue (0, 0, 63)
    ASSERT_TRUE(dump_screen(screen, (dir / "d.tga").string()));
    const std::string bytes = test::read_file(dir / "d.tga");
    const std::string expected_header{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 24, 32};
    ASSERT_EQ(bytes.size(), 18u + 3 * 2 * 3);
    EXPECT_EQ(bytes.substr(0, 18), expected_header);
    const auto px = [&](int x, int y, int k) { return static_cast<unsigned char>(bytes[18 + (y * 3 + x) * 3 + k]); };
    EXPECT_EQ(px(0, 0, 0), 0);   // blue
    EXPECT_EQ(px(0, 0, 2), 252); // red, 63 * 4
    EXPECT_EQ(px(2, 1, 0), 252);
    EXPECT_EQ(px(2, 1, 2), 0);
    EXPECT_EQ(px(1, 0, 1), 0);
}

TEST(Targa, FailuresAreReported)
{
    platform::Screen screen(4, 4);
    {
        test::MessageCapture capture;
        EXPECT_FALSE(dump_screen(screen, "/nonexistent-dir/dump.tga"));
        EXPECT_EQ(capture.text(), "Failed to open Targa file: /nonexistent-dir/dump.tga\n");
    }
    {
        test::MessageCapture capture;
        EXPECT_FALSE(dump_screen(screen, "/dev/full"));
        EXPECT_EQ(capture.text(), "Failed to write Targa file: /dev/full\n");
    }
}

} // namespace
} // namespace sw::render
