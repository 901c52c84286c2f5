/*
 * Runs the real program in a window on its own Xvfb server for end-to-end tests. VirtualDisplay
 * forks Xvfb, learns the display number Xvfb reports over a pipe, and runs shell commands against
 * that display. WindowProgram forks the binary into a work directory with DISPLAY set and polls
 * for its exit status. parse_xwd turns an xwd dump into 0xRRGGBB pixels, and send_close_request
 * speaks the X protocol on the display's Unix socket to deliver WM_DELETE_WINDOW. The ":N" name
 * from VirtualDisplay is what the other two take as their display.
 */
#include "e2e/x_session.h"

#include "support/test_support.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace sw::test {

// Splits PATH at each colon and tests dir/program for execute permission. Empty entries are
// skipped rather than read as the current directory, so "/usr/bin::/bin" checks only /usr/bin and
// /bin.
bool on_path(const std::string& program)
{
    const char* path = std::getenv("PATH");
    if (!path)
        return false;
    std::string dirs = path;
    size_t start = 0;
    // Using <= visits the segment after the last colon. find's npos is clamped to size, and start
    // = size + 1 then ends the loop.
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

namespace {

// Moves the opened file onto fd. If open fails, fd keeps whatever it had. The 0644 mode only
// matters with O_CREAT.
void redirect(int fd, const char* path, int flags)
{
    const int opened = open(path, flags, 0644);
    if (opened >= 0) {
        dup2(opened, fd);
        close(opened);
    }
}

} // namespace

VirtualDisplay::VirtualDisplay()
{
    int fds[2];
    if (pipe(fds) != 0) {
        error_ = "pipe failed";
        return;
    }
    // The child closes the read end, silences stdio and execs Xvfb with -displayfd naming the
    // write end, where Xvfb writes its chosen number and a newline. Exit code 127 means exec
    // failed.
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        redirect(0, "/dev/null", O_RDONLY);
        redirect(1, "/dev/null", O_WRONLY);
        redirect(2, "/dev/null", O_WRONLY);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent drops its copy of the write end so that read returns 0 once the child closes it.
    // That happens on a failed exec, for example, and ends the wait early instead of at the
    // deadline.
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        error_ = "fork failed";
        return;
    }
    // Xvfb writes the display number once it accepts connections.
    std::string number;
    // Polls in 200 ms steps for up to 20 s until a newline arrives. Partial reads accumulate in
    // number.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0)
            continue;
        char buf[32];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (number.empty() || number.find('\n') == std::string::npos) {
        error_ = "Xvfb did not start";
        return;
    }
    // E.g. "99\n" gives ":99".
    name_ = ":" + number.substr(0, number.find('\n'));
}

