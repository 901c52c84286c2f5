// The window back end is a module that the program opens only when it opens a window: the
// program has no SDL library among its needed libraries, a headless run and --help load none,
// and a missing or broken module is one clear line that points to --headless.
#include "e2e/x_session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace sw::test {
namespace {

std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct ShellRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a shell command in dir with standard input from /dev/null (unless the command
// redirects it); its standard output and error come back.
ShellRun run_in(const std::filesystem::path& dir, const std::string& command)
{
    const std::string line =
        "cd " + quoted(dir.string()) + " && { " + command + "; } </dev/null >run.out 2>run.err";
    const int status = std::system(line.c_str());
    ShellRun r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = read_file(dir / "run.out");
    r.err = read_file(dir / "run.err");
    return r;
}

// The libraries an ELF file names as NEEDED, as readelf -d lists them.
std::vector<std::string> needed_libraries(const std::filesystem::path& file)
{
    TempDir dir;
    const ShellRun r = run_in(dir.path(), "readelf -d " + quoted(file.string()));
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> names;
    size_t at = 0;
    while ((at = r.out.find("(NEEDED)", at)) != std::string::npos) {
        const size_t open = r.out.find('[', at);
        const size_t close = r.out.find(']', open);
        if (open == std::string::npos || close == std::string::npos)
            break;
        names.push_back(r.out.substr(open + 1, close - open - 1));
        at = close;
    }
    return names;
}

bool names_sdl(const std::string& text) { return text.find("SDL") != std::string::npos; }

// No display, so that a window that could open does not: the module says so instead.
const std::string no_display = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";

TEST(WindowModule, TheProgramNeedsNoSdlLibrary)
{
    if (!on_path("readelf"))
        GTEST_SKIP() << "readelf is not installed (Debian package binutils): the program's needed "
                        "libraries are not checked";
    const std::vector<std::string> program = needed_libraries(SCENEWRIGHT_BINARY);
    EXPECT_TRUE(std::count(program.begin(), program.end(), "libc.so.6")) << "readelf gave no NEEDED list";
    for (const std::string& name : program)
        EXPECT_FALSE(names_sdl(name)) << name;
#ifdef SCENEWRIGHT_WINDOW_MODULE_FILE
    const std::vector<std::string> module = needed_libraries(SCENEWRIGHT_WINDOW_MODULE_FILE);
    EXPECT_TRUE(std::any_of(module.begin(), module.end(), names_sdl)) << "the module needs no SDL";
#endif
}

TEST(WindowModule, HeadlessAndHelpLoadNoSdlLibrary)
{
    TempDir dir;
    const std::string binary = quoted(SCENEWRIGHT_BINARY);
    const std::string traced = "LD_DEBUG=libs " + binary;
    struct Case {
        std::string arguments;
        int status;
    };
    const Case cases[] = {
        {"--help", 0},
        {"--headless", 1}, // the input ends at the mode menu
        {"--headless --mode 2 < /dev/null", 0},
        {"--headless --mode 4 " + quoted(EXAMPLES_DIR "/every_kind.val") + " < keys", 0},
    };
    write_file(dir / "keys", "Asq"); // every object shown, a shaded render into data.tga, quit
    for (const Case& c : cases) {
        const ShellRun r = run_in(dir.path(), traced + " " + c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.err;
        // The dynamic linker's trace is there: the C library is loaded.
        EXPECT_NE(r.err.find("libc.so.6"), std::string::npos) << c.arguments << ": no trace";
        EXPECT_FALSE(names_sdl(r.err)) << c.arguments << "\n" << r.err;
        EXPECT_EQ(r.err.find("scenewright-window"), std::string::npos) << c.arguments;
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "data.tga"));

#ifdef SCENEWRIGHT_WINDOW_MODULE_FILE
    // Opening a window is what loads it, even when no display is there.
    const ShellRun window = run_in(dir.path(), no_display + traced);
    EXPECT_EQ(window.status, 2);
    EXPECT_TRUE(names_sdl(window.err)) << window.err;
#endif
}

#ifdef SCENEWRIGHT_WINDOW_MODULE_FILE
TEST(WindowModule, MissingOrBrokenModuleIsOneLineThatPointsToHeadless)
{
    // A copy of the program in a directory of its own, where the module is looked for.
    TempDir dir;
    std::filesystem::copy_file(SCENEWRIGHT_BINARY, dir / "scenewright");
    const std::filesystem::path module =
        dir / std::filesystem::path(SCENEWRIGHT_WINDOW_MODULE_FILE).filename();
    struct Case {
        const char* what;
        std::string contents; // of the module file; none when empty
    };
    const Case cases[] = {
        {"missing", ""},
        {"not a shared object", "not an ELF file\n"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(module);
        if (!c.contents.empty())
            write_file(module, c.contents);
        const ShellRun r = run_in(dir.path(), no_display + "./scenewright");
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
        EXPECT_EQ(r.err.rfind("scenewright: cannot open a window: cannot load the window module (", 0), 0u)
            << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(module.string()), std::string::npos) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find("run with --headless"), std::string::npos) << c.what << ": " << r.err;
    }
}

TEST(WindowModule, FoundBesideTheProgramThroughASymbolicLink)
{
    TempDir dir;
    std::filesystem::create_symlink(SCENEWRIGHT_BINARY, dir / "scenewright");
    const ShellRun r = run_in(dir.path(), no_display + "./scenewright");
    EXPECT_EQ(r.status, 2);
    // The module was loaded: what stopped the window is the missing display.
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
}
#endif

} // namespace
} // namespace sw::test
