// Shared helpers for the unit tests: a console that replays scripted input and records
// everything printed, and a scratch directory that is removed afterwards.
#pragma once

#include "platform/console.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sw::test {

// Input is one byte stream, as in the headless back end: a key takes the next byte, a line
// takes the bytes up to "\n" (dropping "\r\n" or "\n").
class ScriptConsole : public platform::Console {
public:
    explicit ScriptConsole(std::string input = "") : input_(std::move(input)) {}

    void write(std::string_view text) override { output += text; }
    std::optional<std::string> read_line() override;
    std::optional<int> read_key() override;
    void leave_graphics() override
    {
        graphics_ = false;
        ++leaves;
    }
    void return_to_graphics() override
    {
        graphics_ = true;
        ++returns;
    }
    bool in_graphics() const override { return graphics_; }
    void present(const platform::Screen&) override { ++presents; }
    void show_progress(const platform::Screen&) override { ++progress_calls; }

    void feed(const std::string& more) { input_ += more; }
    // True once every byte of the input has been read.
    bool exhausted() const { return pos_ >= input_.size(); }

    std::string output;
    int leaves = 0;
    int returns = 0;
    int presents = 0;
    int progress_calls = 0;

private:
    std::string input_;
    size_t pos_ = 0;
    bool graphics_ = true;
};

// Routes platform::message() to a ScriptConsole for the life of the guard.
class MessageCapture {
public:
    MessageCapture();
    ~MessageCapture();
    const std::string& text() const { return console_.output; }
    void clear() { console_.output.clear(); }

private:
    ScriptConsole console_;
};

// Routes platform::message() to standard error for the life of the guard, so that a death
// test can match the message a dying call prints.
class MessagesToStderr {
public:
    MessagesToStderr();
    ~MessagesToStderr();

private:
    struct Sink;
    std::unique_ptr<Sink> sink_;
};

// A fresh empty directory under the system's temporary directory, removed on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);
// The names in a folder, sorted.
std::vector<std::string> directory_entries(const std::filesystem::path& dir);
// How many times piece occurs in text (overlapping occurrences count).
int count_of(const std::string& text, const std::string& piece);
void write_file(const std::filesystem::path& path, const std::string& contents);

} // namespace sw::test
