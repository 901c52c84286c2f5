// open_window_console for a build with the window module: finds the module beside the
// program's executable, opens it and calls its entry point (window_module.h).
//
// The module is looked for only there: the directory of /proc/self/exe, which is the
// executable itself with every symbolic link resolved, so a link to the program elsewhere
// (a bin directory, say) still finds it. There is no search path and no environment override.
// It is opened with RTLD_NOW, so that a module that does not fit this program fails here, in
// one line, rather than at its first call, and it is never closed: the console it returns runs
// its code until the program ends.
#include "platform/window/window.h"
#include "platform/window/window_module.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace sw::platform {

namespace {

constexpr const char* HEADLESS_HINT = "; run with --headless to work without a window";

// The module's path, or "" with error set.
std::string module_path(std::string& error)
{
    char exe[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof exe) {
        error = std::string("cannot open a window: cannot find the program's own file in "
                            "/proc/self/exe (") +
                (length < 0 ? std::strerror(errno) : "name too long") + ")" + HEADLESS_HINT;
        return "";
    }
    std::string path(exe, static_cast<size_t>(length));
    path.erase(path.find_last_of('/') + 1);
    return path + SCENEWRIGHT_WINDOW_MODULE;
}

// dlerror's text on one line.
std::string load_error()
{
    const char* text = dlerror();
    std::string line = text ? text : "unknown error";
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

} // namespace

std::unique_ptr<Console> open_window_console(const std::string& scene_name, std::string& error)
{
    const std::string path = module_path(error);
    if (path.empty())
        return nullptr;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        error = "cannot open a window: cannot load the window module (" + load_error() + ")" + HEADLESS_HINT;
        return nullptr;
    }
    dlerror();
    const auto entry = reinterpret_cast<WindowModuleEntry>(dlsym(module, WINDOW_MODULE_ENTRY));
    if (!entry) {
        error = "cannot open a window: " + path + " is not this program's window module (" + load_error() +
                ")" + HEADLESS_HINT;
        return nullptr;
    }
    char why[1024] = "";
    std::unique_ptr<Console> console(entry(scene_name.c_str(), why, sizeof why));
    if (!console)
        error = why[0] ? why : std::string("cannot open a window") + HEADLESS_HINT;
    return console;
}

} // namespace sw::platform
