// libFuzzer target: see run_dialog_input. The working directory is a scratch directory of its own,
// since the input's scene is saved and rendered into files there.
#include "fuzz/fuzz_inputs.h"
#include "fuzz/scratch_dir.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    sw::fuzz::enter_scratch_dir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!sw::fuzz::run_dialog_input(data, size))
        __builtin_trap();
    return 0;
}
