/*
 * Finds and runs external programs for tests. program_installed looks for an executable file of
 * that name in each PATH folder. run_tool spawns the program in the work folder with standard
 * input from /dev/null and standard output and error sent to two files there. It then waits for
 * the child, reads both files into the result and deletes them.
 */
#include "support/external_tool.h"

#include "support/test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

extern char** environ;

namespace sw::test {

bool program_installed(const std::string& program)
{
    const char* path = std::getenv("PATH");
    // An unset PATH is read as empty, so no program is found.
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && ::access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0)
            return true;
    return false;
}

ToolResult run_tool(const std::string& program, const std::vector<std::string>& args,
                    const std::filesystem::path& workdir)
{
    ToolResult result;
    // Output goes to files beside the work, so that nothing blocks on a full pipe.
    const std::filesystem::path out = workdir / ".tool_out";
    const std::filesystem::path err = workdir / ".tool_err";
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into words, so words must outlive the spawn; the first word is the program name.
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The child changes to workdir before it runs, so relative arguments resolve there.
    posix_spawn_file_actions_addchdir_np(&actions, workdir.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // On a spawn failure exit_status stays -1 and out and err stay empty.
    if (spawned != 0)
        return result;
    int status = 0;
    // A child ended by a signal leaves exit_status at -1.
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.exit_status = WEXITSTATUS(status);
    result.out = read_file(out);
    result.err = read_file(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return result;
}

} // namespace sw::test
