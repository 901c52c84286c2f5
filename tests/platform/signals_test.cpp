/*
 * Tests signal and math-error reporting: the text format_signal_message writes into a caller's
 * buffer, that handlers set up by install_handlers end the process with exit code 1, and the
 * messages and result of on_math_error.
 */
#include "platform/signals.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>

namespace sw::platform {
namespace {

// format_signal_message returns how many bytes it wrote to buf, and the string takes exactly that
// many, so no terminating zero is needed.
std::string message_of(int signal_number, int sub_code)
{
    char buf[128];
    return std::string(buf,
                       static_cast<size_t>(format_signal_message(signal_number, sub_code, buf, sizeof buf)));
}

TEST(Signals, Messages)
{
    // Named signals print their name and SIGHUP its number; for SIGFPE a second line decodes the
    // sub-code, and unknown sub-codes, negative ones too, are printed as numbers.
    const struct {
        int signal_number, sub_code;
        const char* text;
    } cases[] = {
        {SIGINT, 0, "SIGINT caught\n"},
        {SIGILL, 0, "SIGILL caught\n"},
        {SIGSEGV, 0, "SIGSEGV caught\n"},
        {SIGTERM, 0, "SIGTERM caught\n"},
        {SIGABRT, 0, "SIGABRT caught\n"},
        {SIGHUP, 0, "Signal 1 caught\n"},
        {SIGFPE, 126, "SIGFPE caught\nINTO executed with OF flag set\n"},
        {SIGFPE, 127, "SIGFPE caught\nInteger divide by 0\n"},
        {SIGFPE, 129, "SIGFPE caught\nInvalid operation\n"},
        {SIGFPE, 131, "SIGFPE caught\nDivision by zero\n"},
        {SIGFPE, 132, "SIGFPE caught\nNumeric overflow\n"},
        {SIGFPE, 133, "SIGFPE caught\nNumeric underflow\n"},
        {SIGFPE, 134, "SIGFPE caught\nPrecision error\n"},
        {SIGFPE, 140, "SIGFPE caught\nUser program executed raise(SIGFPE)\n"},
        {SIGFPE, 128, "SIGFPE caught\nFPU subcode: 128 unknown\n"},
        {SIGFPE, -7, "SIGFPE caught\nFPU subcode: -7 unknown\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(message_of(c.signal_number, c.sub_code), c.text);
}

TEST(SignalsDeathTest, HandlersPrintAndExitWithOne)
{
    // Each block runs in a child process, so the handler's exit does not end the test run; the
    // empty pattern accepts any output.
    EXPECT_EXIT(
        {
            install_handlers();
            std::raise(SIGTERM);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(
        {
            install_handlers();
            std::raise(SIGFPE);
        },
        ::testing::ExitedWithCode(1), "");
}

TEST(MathErrors, MessagesAndHandledResult)
{
    const struct {
        int kind;
        const char* text;
    } cases[] = {
        {MATH_DOMAIN, "DOMAIN error in 'acos'\n"},     {MATH_SING, "SING   error in 'acos'\n"},
        {MATH_OVERFLOW, "OVERFLOW error in 'acos'\n"}, {MATH_UNDERFLOW, "UNDERFLOW error in 'acos'\n"},
        {MATH_TLOSS, "TLOSS error in 'acos'\n"},       {MATH_PLOSS, "PLOSS error in 'acos'\n"},
        {MATH_EDOM, "EDOM error in 'acos'\n"},         {MATH_ERANGE, "ERANGE error in 'acos'\n"},
        {99, "Unknown math error in 'acos'\n"},
    };
    // MessageCapture collects what on_math_error prints; the call must return 1 for every kind,
    // the unknown 99 included.
    for (const auto& c : cases) {
        test::MessageCapture capture;
        EXPECT_EQ(on_math_error(c.kind, "acos"), 1);
        EXPECT_EQ(capture.text(), c.text);
    }
}

} // namespace
} // namespace sw::platform
