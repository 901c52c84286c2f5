// Driving the real program in its window on a virtual X display: an Xvfb server of its own,
// the program started without --headless, xdotool for keys and window geometry, xwd for
// screenshots, and the close request a window manager sends when the user closes a window.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace sw::test {

// Whether an executable of that name is on PATH.
bool on_path(const std::string& program);

struct CommandResult {
    int status = -1;
    std::string out; // standard output and standard error together
};

// An Xvfb server on a display number it picks itself (-displayfd), 1280x1024 at 24 bits,
// stopped on destruction.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool ok() const { return !name_.empty(); }
    const std::string& name() const { return name_; } // ":N"
    const std::string& error() const { return error_; }

    // Runs a shell command with DISPLAY set to this display, at most timeout_seconds long.
    CommandResult run(const std::string& command, int timeout_seconds = 20) const;

private:
    pid_t pid_ = -1;
    std::string name_;
    std::string error_;
};

// The real binary without --headless, in workdir, with DISPLAY set to display (unset when
// display is empty), standard input from /dev/null and its output kept in workdir. Killed on
// destruction if still running.
class WindowProgram {
public:
    WindowProgram(const std::vector<std::string>& args, const std::filesystem::path& workdir,
                  const std::string& display);
    ~WindowProgram();
    WindowProgram(const WindowProgram&) = delete;
    WindowProgram& operator=(const WindowProgram&) = delete;

    // The exit status (128 + the signal when killed), or nullopt while it runs past the timeout.
    std::optional<int> wait_exit(double timeout_seconds);
    bool running() { return !wait_exit(0).has_value(); }
    std::string out() const;
    std::string err() const;

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::filesystem::path workdir_;
};

// A screenshot in the XWD format of xwd: 32-bit ZPixmap only.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<unsigned> rgb; // 0xRRGGBB, rows from the top
    bool ok = false;
    unsigned at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};
Screenshot parse_xwd(const std::string& bytes);

// Sends the window the WM_DELETE_WINDOW message a window manager sends when the user closes
// it, speaking the X protocol directly on the display's local socket.
bool send_close_request(const std::string& display, unsigned long window);

} // namespace sw::test
