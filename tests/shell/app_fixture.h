// An App started headless on a scripted console, in a given video mode.
#pragma once

#include "shell/main_loop.h"
#include "support/test_support.h"

namespace sw::test {

struct AppFixture {
    explicit AppFixture(int16_t mode = 2, std::string input = "") : console(std::move(input)), app(console)
    {
        shell::StartOptions options;
        options.mode = mode;
        shell::start_up(app, options);
    }
    ScriptConsole console;
    shell::App app;
};

} // namespace sw::test
