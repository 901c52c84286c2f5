// Stand-in for the window back end in a build without SDL2.
#include "platform/window/window.h"

#include <cstdio>

namespace sw::platform {

std::unique_ptr<Console> open_window_console(const std::string&, std::string& error)
{
    error = "this build has no window support (SDL2 was not found when it was built); "
            "run with --headless";
    return nullptr;
}

} // namespace sw::platform
