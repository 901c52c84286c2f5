// Video modes and the palette: one of five 256-colour modes (the shell's mode menu picks it), the
// screen is set to it and the fixed palette is loaded. The screen itself owns its geometry
// (platform::Screen::geometry).
#pragma once

#include "platform/palette.h"
#include "platform/screen.h"

#include <cstdint>

namespace sw::render {

struct VideoMode {
    int16_t width;
    int16_t height;
};

inline constexpr VideoMode VIDEO_MODES[] = {
    {320, 200}, {640, 400}, {640, 480}, {800, 600}, {1024, 768},
};
inline constexpr int VIDEO_MODE_COUNT = 5;

struct Video {
    int16_t mode = 2;
    platform::Palette palette{};
};

// Sets the screen to the mode (0 to 4), drawing colour 15, builds and loads the palette and
// keeps the mode and the palette.
Video init_video(platform::Screen& screen, int16_t mode);

// The same for a screen of any size, width by height (each clamped to 1..Screen::max_size), as
// pictures made without a window use; the mode is -1, none of the five.
Video init_picture_video(platform::Screen& screen, int16_t width, int16_t height);

// Loads the palette into the screen's colour registers again, as needed after every return
// from the text screen.
void restore_palette(platform::Screen& screen, const platform::Palette& palette);

} // namespace sw::render
