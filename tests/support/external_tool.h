// Running the programs some tests check the exports with (POV-Ray, assimp): whether one is
// installed, and a run of it in a folder with what it printed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sw::test {

// True when the program is found on PATH.
bool program_installed(const std::string& program);

struct ToolResult {
    int exit_status = -1; // -1 when it could not be run or did not exit normally
    std::string out;
    std::string err;
};

// Runs the program with the arguments (each passed as one word) in the folder, standard input
// empty, and collects standard output and standard error.
ToolResult run_tool(const std::string& program, const std::vector<std::string>& args,
                    const std::filesystem::path& workdir);

} // namespace sw::test
