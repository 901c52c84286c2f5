/*
 * Checks that init_video sets up each of modes 0 to 4 with the right size, centre and viewport
 * right edge, drawing colour 15 and palette register 255 at full white. It also checks that
 * restore_palette writes back a register that a later mode switch cleared to black, using the
 * palette kept in the returned Video.
 */
#include "render/video.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace sw::render {
namespace {

TEST(Video, GeometryOfEveryMode)
{
    const struct {
        int16_t mode, width, height;
        // The centre is (size - 1) / 2: for example, a width of 320 gives 159.5.
        double cx, cy;
    } cases[] = {{0, 320, 200, 159.5, 99.5},
                 {1, 640, 400, 319.5, 199.5},
                 {2, 640, 480, 319.5, 239.5},
                 {3, 800, 600, 399.5, 299.5},
                 {4, 1024, 768, 511.5, 383.5}};
    for (const auto& c : cases) {
        platform::Screen screen;
        init_video(screen, c.mode);
        const platform::ScreenGeometry geometry = screen.geometry();
        EXPECT_EQ(screen.width(), c.width);
        EXPECT_EQ(geometry.screen_width, c.width);
        EXPECT_EQ(geometry.screen_height, c.height);
        EXPECT_EQ(geometry.screen_center_x, c.cx);
        EXPECT_EQ(geometry.screen_center_y, c.cy);
        EXPECT_EQ(geometry.viewport.right, c.width - 1);
        EXPECT_EQ(screen.color(), 15);
        // Palette components use six bits, so 63 is full intensity.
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

} // namespace
} // namespace sw::render
