// The fuzz targets' working directory: a fresh directory under the system's temporary directory,
// removed when the fuzzer exits.
#pragma once

namespace sw::fuzz {

// Creates the directory and makes it the current one; ends the process if it cannot.
void enter_scratch_dir();

} // namespace sw::fuzz
