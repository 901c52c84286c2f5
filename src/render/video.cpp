#include "render/video.h"

namespace sw::render {

Video init_video(platform::Screen& screen, int16_t mode)
{
    const VideoMode& m = VIDEO_MODES[mode];
    screen.set_mode(m.width, m.height);
    screen.set_color(15);
    Video video;
    video.mode = mode;
    video.palette = platform::build_palette();
    screen.load_palette(video.palette);
    return video;
}

void restore_palette(platform::Screen& screen, const platform::Palette& palette)
{
    screen.load_palette(palette);
}

} // namespace sw::render
