/*
 * Formats printf-style text into strings for Console output, and routes diagnostic messages
 * through two file-wide pointers. An installed capture list takes precedence over an installed
 * console, and with neither installed the text goes to standard output.
 */
#include "platform/console.h"

#include <cstdio>
#include <vector>

namespace sw::platform {

namespace {
Console* g_message_console = nullptr;
std::vector<std::string>* g_message_capture = nullptr;

std::string format_text(const char* format, va_list args)
{
    char small[512];
    va_list copy;
    // The first pass works on a copy because vsnprintf consumes the va_list. A 600-character
    // result reports n = 600, overflows the 512-byte buffer, and is formatted again into 601 bytes
    // from the untouched args.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return {};
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    return std::string(big.data(), static_cast<size_t>(n));
}
} // namespace

std::optional<InputEvent> Console::read_input()
{
    const std::optional<int> key = read_key();
    if (!key)
        return std::nullopt;
    InputEvent event;
    event.key = *key;
    return event;
}

void Console::vprintf(const char* format, va_list args) { write(format_text(format, args)); }

void Console::printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
}

void set_message_console(Console* console) { g_message_console = console; }

void set_message_capture(std::vector<std::string>* capture) { g_message_capture = capture; }

void message(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    if (g_message_capture) {
        g_message_capture->push_back(format_text(format, args));
    } else if (g_message_console) {
        g_message_console->vprintf(format, args);
    } else {
        // Flushed at once so each message appears as soon as it is printed.
        std::vfprintf(stdout, format, args);
        std::fflush(stdout);
    }
    va_end(args);
}

} // namespace sw::platform
