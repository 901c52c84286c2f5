// Video modes and the palette: the user picks one of five 256-colour modes at start-up, the
// screen is set to it, the fixed palette is loaded and the screen geometry is taken.
#pragma once

#include "platform/console.h"
#include "platform/palette.h"
#include "platform/screen.h"

#include <cstdint>
#include <optional>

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
    platform::ScreenGeometry geometry{};
};

// Prints the mode menu and reads a mode number, asking again until it gets 0 to 4.
// nullopt when the input ends first.
std::optional<int16_t> choose_video_mode(platform::Console& console);

// Sets the screen to the mode (0 to 4), drawing colour 15, builds and loads the palette and
// takes the screen geometry from the viewport.
Video init_video(platform::Screen& screen, int16_t mode);

// Loads the palette into the screen's colour registers again, as needed after every return
// from the text screen.
void restore_palette(platform::Screen& screen, const platform::Palette& palette);

} // namespace sw::render
