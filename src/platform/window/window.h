// The window front end: the screen and an 80x25 text console shown in one SDL2 window, keys
// typed in it as the keyboard.
#pragma once

#include "platform/console.h"

#include <memory>
#include <string>

namespace sw::platform {

// Opens the window, titled with the program and the scene file name; SDL is loaded here, with
// the window module (window_module.h), and not before. On failure (no display, a window module
// that is missing or can't be loaded, or a build without SDL2) returns null and sets error to
// one line that says why.
std::unique_ptr<Console> open_window_console(const std::string& scene_name, std::string& error);

} // namespace sw::platform
