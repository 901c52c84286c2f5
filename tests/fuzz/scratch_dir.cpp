/*
 * Makes a unique directory under the system temporary directory and changes into it, ending the
 * process on failure. An exit handler removes it using the path kept in scratch.
 */
#include "fuzz/scratch_dir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace sw::fuzz {

namespace {

std::string scratch;

void remove_scratch()
{
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
}

} // namespace

void enter_scratch_dir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "scenewright-fuzz-XXXXXX").string();
    // mkdtemp replaces the XXXXXX inside pattern's own buffer, so afterwards pattern holds the
    // real path.
    if (!::mkdtemp(pattern.data()) || ::chdir(pattern.c_str()) != 0) {
        std::perror("scenewright fuzz: scratch directory");
        std::exit(1);
    }
    scratch = pattern;
    std::atexit(remove_scratch);
}

} // namespace sw::fuzz
