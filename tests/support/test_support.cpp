/*
 * Implements the console that replays a script and records output, the guards that redirect
 * platform messages, a scratch directory and small file helpers. ScriptConsole keeps one input
 * string and one read position shared by read_line and read_key, so mixed calls consume bytes in
 * order, and feed appends to the same string. Both message guards install their console on
 * construction and set the message console to null on destruction, not back to any earlier
 * console.
 */
#include "support/test_support.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace sw::test {

std::optional<std::string> ScriptConsole::read_line()
{
    // Input "ab\r\ncd" gives "ab", then "cd", then nullopt; a trailing "\n" leaves nothing more to
    // read, so no empty last line is returned.
    if (pos_ >= input_.size())
        return std::nullopt;
    size_t end = input_.find('\n', pos_);
    std::string line;
    if (end == std::string::npos) {
        line = input_.substr(pos_);
        pos_ = input_.size();
    } else {
        line = input_.substr(pos_, end - pos_);
        pos_ = end + 1;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::optional<int> ScriptConsole::read_key()
{
    if (pos_ >= input_.size())
        return std::nullopt;
    // The byte goes through unsigned char, so bytes above 127 come back as 128 to 255 rather than
    // as negative values.
    return static_cast<unsigned char>(input_[pos_++]);
}

MessageCapture::MessageCapture() { platform::set_message_console(&console_); }
MessageCapture::~MessageCapture() { platform::set_message_console(nullptr); }

// Every read answers nullopt and every graphics call does nothing, so code that prompts under this
// guard sees end of input.
struct MessagesToStderr::Sink : platform::Console {
    void write(std::string_view text) override { std::fwrite(text.data(), 1, text.size(), stderr); }
    std::optional<std::string> read_line() override { return std::nullopt; }
    std::optional<int> read_key() override { return std::nullopt; }
    void leave_graphics() override {}
    void return_to_graphics() override {}
    bool in_graphics() const override { return false; }
    void present(const platform::Screen&) override {}
    void show_progress(const platform::Screen&) override {}
};

MessagesToStderr::MessagesToStderr() : sink_(std::make_unique<Sink>())
{
    platform::set_message_console(sink_.get());
}
MessagesToStderr::~MessagesToStderr() { platform::set_message_console(nullptr); }

TempDir::TempDir()
{
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate =
            std::filesystem::temp_directory_path() / ("scenewright-test-" + std::to_string(rd()));
        // create_directory returns false when the name already exists, so a clash only leads to
        // another random name, for up to 100 tries before throwing.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code form keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, ec);
}

int count_of(const std::string& text, const std::string& piece)
{
    int n = 0;
    // Searching again from one past each match counts overlaps: "aa" occurs twice in "aaa".
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

std::string read_file(const std::filesystem::path& path)
{
    // A file that cannot be opened yields an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::filesystem::path& path, const std::string& contents)
{
    // An existing file is truncated and replaced; write errors are not reported.
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

std::vector<std::string> directory_entries(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // Sorting fixes the order, since directory_iterator gives entries in no set order.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace sw::test
