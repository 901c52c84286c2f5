/*
 * Six fatal signals share one handler, installed by install_handlers. The handler turns SIGFPE's
 * si_code into a sub-code (every other signal gets 0) and passes it to on_signal. on_signal builds
 * the message in a 128-byte stack buffer through format_signal_message and Out, neither of which
 * allocates, then writes it with write(2) and leaves through _exit. on_math_error is separate: it
 * prints one line for a maths error kind through platform::message and returns 1.
 */
#include "platform/signals.h"

#include "platform/console.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace sw::platform {

namespace {

// Sub-codes of the floating-point signal as the messages number them.
constexpr int FPE_INTO = 126;
constexpr int FPE_INT_DIVIDE = 127;
constexpr int FPE_INVALID = 129;
constexpr int FPE_ZERO_DIVIDE = 131;
constexpr int FPE_OVERFLOW = 132;
constexpr int FPE_UNDERFLOW = 133;
constexpr int FPE_INEXACT = 134;
constexpr int FPE_EXPLICIT = 140;

// Maps the platform's si_code of SIGFPE onto those sub-codes.
int fpe_sub_code(const siginfo_t* info)
{
    // With no siginfo, the signal is reported as an explicit raise.
    if (!info)
        return FPE_EXPLICIT;
    switch (info->si_code) {
    case FPE_INTOVF: return FPE_INTO;
    case FPE_INTDIV: return FPE_INT_DIVIDE;
    case FPE_FLTINV: return FPE_INVALID;
    case FPE_FLTDIV: return FPE_ZERO_DIVIDE;
    case FPE_FLTOVF: return FPE_OVERFLOW;
    case FPE_FLTUND: return FPE_UNDERFLOW;
    case FPE_FLTRES: return FPE_INEXACT;
    case SI_USER:
    case SI_TKILL:
    case SI_QUEUE: return FPE_EXPLICIT;
    // An si_code not listed passes through unchanged, so the message prints it as an unknown
    // number.
    default: return info->si_code;
    }
}

// Out appends to buf until size bytes are used and silently drops the rest. It writes no
// terminating zero, and used is the byte count returned to the caller.
struct Out {
    char* buf;
    int size;
    int used = 0;
    void text(const char* s)
    {
        while (*s && used < size)
            buf[used++] = *s++;
    }
    void number(int n)
    {
        char digits[12];
        int k = 0;
        // The magnitude is taken in unsigned arithmetic so the most negative int negates without
        // overflow: -2147483648 gives 2147483648.
        unsigned magnitude = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
        // Digits are gathered least significant first and emitted in reverse. The do-while makes 0
        // print as "0".
        do {
            digits[k++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude && k < 11);
        // The sign goes in before any digit, so a buffer that fills at this point keeps only the
        // '-'.
        if (n < 0 && used < size)
            buf[used++] = '-';
        while (k > 0 && used < size)
            buf[used++] = digits[--k];
    }
};

void handler(int signal_number, siginfo_t* info, void*)
{
    on_signal(signal_number, signal_number == SIGFPE ? fpe_sub_code(info) : 0);
}

} // namespace

int format_signal_message(int signal_number, int sub_code, char* buf, int size)
{
    Out out{buf, size};
    switch (signal_number) {
    case SIGINT: out.text("SIGINT caught\n"); break;
    case SIGILL: out.text("SIGILL caught\n"); break;
    case SIGSEGV: out.text("SIGSEGV caught\n"); break;
    case SIGTERM: out.text("SIGTERM caught\n"); break;
    case SIGABRT: out.text("SIGABRT caught\n"); break;
    case SIGFPE:
        out.text("SIGFPE caught\n");
        switch (sub_code) {
        case FPE_INTO: out.text("INTO executed with OF flag set\n"); break;
        case FPE_INT_DIVIDE: out.text("Integer divide by 0\n"); break;
        case FPE_INVALID: out.text("Invalid operation\n"); break;
        case FPE_ZERO_DIVIDE: out.text("Division by zero\n"); break;
        case FPE_OVERFLOW: out.text("Numeric overflow\n"); break;
        case FPE_UNDERFLOW: out.text("Numeric underflow\n"); break;
        case FPE_INEXACT: out.text("Precision error\n"); break;
        case FPE_EXPLICIT: out.text("User program executed raise(SIGFPE)\n"); break;
        default:
            out.text("FPU subcode: ");
            out.number(sub_code);
            out.text(" unknown\n");
        }
        break;
    default:
        out.text("Signal ");
        out.number(signal_number);
        out.text(" caught\n");
    }
    return out.used;
}

void on_signal(int signal_number, int sub_code)
{
    char buf[128];
    // n is at most sizeof buf, because Out never passes size.
    const int n = format_signal_message(signal_number, sub_code, buf, sizeof buf);
    ssize_t ignored = ::write(STDOUT_FILENO, buf, static_cast<size_t>(n));
    (void)ignored;
    // _exit ends the process without running atexit handlers or flushing stdio, which keeps the
    // path async-signal-safe.
    _exit(1);
}

void install_handlers()
{
    struct sigaction action;
    // SA_SIGINFO selects the three-argument sa_sigaction form, so the handler receives the siginfo
    // it needs for SIGFPE. An empty mask blocks no extra signals while the handler runs.
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGABRT, SIGFPE, SIGILL, SIGINT, SIGSEGV, SIGTERM})
        sigaction(s, &action, nullptr);
}

int on_math_error(int kind, const char* function_name)
{
    const char* format;
    // Unknown kinds still print a line, and the function returns 1 for every kind.
    switch (kind) {
    case MATH_DOMAIN: format = "DOMAIN error in '%s'\n"; break;
    case MATH_SING: format = "SING   error in '%s'\n"; break;
    case MATH_OVERFLOW: format = "OVERFLOW error in '%s'\n"; break;
    case MATH_UNDERFLOW: format = "UNDERFLOW error in '%s'\n"; break;
    case MATH_TLOSS: format = "TLOSS error in '%s'\n"; break;
    case MATH_PLOSS: format = "PLOSS error in '%s'\n"; break;
    case MATH_EDOM: format = "EDOM error in '%s'\n"; break;
    case MATH_ERANGE: format = "ERANGE error in '%s'\n"; break;
    default: format = "Unknown math error in '%s'\n"; break;
    }
    platform::message(format, function_name);
    return 1;
}

} // namespace sw::platform
