#include "export/text_sink.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>

namespace sw::exporter {

namespace {

constexpr size_t SINK_BUFFER_BYTES = 1 << 18;
// Below this magnitude a scaled value is an integer that a double and a uint64_t hold exactly.
constexpr double EXACT_LIMIT = 9.0e15;
constexpr double POWERS_OF_TEN[] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};

} // namespace

size_t format_fixed(char* out, float value, int decimals)
{
    // A float has 24 significant bits and 10^6 needs 20, so the scaled value is exact in a
    // double; rounding it to an integer, ties to even, is then exactly printf's rounding of the
    // decimal expansion. Values too large for that, and the non-finite ones, go to printf.
    const double scaled = static_cast<double>(value) * POWERS_OF_TEN[decimals];
    if (!(std::fabs(scaled) < EXACT_LIMIT)) {
        const int n = std::snprintf(out, FIXED_MAX_CHARS, "%.*f", decimals, static_cast<double>(value));
        return n < 0 ? 0 : static_cast<size_t>(n);
    }
    uint64_t digits_value = static_cast<uint64_t>(std::fabs(std::nearbyint(scaled)));
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + digits_value % 10);
        digits_value /= 10;
    } while (digits_value != 0 || count <= decimals);
    size_t n = 0;
    if (std::signbit(value))
        out[n++] = '-';
    for (int i = count - 1; i >= decimals; --i)
        out[n++] = digits[i];
    if (decimals > 0) {
        out[n++] = '.';
        for (int i = decimals - 1; i >= 0; --i)
            out[n++] = digits[i];
    }
    return n;
}

double written_fixed(float value, int decimals)
{
    // The digits written are those of the scaled value rounded to an integer k, so the text is
    // k / 10^decimals, and the division gives the double nearest to it as strtod does. Beyond
    // the exact range a float is a whole number, written and read back as it is.
    const double scaled = static_cast<double>(value) * POWERS_OF_TEN[decimals];
    if (!(std::fabs(scaled) < EXACT_LIMIT))
        return static_cast<double>(value);
    return std::nearbyint(scaled) / POWERS_OF_TEN[decimals];
}

TextSink::TextSink(std::FILE* file) : file_(file), buffer_(SINK_BUFFER_BYTES) {}

void TextSink::drain()
{
    if (used_ > 0 && std::fwrite(buffer_.data(), 1, used_, file_) != used_)
        ok_ = false;
    used_ = 0;
}

void TextSink::make_room(size_t bytes)
{
    if (buffer_.size() - used_ < bytes)
        drain();
    if (buffer_.size() < bytes)
        buffer_.resize(bytes);
}

void TextSink::put(std::string_view text)
{
    make_room(text.size());
    std::memcpy(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
}

void TextSink::print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed < 0) {
        ok_ = false;
    } else {
        make_room(static_cast<size_t>(needed) + 1);
        std::vsnprintf(buffer_.data() + used_, buffer_.size() - used_, format, args);
        used_ += static_cast<size_t>(needed);
    }
    va_end(args);
}

void TextSink::fixed(float value, int decimals)
{
    make_room(FIXED_MAX_CHARS);
    used_ += format_fixed(buffer_.data() + used_, value, decimals);
}

void TextSink::write_triple(const view::Vector& v, bool brackets)
{
    make_room(3 * (FIXED_MAX_CHARS + 1) + 2);
    char* out = buffer_.data() + used_;
    size_t n = 0;
    if (brackets) {
        out[n++] = ' ';
        out[n++] = '<';
    }
    const float components[3] = {v.x, v.y, v.z};
    for (int i = 0; i < 3; ++i) {
        if (i > 0 || !brackets)
            out[n++] = ' ';
        n += format_fixed(out + n, components[i], 3);
    }
    if (brackets)
        out[n++] = '>';
    used_ += n;
}

bool TextSink::finish()
{
    drain();
    if (std::fflush(file_) != 0 || std::ferror(file_))
        ok_ = false;
    return ok_;
}

} // namespace sw::exporter
