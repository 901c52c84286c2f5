// Reading the replies of the text-screen dialogs: one console line per answer, cut to the
// dialog's line limit, and scanned for leading numbers the way the C "%f" and "%d"
// conversions scan them (leading numbers count, whatever follows them is ignored).
#pragma once

#include "platform/console.h"
#include "view/vector.h"

#include <cstddef>
#include <optional>
#include <string>

namespace sw::scenefile {

// Characters of a reply that count, without the terminating zero of the fixed reply buffers.
inline constexpr size_t KIND_REPLY_LIMIT = 79;   // the per-kind dialogs
inline constexpr size_t FRAME_REPLY_LIMIT = 255; // placement, light, range and colour dialogs

// One reply line, cut to at most `limit` characters; the rest of a longer line is discarded,
// never left for the next prompt. nullopt only at the end of input.
std::optional<std::string> read_reply(platform::Console& console, size_t limit);

// Scans up to `count` reals from the front of the text, each after optional blanks, and stores
// them in out[0..]. Stops at the first that does not convert. A number that is not finite
// ("nan", "inf", or beyond the float range) stops the scan as a failed conversion does, so it
// never reaches the object. Returns how many were stored.
int scan_reals(const std::string& text, float* out, int count);

// Scans up to `count` reals as a prompt for several numbers takes them: those of scan_reals,
// and besides, one comma between two numbers and the whole in angle brackets or braces, the
// forms a prompt shows ("0 1 0", "0, 1, 0", "<0 1 0>", "{0, 1, 0}"). Returns how many were
// stored.
int scan_vector_reals(const std::string& text, float* out, int count);

// The line that says why a reply to a prompt for several numbers was not taken ("Need three
// numbers, got 2: value kept\n"), printed unless the reply is blank: an empty reply keeps the
// value without a word. `wanted` names the count ("three", "three or four").
void report_short_reply(platform::Console& console, const std::string& reply, const char* wanted, int got);

// One leading integer, as "%d" reads it ("3.5" gives 3). False when there is none or it lies
// outside the range of int.
bool scan_integer(const std::string& text, int& out);

// The common dialog step: print the prompt, which shows the current value through its one
// "%f" (or three for a vector), read a reply of at most `limit` characters, and store the new
// value when the reply gives the full count of reals. True when a value was stored. A vector
// reply may take any form of scan_vector_reals; a reply with too few numbers says so.
bool ask_real(platform::Console& console, size_t limit, const char* prompt, float& value);
bool ask_vector(platform::Console& console, size_t limit, const char* prompt, view::Vector& value);

} // namespace sw::scenefile
