// The video-mode menu of start-up, on the text screen.
#pragma once

#include "platform/console.h"

#include <cstdint>
#include <optional>

namespace sw::shell {

// Prints the mode menu and reads a mode number, asking again until it gets 0 to 4.
// nullopt when the input ends first.
std::optional<int16_t> choose_video_mode(platform::Console& console);

} // namespace sw::shell
