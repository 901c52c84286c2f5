// The exporters' own fixed-point formatter must write exactly what printf writes.
#include "export/text_sink.h"

#include "support/scene_builders.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>

namespace sw::exporter {
namespace {

// Checks that format_fixed, given a float and a count of decimals, writes exactly the text
// snprintf writes with "%.*f" for the same value. One test runs chosen edge values (signed zeros,
// ties, subnormals, huge values, infinities, NaNs) at five decimal counts, and another runs 200000
// seeded draws. The last test checks that TextSink's methods write one line like printf and that
// finish reports a write that failed.
std::string with_printf(float value, int decimals)
{
    char text[128];
    // Widening a float to double is exact, so printf sees precisely the value the formatter gets.
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    return text;
}

std::string with_formatter(float value, int decimals)
{
    char text[FIXED_MAX_CHARS];
    // format_fixed returns the count of characters it wrote, and the string is built from that
    // count rather than from a terminating zero.
    return std::string(text, format_fixed(text, value, decimals));
}

TEST(FormatFixed, MatchesPrintfOnChosenValues)
{
    const float values[] = {
        0.0f,
        -0.0f,
        1.0f,
        -1.0f,
        0.5f,
        0.0625f,
        -0.0625f,
        0.125f,
        0.375f,
        2.5f,
        0.0005f,
        -0.0004f,
        -0.0005f,
        0.0015f,
        1e-30f,
        -1e-30f,
        1e-45f,
        123456.789f,
        9.0e9f,
        4.2e15f,
        9.1e15f,
        1e20f,
        -3e25f,
        FLT_MAX,
        -FLT_MAX,
        FLT_MIN,
        0.1f,
        0.7f,
        1.21f,
        1.16f,
        0.999999f,
        0.9995f,
        99.9995f,
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(),
        -std::numeric_limits<float>::quiet_NaN(),
    };
    // Each value is tried at every decimal count, and a mismatch reports both.
    for (int decimals : {0, 2, 3, 4, 6})
        for (float v : values)
            EXPECT_EQ(with_formatter(v, decimals), with_printf(v, decimals)) << v << " " << decimals;
}

TEST(FormatFixed, MatchesPrintfOnRandomFloats)
{
    // The fixed seed makes a failing draw come up again on every run.
    std::mt19937 rng(7);
    std::uniform_int_distribution<uint32_t> bits;
    std::uniform_real_distribution<float> scaled(-2000.0f, 2000.0f);
    for (int i = 0; i < 200000; ++i) {
        // Half the values from every bit pattern, half from the range the exports meet.
        float v;
        if (i % 2 == 0) {
            const uint32_t b = bits(rng);
            // Random bit patterns reach NaNs, infinities, subnormals and values far beyond the
            // scaled range.
            std::memcpy(&v, &b, sizeof v);
        } else {
            // Dividing by 2 to the power i % 20 spreads magnitudes from 2000 down to about 0.0038
            // (2000 / 524288).
            v = scaled(rng) / static_cast<float>(1 << (i % 20));
        }
        const int decimals = (i % 4 == 0) ? 6 : 3;
        // ASSERT stops at the first mismatch, so one fault cannot flood the output over 200000
        // draws.
        ASSERT_EQ(with_formatter(v, decimals), with_printf(v, decimals)) << v;
    }
}

TEST(TextSink, FormatsLikePrintfAndReportsAFailedWrite)
{
    const std::string text = test::capture_output([](std::FILE* f) {
        TextSink out(f);
        out.put("a");
        out.triple({1.0f, -0.0004f, 2.5f});
        out.bracketed_triple({0.0625f, 3.0f, -7.25f});
        out.print(" %d %.2f\n", 42, 1.005);
        EXPECT_TRUE(out.finish());
    });
    // -0.0004 keeps its minus sign as -0.000, and the exact tie 0.0625 becomes 0.062, both as
    // printf writes them.
    EXPECT_EQ(text, "a 1.000 -0.000 2.500 <0.062 3.000 -7.250> 42 1.00\n");

    // Every write to /dev/full fails, so finish must return false.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    TextSink out(full);
    out.put("something");
    EXPECT_FALSE(out.finish());
    std::fclose(full);
}

} // namespace
} // namespace sw::exporter
