// Runs the real scenewright binary on a scripted session: the script is its standard input,
// the working directory a scratch folder, and what it printed and its exit status come back.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sw::test {

struct SessionResult {
    int exit_status = -1; // the exit code, or 128 + the signal number when killed
    std::string out;
    std::string err;
    bool timed_out = false;
};

// file_size_limit, when not negative, caps the size of every file the program writes (a write
// past it fails with EFBIG instead of raising SIGXFSZ), to make a write fail part-way.
SessionResult run_scenewright(const std::vector<std::string>& args, const std::string& input,
                              const std::filesystem::path& workdir, int timeout_seconds = 60,
                              long file_size_limit = -1);

// A headless session: `--headless` plus the arguments given.
SessionResult run_headless(const std::vector<std::string>& args, const std::string& input,
                           const std::filesystem::path& workdir, int timeout_seconds = 60,
                           long file_size_limit = -1);

// Reads a 24-bit Targa file written by the program.
struct Targa {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> header;
    std::vector<unsigned char> bgr; // rows from the top, 3 bytes a pixel
    bool ok = false;
    // Blue, green, red of pixel (x, y), y counted from the top.
    const unsigned char* at(int x, int y) const { return &bgr[(static_cast<size_t>(y) * width + x) * 3]; }
};
Targa read_targa(const std::filesystem::path& path);

} // namespace sw::test
