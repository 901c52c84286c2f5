// scenewright: argument parsing and wiring only.
#include "platform/console.h"
#include "platform/headless_console.h"
#include "platform/window/window.h"
#include "shell/key_table.h"
#include "shell/main_loop.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* usage_text =
    "Usage: scenewright [--headless] [--mode N] [--threads N] [scene.val]\n"
    "\n"
    "An interactive modeller and previewer for ray-tracer scenes.\n"
    "\n"
    "  scene.val     a scene file to read at start-up (read only when it is the one argument\n"
    "                besides the options)\n"
    "  --headless    no window: standard input is the keyboard and the console in one byte\n"
    "                stream, console output goes to standard output; key 'G' writes the\n"
    "                screen to dump.tga\n"
    "  --mode N      video mode 0 to 4 (320x200, 640x400, 640x480, 800x600, 1024x768);\n"
    "                skips the mode menu\n"
    "  --threads N   threads that shade a render, 1 to 64 (default: the number of cores;\n"
    "                1 renders on one thread)\n"
    "  --help        this text\n"
    "  --version     the program's version\n"
    "\n"
    "Exit status: 0 after the quit keys or the end of input, 1 after a fatal failure,\n"
    "2 for a usage error or when no window can be opened.\n";

int usage_error(const std::string& text)
{
    std::fprintf(stderr, "scenewright: %s\nTry 'scenewright --help'.\n", text.c_str());
    return 2;
}

// A thread count from 1 to 64 in decimal digits; 0 for anything else.
int parse_threads(const std::string& value)
{
    if (value.empty() || value.size() > 2)
        return 0;
    int n = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return 0;
        n = 10 * n + (c - '0');
    }
    return n <= 64 ? n : 0;
}

int default_threads()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores < 1 ? 1 : (cores > 64 ? 64 : static_cast<int>(cores));
}

} // namespace

int main(int argc, char** argv)
{
    bool headless = false;
    sw::shell::StartOptions options;
    options.render_threads = default_threads();
    std::vector<std::string> positional;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options_done || arg.empty() || arg[0] != '-' || arg == "-") {
            positional.push_back(arg);
        } else if (arg == "--") {
            options_done = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(usage_text, stdout);
            std::fputs(("\n" + sw::shell::key_list_text()).c_str(), stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("scenewright %s\n", SCENEWRIGHT_VERSION);
            return 0;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--mode" || arg.rfind("--mode=", 0) == 0) {
            std::string value;
            if (arg == "--mode") {
                if (i + 1 >= argc)
                    return usage_error("--mode needs a value from 0 to 4");
                value = argv[++i];
            } else {
                value = arg.substr(7);
            }
            if (value.size() != 1 || value[0] < '0' || value[0] > '4')
                return usage_error("bad mode '" + value + "': give a number from 0 to 4");
            options.mode = static_cast<int16_t>(value[0] - '0');
        } else if (arg == "--threads" || arg.rfind("--threads=", 0) == 0) {
            std::string value;
            if (arg == "--threads") {
                if (i + 1 >= argc)
                    return usage_error("--threads needs a value from 1 to 64");
                value = argv[++i];
            } else {
                value = arg.substr(10);
            }
            const int threads = parse_threads(value);
            if (threads < 1)
                return usage_error("bad thread count '" + value + "': give a number from 1 to 64");
            options.render_threads = threads;
        } else {
            return usage_error("unknown option '" + arg + "'");
        }
    }
    // Exactly one scene file is read; with two or more, none is.
    if (positional.size() == 1)
        options.scene_file = positional[0];

    try {
        std::unique_ptr<sw::platform::Console> console;
        if (headless) {
            console = std::make_unique<sw::platform::HeadlessConsole>();
        } else {
            std::string error;
            console = sw::platform::open_window_console(options.scene_file.value_or(""), error);
            if (!console) {
                std::fprintf(stderr, "scenewright: %s\n", error.c_str());
                return 2;
            }
        }
        sw::platform::set_message_console(console.get());
        sw::shell::App app(*console);
        const int status = sw::shell::run_session(app, options);
        sw::platform::set_message_console(nullptr);
        return status;
    } catch (const std::bad_alloc&) {
        std::fputs("Out of memory\n", stdout);
        return 1;
    }
}
