/*
 * Lists each entry of the video-mode table with its width and height on the text console, then
 * reads a reply, printing the list again until the reply is a valid index into the table.
 */
#include "shell/mode_menu.h"

#include "render/video.h"

#include <cstdio>

namespace sw::shell {

std::optional<int16_t> choose_video_mode(platform::Console& console)
{
    for (;;) {
        console.write("Video modes:\n");
        for (int mode = 0; mode < render::VIDEO_MODE_COUNT; ++mode) {
            const render::VideoMode& m = render::VIDEO_MODES[mode];
            console.printf("  %d) %dx%dx256\n", mode, m.width, m.height);
        }
        std::optional<std::string> reply = console.read_line();
        if (!reply)
            return std::nullopt;
        int mode = -1;
        // sscanf reads only a leading integer, so "2x" picks mode 2, while "x", a negative number
        // or one at or past VIDEO_MODE_COUNT loops back to the list.
        if (std::sscanf(reply->c_str(), "%d", &mode) == 1 && mode >= 0 && mode < render::VIDEO_MODE_COUNT)
            return static_cast<int16_t>(mode);
    }
}

} // namespace sw::shell