VirtualDisplay::~VirtualDisplay()
{
    // SIGTERM, then reap so no zombie remains. This also runs when Xvfb never reported a number
    // but fork succeeded.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

// The child's stderr is merged into out. status is the shell's exit code, or -1 if popen failed or
// the shell died by signal. timeout exits with 124 when it stops the command.
CommandResult VirtualDisplay::run(const std::string& command, int timeout_seconds) const
{
    CommandResult result;
    const std::string line =
        "DISPLAY=" + name_ + " timeout " + std::to_string(timeout_seconds) + " " + command + " 2>&1";
    std::FILE* pipe = popen(line.c_str(), "r");
    if (!pipe)
        return result;
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        result.out.append(buf, n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

WindowProgram::WindowProgram(const std::vector<std::string>& args, const std::filesystem::path& workdir,
                             const std::string& display)
    : workdir_(workdir)
{
    // The parent returns with the child's pid. Only the child (pid 0) runs the rest, and it never
    // returns.
    pid_ = fork();
    if (pid_ != 0)
        return;
    // chdir comes first so the relative window.out and window.err land in workdir. Exit code 126
    // marks a failed chdir.
    if (chdir(workdir.c_str()) != 0)
        _exit(126);
    redirect(0, "/dev/null", O_RDONLY);
    redirect(1, "window.out", O_WRONLY | O_CREAT | O_TRUNC);
    redirect(2, "window.err", O_WRONLY | O_CREAT | O_TRUNC);
    // Without WAYLAND_DISPLAY, and with SDL forced to x11, the window opens on the given X
    // display.
    unsetenv("WAYLAND_DISPLAY");
    if (display.empty()) {
        unsetenv("DISPLAY");
    } else {
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    // In the sanitizer build: no leak check for the window program. SDL leaves D-Bus set up at
    // exit (it shuts D-Bus down only when asked, since other libraries may share it), and that
    // memory hangs off blocks of X11 libraries SDL has already unloaded, which no suppression
    // can name. The headless sessions check the rest of the program for leaks.
    const char* asan_options = getenv("ASAN_OPTIONS");
    // detect_leaks=0 is appended after any inherited options, separated by a colon.
    const std::string without_leaks = std::string(asan_options ? asan_options : "") + ":detect_leaks=0";
    setenv("ASAN_OPTIONS", without_leaks.c_str(), 1);
    // execv needs non-const char*, so the arguments are copied. argv[0] is the binary path, and
    // the list must end with a null pointer.
    std::vector<std::string> copy = args;
    std::string binary = SCENEWRIGHT_BINARY;
    std::vector<char*> argv{binary.data()};
    for (auto& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
}

WindowProgram::~WindowProgram()
{
    // A set status_ means the child was already reaped. Otherwise it is killed and reaped here.
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

// Checks waitpid with WNOHANG every 20 ms until the deadline, so timeout 0 makes one check. The
// status is cached because the pid can be reaped only once. E.g. death by SIGKILL (9) gives 137.
std::optional<int> WindowProgram::wait_exit(double timeout_seconds)
{
    if (status_ || pid_ <= 0)
        return status_;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(timeout_seconds * 1000));
    for (;;) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return status_;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string WindowProgram::out() const { return read_file(workdir_ / "window.out"); }
std::string WindowProgram::err() const { return read_file(workdir_ / "window.err"); }

namespace {

// Reads four bytes, most significant first. The caller must keep at + 4 within bytes.
uint32_t big_endian32(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// Counts trailing zero bits: 0xff0000 gives 16, and a zero mask gives 0.
int lowest_bit(uint32_t mask)
{
    int shift = 0;
    while (mask && !(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

} // namespace

Screenshot parse_xwd(const std::string& bytes)
{
    // The header is 25 big-endian 32-bit fields, then the window name up to header_size, then
    // ncolors colour entries of 12 bytes, then the image rows.
    Screenshot shot;
    // 100 bytes is the 25-field header.
    if (bytes.size() < 100)
        return shot;
    const auto field = [&bytes](int i) { return big_endian32(bytes, static_cast<size_t>(i) * 4); };
    const uint32_t header_size = field(0), format = field(2), width = field(4), height = field(5);
    const uint32_t byte_order = field(7), bits_per_pixel = field(11), bytes_per_line = field(12);
    const uint32_t red_mask = field(14), green_mask = field(15), blue_mask = field(16), ncolors = field(19);
    constexpr uint32_t ZPIXMAP = 2;
    // The 10000 limits keep width * 4 from overflowing. bytes_per_line may exceed width * 4
    // because of row padding.
    if (format != ZPIXMAP || bits_per_pixel != 32 || width == 0 || height == 0 || width > 10000 ||
        height > 10000 || bytes_per_line < width * 4)
        return shot;
    // Pixel data starts after the header and the 12-byte colour entries. The size check covers
    // every row, so the loops below stay inside bytes.
    const size_t image = size_t{header_size} + size_t{ncolors} * 12;
    if (bytes.size() < image + size_t{bytes_per_line} * height)
        return shot;
    shot.width = static_cast<int>(width);
    shot.height = static_cast<int>(height);
    shot.rgb.resize(size_t{width} * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const size_t at = image + size_t{y} * bytes_per_line + size_t{x} * 4;
            uint32_t p = 0;
            // E.g. bytes 10 20 30 00 give p = 0x00302010 with byte_order 0 and 0x10203000
            // otherwise.
            for (int i = 0; i < 4; ++i) {
                const uint32_t b = static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
                p |= byte_order == 0 ? b << (8 * i) : b << (8 * (3 - i)); // 0: least significant first
            }
            // Each channel is masked and shifted down. E.g. p 0x00302010 with red mask 0xff0000
            // gives r 0x30.
            const uint32_t r = (p & red_mask) >> lowest_bit(red_mask);
            const uint32_t g = (p & green_mask) >> lowest_bit(green_mask);
            const uint32_t b = (p & blue_mask) >> lowest_bit(blue_mask);
            shot.rgb[size_t{y} * width + x] = (r << 16) | (g << 8) | b;
        }
    }
    shot.ok = true;
    return shot;
}

namespace {

// Loops over partial writes. A write error or a zero-length write gives false.
bool send_all(int fd, const std::vector<unsigned char>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Overwrites bytes with exactly count bytes, waiting up to 5 s per chunk. A timeout, an error or
// end-of-file gives false.
bool receive(int fd, std::vector<unsigned char>& bytes, size_t count)
{
    bytes.resize(count);
    size_t done = 0;
    while (done < count) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0)
            return false;
        const ssize_t n = read(fd, bytes.data() + done, count - done);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Little-endian, matching the 'l' byte order declared in the connection set-up.
void put32(std::vector<unsigned char>& bytes, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void put16(std::vector<unsigned char>& bytes, uint16_t v)
{
    bytes.push_back(static_cast<unsigned char>(v & 0xff));
    bytes.push_back(static_cast<unsigned char>(v >> 8));
}

// Little-endian, as the server answers in the byte order the client declared.
uint32_t get32(const std::vector<unsigned char>& bytes, size_t at)
{
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
}

// InternAtom (request 16); 0 on failure.
uint32_t intern_atom(int fd, const std::string& name)
{
    // The layout is opcode, only-if-exists 0, length in 4-byte units, name length, two unused
    // bytes, then the name padded to a multiple of 4. E.g. "WM_PROTOCOLS" has 12 bytes, giving
    // length 5. Reply byte 0 is 1 for a reply and 0 for an error, and the atom sits at offset 8.
    std::vector<unsigned char> request{16, 0};
    const size_t padded = (name.size() + 3) / 4 * 4;
    put16(request, static_cast<uint16_t>(2 + padded / 4));
    put16(request, static_cast<uint16_t>(name.size()));
    put16(request, 0);
    request.insert(request.end(), name.begin(), name.end());
    request.resize(8 + padded, 0);
    std::vector<unsigned char> reply;
    if (!send_all(fd, request) || !receive(fd, reply, 32) || reply[0] != 1)
        return 0;
    return get32(reply, 8);
}

} // namespace

bool send_close_request(const std::string& display, unsigned long window)
{
    // ":5" gives "/tmp/.X11-unix/X5".
    const std::string socket_path = "/tmp/.X11-unix/X" + display.substr(1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
    bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;

    // Connection set-up, little-endian, protocol 11.0, no authorisation (Xvfb asks for none).
    std::vector<unsigned char> setup{'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<unsigned char> reply;
    // In the set-up reply, byte 0 is 1 on success and bytes 6-7 give the length of the rest in
    // 4-byte units. The rest is read and discarded so the next read starts at the next reply.
    ok = ok && send_all(fd, setup) && receive(fd, reply, 8) && reply[0] == 1;
    if (ok) {
        const size_t more = size_t{static_cast<uint16_t>(reply[6] | reply[7] << 8)} * 4;
        ok = receive(fd, reply, more);
    }
    // Each call waits for its own reply, so the replies stay in order.
    const uint32_t protocols = ok ? intern_atom(fd, "WM_PROTOCOLS") : 0;
    const uint32_t delete_window = ok ? intern_atom(fd, "WM_DELETE_WINDOW") : 0;
    if (ok && protocols && delete_window) {
        // SendEvent (request 25) of a ClientMessage (event 33), format 32, no event mask.
        std::vector<unsigned char> request{25, 0};
        // The length is 11 units: a 12-byte header plus the 32-byte event. The event mask 0
        // delivers it to the client that created the window.
        put16(request, 11);
        put32(request, static_cast<uint32_t>(window));
        put32(request, 0);
        request.insert(request.end(), {33, 32, 0, 0});
        put32(request, static_cast<uint32_t>(window));
        put32(request, protocols);
        put32(request, delete_window);
        // The data holds WM_DELETE_WINDOW followed by four zero words, the first of them a zero
        // timestamp.
        for (int i = 0; i < 4; ++i)
            put32(request, 0);
        // GetInputFocus (request 43) after it: its reply shows the server has taken both.
        request.insert(request.end(), {43, 0, 1, 0});
        // SendEvent has no reply. If it fails, its error arrives before the GetInputFocus reply,
        // so byte 0 is 0 and ok becomes false.
        ok = send_all(fd, request) && receive(fd, reply, 32) && reply[0] == 1;
    } else {
        ok = false;
    }
    close(fd);
    return ok;
}

} // namespace sw::test
