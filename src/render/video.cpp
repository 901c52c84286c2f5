/*
 * Sets the screen up for drawing. init_video looks the mode's size up in VIDEO_MODES and hands it
 * to init_picture_video, which marks the mode -1; init_video then overwrites that with the mode it
 * was given.
 */
#include "render/video.h"

namespace sw::render {

Video init_video(platform::Screen& screen, int16_t mode)
{
    // mode is used as an index unchecked, so it must be 0 to VIDEO_MODE_COUNT - 1.
    const VideoMode& m = VIDEO_MODES[mode];
    Video video = init_picture_video(screen, m.width, m.height);
    video.mode = mode;
    return video;
}

Video init_picture_video(platform::Screen& screen, int16_t width, int16_t height)
{
    screen.set_mode(width, height);
    screen.set_color(15);
    Video video;
    video.mode = -1;
    video.palette = platform::build_palette();
    screen.load_palette(video.palette);
    return video;
}

void restore_palette(platform::Screen& screen, const platform::Palette& palette)
{
    screen.load_palette(palette);
}

} // namespace sw::render
