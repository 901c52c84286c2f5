// libFuzzer target: see run_scene_reader_input. It writes no file, so it needs no scratch directory.
#include "fuzz/fuzz_inputs.h"

// AddressSanitizer's printf check parses every format string and checks the memory of each
// argument. The writer's formats take numbers only (and the compiler checks them against their
// arguments), while parsing them took a fifth of this target's time. Options given in
// ASAN_OPTIONS still apply on top of this.
extern "C" const char* __asan_default_options() { return "check_printf=0"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!sw::fuzz::run_scene_reader_input(data, size))
        __builtin_trap();
    return 0;
}
