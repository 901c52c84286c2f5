#include "render/video.h"

#include <cstdio>

namespace sw::render {

std::optional<int16_t> choose_video_mode(platform::Console& console)
{
    for (;;) {
        console.write("Video modes:\n");
        console.write("  0) 320x200x256\n");
        console.write("  1) 640x400x256\n");
        console.write("  2) 640x480x256\n");
        console.write("  3) 800x600x256\n");
        console.write("  4) 1024x768x256\n");
        std::optional<std::string> reply = console.read_line();
        if (!reply)
            return std::nullopt;
        int mode = -1;
        if (std::sscanf(reply->c_str(), "%d", &mode) == 1 && mode >= 0 && mode < VIDEO_MODE_COUNT)
            return static_cast<int16_t>(mode);
    }
}

Video init_video(platform::Screen& screen, int16_t mode)
{
    const VideoMode& m = VIDEO_MODES[mode];
    screen.set_mode(m.width, m.height);
    screen.set_color(15);
    Video video;
    video.mode = mode;
    video.geometry = screen.geometry();
    video.palette = platform::build_palette();
    screen.load_palette(video.palette);
    return video;
}

void restore_palette(platform::Screen& screen, const platform::Palette& palette)
{
    screen.load_palette(palette);
}

} // namespace sw::render
