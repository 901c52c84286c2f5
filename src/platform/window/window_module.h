// The window module: the SDL2 window back end built as a shared object of its own (the module
// file sits beside the program's executable), opened with dlopen only when a window is opened,
// so that a headless run or --help loads no SDL library. It takes the platform code it uses
// (text screen, frame, font) from the program, which exports those symbols, and exports one C
// entry point, found with dlsym under WINDOW_MODULE_ENTRY.
#pragma once

#include "platform/console.h"

#include <cstddef>

namespace sw::platform {

// Opens the window titled with the program and scene_name (a path, "" when there is none).
// On success returns a console made with new, which the caller owns and deletes through
// Console. On failure returns null and writes one line without a line end into error (at most
// error_size bytes, the last '\0'), saying why and pointing to --headless.
extern "C" {
using WindowModuleEntry = Console* (*)(const char* scene_name, char* error, size_t error_size);
}
inline constexpr const char* WINDOW_MODULE_ENTRY = "scenewright_open_window";

} // namespace sw::platform
