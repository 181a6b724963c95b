// Another program, started with posix_spawn.
#include "platform/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs another program beside this one and reports whether it has ended. Sys_StartProcess prepares
// the argument list and the steps that the child performs before it runs the program, and returns
// the child's id. The caller passes that id to Sys_PollProcess until the child has ended, which
// also lets the system forget it.
std::optional<process_id> Sys_StartProcess(const std::string& folder, const std::string& program,
                                           std::vector<std::string> arguments)
{
    std::string path = "./" + program;
    // These pointers refer to the strings in path and arguments, which must stay unchanged until
    // the spawn.
    std::vector<char*> words{path.data()};
    for (std::string& argument : arguments)
        words.push_back(argument.data());
    words.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return std::nullopt;
    pid_t id = 0;
    // The child performs these in order, so "./" is looked up in the new folder. Standard error
    // stays shared; descriptors from 3 up are closed.
    const bool started = posix_spawn_file_actions_addchdir_np(&actions, folder.c_str()) == 0 &&
                         posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
                         posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
                         posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0 &&
                         posix_spawn(&id, path.c_str(), &actions, nullptr, words.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started ? std::optional(id) : std::nullopt;
}

process_status Sys_PollProcess(process_id id)
{
    const pid_t ended = waitpid(id, nullptr, WNOHANG);
    return ended == 0 ? process_status::running : ended == id ? process_status::ended : process_status::unknown;
}
