#include "platform/headless_console.h"

namespace sw::platform {

void HeadlessConsole::write(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), out_);
    // Flushed at once so that the output interleaves correctly with what the signal handlers
    // write straight to the file descriptor.
    std::fflush(out_);
}

std::optional<std::string> HeadlessConsole::read_line()
{
    std::fflush(out_);
    std::string line;
    int c = std::getc(in_);
    if (c == EOF)
        return std::nullopt;
    while (c != EOF && c != '\n') {
        if (line.size() < MAX_LINE_BYTES)
            line.push_back(static_cast<char>(c));
        c = std::getc(in_);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::optional<int> HeadlessConsole::read_key()
{
    std::fflush(out_);
    int c = std::getc(in_);
    if (c == EOF)
        return std::nullopt;
    return c;
}

} // namespace sw::platform
