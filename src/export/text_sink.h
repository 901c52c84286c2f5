// Buffered text output for the exporters. Lines are formatted into a large buffer of our own
// and handed to the stream in big blocks; the fixed-point numbers of the triangle lines, which
// dominate the exports, have a formatter of their own that writes exactly what "%.3f" writes.
// A failed write is remembered and reported once by finish().
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>
#include <vector>

#include "view/vector.h"

namespace sw::exporter {

// Longest text format_fixed writes (a float of the largest magnitude with six decimals).
inline constexpr size_t FIXED_MAX_CHARS = 64;

// Writes value as std::snprintf writes it with "%.*f" and `decimals` (0 to 6), the float
// widened to double, and returns the number of characters (no terminating zero).
size_t format_fixed(char* out, float value, int decimals);

// The number format_fixed writes, read back as a double (what strtod gives for that text).
double written_fixed(float value, int decimals);

class TextSink {
public:
    explicit TextSink(std::FILE* file);
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;

    void put(std::string_view text);
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // value as "%.*f" writes it.
    void fixed(float value, int decimals);
    // " x y z" and " <x y z>", each number as "%.3f" writes it.
    void triple(const view::Vector& v) { write_triple(v, false); }
    void bracketed_triple(const view::Vector& v) { write_triple(v, true); }

    // Hands everything buffered to the stream and flushes it. False when any write failed.
    bool finish();

private:
    void write_triple(const view::Vector& v, bool brackets);
    void make_room(size_t bytes);
    void drain();

    std::FILE* file_;
    std::vector<char> buffer_;
    size_t used_ = 0;
    bool ok_ = true;
};

} // namespace sw::exporter
