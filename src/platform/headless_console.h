// The headless front end: no window. Standard input is the keyboard and the console in one
// byte stream (a key read takes the next byte, a line read the bytes up to the line end);
// console output goes to standard output. The screen lives only in memory; scripts look at it
// through the screen dump. This is how tests and scripts drive a whole session from a file.
#pragma once

#include "platform/console.h"

#include <cstdio>

namespace sw::platform {

class HeadlessConsole : public Console {
public:
    HeadlessConsole(std::FILE* in = stdin, std::FILE* out = stdout) : in_(in), out_(out) {}

    void write(std::string_view text) override;
    std::optional<std::string> read_line() override;
    std::optional<int> read_key() override;
    void leave_graphics() override { graphics_ = false; }
    void return_to_graphics() override { graphics_ = true; }
    bool in_graphics() const override { return graphics_; }
    void present(const Screen&) override {}
    void show_progress(const Screen&) override {}

private:
    std::FILE* in_;
    std::FILE* out_;
    bool graphics_ = false;
};

} // namespace sw::platform
