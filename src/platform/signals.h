// The program's handlers for fatal signals and for errors reported by the maths functions.
#pragma once

namespace sw::platform {

// Installs on_signal for SIGABRT, SIGFPE, SIGILL, SIGINT, SIGSEGV and SIGTERM, in this order.
void install_handlers();

// Prints the signal's message (and for SIGFPE a second line chosen by the sub-code) straight
// to standard output's file descriptor, then ends the program with status 1. Only
// async-signal-safe calls are made.
void on_signal(int signal_number, int sub_code);

// Formats the message of on_signal into buf (at most size bytes, no terminating zero needed);
// returns the number of bytes. Safe inside a signal handler.
int format_signal_message(int signal_number, int sub_code, char* buf, int size);

// Maths error kinds and their numbers.
enum MathErrorKind : int {
    MATH_DOMAIN = 1,
    MATH_SING = 2,
    MATH_OVERFLOW = 3,
    MATH_UNDERFLOW = 4,
    MATH_TLOSS = 5,
    MATH_PLOSS = 6,
    MATH_EDOM = 33,
    MATH_ERANGE = 34,
};

// Prints the error's one-line message with the name of the failing function and returns 1:
// the error is handled and the computation goes on with the function's default result.
int on_math_error(int kind, const char* function_name);

} // namespace sw::platform
