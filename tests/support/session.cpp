/*
 * Starts the program binary as a child process with its standard input, output and error on pipes,
 * writes the script to it and gathers both outputs until each reaches end of file or a deadline
 * passes, then reaps the child and records how it ended. run_headless only puts the headless flag
 * in front of the arguments and calls run_scenewright. read_targa loads a picture the program
 * wrote and accepts it only when the file is exactly 18 header bytes plus 3 bytes a pixel for the
 * width and height the header gives.
 */
#include "support/session.h"

#include "support/test_support.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace sw::test {

SessionResult run_scenewright(const std::vector<std::string>& args, const std::string& input,
                              const std::filesystem::path& workdir, int timeout_seconds, long file_size_limit)
{
    SessionResult result;
    int in_pipe[2], out_pipe[2], err_pipe[2];
    // If any pipe cannot be made, the default result comes back, with exit status -1 and empty
    // outputs.
    if (pipe(in_pipe) || pipe(out_pipe) || pipe(err_pipe))
        return result;
    const pid_t pid = fork();
    if (pid == 0) {
        // In the child the pipe ends become descriptors 0, 1 and 2, and all six originals are
        // closed, so no stray copy of a write end keeps a pipe open after the parent closes its
        // side.
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            close(fd);
        // 126 marks a failed setup step in the child and 127 a failed exec.
        if (chdir(workdir.c_str()) != 0)
            _exit(126);
        if (file_size_limit >= 0) {
            // Soft and hard limits are both set, so the program cannot raise its own limit back.
            const rlimit limit{static_cast<rlim_t>(file_size_limit), static_cast<rlim_t>(file_size_limit)};
            signal(SIGXFSZ, SIG_IGN); // stays ignored across exec
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(126);
        }
        std::vector<char*> argv;
        std::string binary = SCENEWRIGHT_BINARY;
        argv.push_back(binary.data());
        // execv takes non-const char pointers, so the arguments are copied into strings the child
        // owns, and those stay alive until the exec.
        std::vector<std::string> copy = args;
        for (auto& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    // With SIGPIPE ignored, writing to a child that has already exited makes write return an
    // error, and the input end is then closed, instead of the test process being killed.
    signal(SIGPIPE, SIG_IGN);

    size_t written = 0;
    int in_fd = in_pipe[1];
    // Non-blocking input lets a long script be written piece by piece between reads, so the parent
    // never stalls on a full input pipe while the child waits for its output to be drained.
    fcntl(in_fd, F_SETFL, O_NONBLOCK);
    // An empty script is never polled for writing, so the child reads end of file at once.
    if (input.empty()) {
        close(in_fd);
        in_fd = -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    bool out_open = true, err_open = true;
    char buf[65536];
    while (out_open || err_open) {
        pollfd fds[3];
        int n = 0;
        if (out_open)
            fds[n++] = {out_pipe[0], POLLIN, 0};
        if (err_open)
            fds[n++] = {err_pipe[0], POLLIN, 0};
        if (in_fd >= 0)
            fds[n++] = {in_fd, POLLOUT, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        // The wait is capped at 1000 ms or the time left, whichever is less, so the deadline is
        // checked at least once a second; entries with no events are skipped below.
        poll(fds, n, static_cast<int>(std::min<long long>(left.count(), 1000)));
        for (int i = 0; i < n; ++i) {
            if (!fds[i].revents)
                continue;
            if (fds[i].fd == in_fd) {
                // Each write sends what the pipe will take: for a 100000-byte script that takes
                // 65536 bytes, written becomes 65536, and the next writable event sends the
                // remaining 34464.
                const ssize_t w = write(in_fd, input.data() + written, input.size() - written);
                if (w > 0)
                    written += static_cast<size_t>(w);
                if (w < 0 || written == input.size()) {
                    close(in_fd);
                    in_fd = -1;
                }
                continue;
            }
            const ssize_t r = read(fds[i].fd, buf, sizeof buf);
            // A read of 0 (end of file) or an error ends that stream; a hang-up also sets revents,
            // so the read reports it.
            if (r <= 0) {
                if (fds[i].fd == out_pipe[0])
                    out_open = false;
                else
                    err_open = false;
                continue;
            }
            (fds[i].fd == out_pipe[0] ? result.out : result.err).append(buf, static_cast<size_t>(r));
        }
    }
    if (in_fd >= 0)
        close(in_fd);
    close(out_pipe[0]);
    close(err_pipe[0]);
    int status = 0;
    // After a timeout the child was sent SIGKILL, so waitpid returns promptly and the status
    // becomes 128 + 9 = 137.
    waitpid(pid, &status, 0);
    if (WIFEXITED(status))
        result.exit_status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.exit_status = 128 + WTERMSIG(status);
    return result;
}

SessionResult run_headless(const std::vector<std::string>& args, const std::string& input,
                           const std::filesystem::path& workdir, int timeout_seconds, long file_size_limit)
{
    // Arguments {"export", "a.dkb"} become {"--headless", "export", "a.dkb"}.
    std::vector<std::string> all{"--headless"};
    all.insert(all.end(), args.begin(), args.end());
    return run_scenewright(all, input, workdir, timeout_seconds, file_size_limit);
}

Targa read_targa(const std::filesystem::path& path)
{
    Targa t;
    const std::string bytes = read_file(path);
    if (bytes.size() < 18)
        return t;
    t.header.assign(bytes.begin(), bytes.begin() + 18);
    // Width and height are little-endian in header bytes 12–13 and 14–15: bytes 0x40 and 0x01 give
    // 320.
    t.width = t.header[12] | (t.header[13] << 8);
    t.height = t.header[14] | (t.header[15] << 8);
    // A 320 by 200 picture must be 18 + 320 × 200 × 3 = 192018 bytes; any other size leaves ok
    // false, with the header filled in but no pixels.
    const size_t expected = 18 + static_cast<size_t>(t.width) * t.height * 3;
    if (bytes.size() != expected)
        return t;
    t.bgr.assign(bytes.begin() + 18, bytes.end());
    t.ok = true;
    return t;
}

} // namespace sw::test
