/*
 * Reads console replies for the scene dialogs and turns them into numbers. read_reply cuts a line
 * to a length limit, and the scanners convert successive floats with strtof. ask_real and
 * ask_vector print a prompt showing the current value and overwrite it only when the reply gives
 * every number wanted. Otherwise they leave it untouched and return false.
 */
#include "scenefile/dialog_input.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace sw::scenefile {

std::optional<std::string> read_reply(platform::Console& console, size_t limit)
{
    std::optional<std::string> line = console.read_line();
    if (line && line->size() > limit)
        line->resize(limit);
    return line;
}

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

// Reals from at into out[0..count), each one strtof conversion, stopping at the first that
// does not convert or is not finite. With commas, one comma between two numbers is passed over.
int scan_from(const char* at, float* out, int count, bool commas)
{
    int stored = 0;
    while (stored < count) {
        // A comma is only passed over between numbers, so "1, 2,3" gives 1, 2, 3 but a leading
        // comma ends the scan.
        if (commas && stored > 0) {
            const char* p = at;
            while (blank(*p))
                ++p;
            if (*p == ',')
                at = p + 1;
        }
        char* end = nullptr;
        const float value = std::strtof(at, &end);
        // strtof also accepts infinity and NaN as text; these end the scan like a non-number.
        if (end == at || !std::isfinite(value))
            break;
        out[stored++] = value;
        at = end;
    }
    return stored;
}

} // namespace

int scan_reals(const std::string& text, float* out, int count)
{
    return scan_from(text.c_str(), out, count, false);
}

int scan_vector_reals(const std::string& text, float* out, int count)
{
    const char* at = text.c_str();
    while (blank(*at))
        ++at;
    // Only one opening bracket is passed over; a closing bracket, like any other text, ends the
    // scan.
    if (*at == '<' || *at == '{')
        ++at;
    return scan_from(at, out, count, true);
}

void report_short_reply(platform::Console& console, const std::string& reply, const char* wanted, int got)
{
    // A reply with nothing but blanks means the value is kept, so it is not reported.
    if (reply.find_first_not_of(" \t\r") == std::string::npos)
        return;
    console.printf("Need %s numbers, got %d: value kept\n", wanted, got);
}

bool scan_integer(const std::string& text, int& out)
{
    const char* at = text.c_str();
    char* end = nullptr;
    // errno is cleared so that ERANGE can only come from this strtol; the int bounds are checked
    // as well because long may be wider. Trailing text is accepted: "12abc" gives 12.
    errno = 0;
    const long value = std::strtol(at, &end, 10);
    if (end == at || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return false;
    out = static_cast<int>(value);
    return true;
}

bool ask_real(platform::Console& console, size_t limit, const char* prompt, float& value)
{
    console.printf(prompt, static_cast<double>(value));
    const std::optional<std::string> reply = read_reply(console, limit);
    float read = 0.0f;
    if (!reply || scan_reals(*reply, &read, 1) != 1)
        return false;
    value = read;
    return true;
}

bool ask_vector(platform::Console& console, size_t limit, const char* prompt, view::Vector& value)
{
    console.printf(prompt, static_cast<double>(value.x), static_cast<double>(value.y),
                   static_cast<double>(value.z));
    const std::optional<std::string> reply = read_reply(console, limit);
    if (!reply)
        return false;
    float read[3];
    const int got = scan_vector_reals(*reply, read, 3);
    // A reply such as "1 2" prints "got 2", and the old vector stays.
    if (got != 3) {
        report_short_reply(console, *reply, "three", got);
        return false;
    }
    value = {read[0], read[1], read[2]};
    return true;
}

} // namespace sw::scenefile
