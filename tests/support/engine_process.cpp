// The real executable, or any other program, as a child of the test.

#include "tests/support/engine_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <utility>

#include "platform/clock.h"

namespace {

// Starts a program with its input on a pipe and its output going to files, then follows it by
// polling those files and its exit state. An engine adds its own arguments and environment before
// the start, and a client's waits read the console log instead, through the virtual Output. Waits
// consume the output in order, so each one searches only what follows the last match.
constexpr double POLL_SECONDS = 0.01;
constexpr int EXIT_CODE_OF_SIGNALS = 128;
constexpr int CANNOT_START = 127;

void Redirect(int descriptor, const std::string& path, int flags)
{
    // The copy that dup2 makes is not close-on-exec, so it outlives the exec while the descriptor
    // opened here does not.
    dup2(open(path.c_str(), flags | O_CLOEXEC, 0600), descriptor);
}

[[noreturn]] void Become(const std::vector<std::string>& command, const process_options& options)
{
    // putenv keeps the pointer it is given, which is fine here because the strings last until the
    // process is replaced or exits.
    for (const std::string& setting : options.environment)
        putenv(const_cast<char*>(setting.c_str()));

    std::vector<char*> words;
    // The launcher's words come first, so {"unshare", "-rn"} runs unshare with the program as its
    // argument.
    for (const auto* list : {&options.launcher, &command}) {
        for (const std::string& word : *list)
            words.push_back(const_cast<char*>(word.c_str()));
    }
    words.push_back(nullptr);
    execvp(words[0], words.data());
    std::perror(words[0]);
    // Reached only when execvp fails. _exit keeps the forked copy from running the test's own exit
    // handlers.
    _exit(CANNOT_START);
}

// A client's Output is the log that -condebug writes. The -ip goes last, so that one among the
// test's arguments counts before it.
std::vector<std::string> EngineCommand(const std::vector<std::string>& arguments, const process_options& options)
{
    std::vector<std::string> command{ENGINE_EXECUTABLE};
    command.insert(command.end(), arguments.begin(), arguments.end());
    command.emplace_back("-condebug");
    if (options.launcher.empty())
        command.insert(command.end(), {"-ip", "127.0.0.1"});
    return command;
}

process_options WithoutDevices(process_options options)
{
    const bool has_display = std::any_of(options.environment.begin(), options.environment.end(),
                                         [](const std::string& setting) { return setting.starts_with("DISPLAY="); });
    // Put in front because the settings are applied in order and the last one wins, so a test can
    // still choose, say, another SDL_AUDIODRIVER.
    options.environment.insert(options.environment.begin(),
                               {has_display ? "SDL_VIDEODRIVER=x11" : "SDL_VIDEODRIVER=offscreen",
                                "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=1"});
    return options;
}

}  // namespace

child_process::child_process(const std::vector<std::string>& command, const std::string& working_folder,
                             const process_options& options)
{
    // Writing to a child that has ended then returns an error, which Type reports, instead of
    // killing the test.
    std::signal(SIGPIPE, SIG_IGN);
    int pipe_ends[2];
    // Close-on-exec keeps the write end out of other children, where an open copy would stop
    // CloseInput from ending the input.
    if (pipe2(pipe_ends, O_CLOEXEC) != 0 || (id = fork()) < 0)
        throw std::runtime_error("cannot start " + command.front());

    if (id == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (options.input_path.empty())
            dup2(pipe_ends[0], STDIN_FILENO);
        else
            Redirect(STDIN_FILENO, options.input_path, O_RDONLY | O_NOCTTY);
        // The files are opened before the chdir, so a relative input_path is resolved against the
        // test's own folder.
        Redirect(STDOUT_FILENO, capture.Path("output"), O_WRONLY | O_CREAT);
        Redirect(STDERR_FILENO, capture.Path("errors"), O_WRONLY | O_CREAT);
        if (chdir(working_folder.c_str()) != 0)
            _exit(CANNOT_START);
        if (const rlimit limit{.rlim_cur = static_cast<rlim_t>(options.address_space),
                               .rlim_max = static_cast<rlim_t>(options.address_space)};
            options.address_space > 0 && setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(CANNOT_START);
        Become(command, options);
    }
    // With no reader left in the test, a write fails once the child's end is gone.
    close(pipe_ends[0]);
    input = pipe_ends[1];
}

// A child that is still running is killed at once and then waited for, so that no zombie is left.
child_process::~child_process()
{
    CloseInput();
    if (IsRunning()) {
        Signal(SIGKILL);
        waitpid(id, nullptr, 0);
    }
}

// A child can be reaped only once, so its code is kept, and -1 means not yet reaped. An end by
// SIGKILL, signal 9, gives 128 + 9 = 137.
bool child_process::IsRunning()
{
    if (int status = 0; exit_code < 0 && waitpid(id, &status, WNOHANG) == id)
        exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : EXIT_CODE_OF_SIGNALS + WTERMSIG(status);
    return exit_code < 0;
}

void child_process::Signal(int signal_number) const
{
    // Once the child is reaped its id may belong to another process, so nothing is sent.
    if (exit_code < 0)
        kill(id, signal_number);
}

void child_process::Type(std::string_view line) const
{
    const std::string text = std::string(line) + '\n';
    EXPECT_EQ(write(input, text.data(), text.size()), std::ssize(text)) << "nobody reads " << text << Errors();
}

void child_process::CloseInput()
{
    if (input >= 0)
        close(std::exchange(input, -1));
}

std::string child_process::WaitFor(std::string_view text, double seconds)
{
    for (const double deadline = Sys_Seconds() + seconds;; Sys_Sleep(POLL_SECONDS)) {
        // Asked before the output is read: what a child printed just before it ended is then still
        // searched. The other order could miss it.
        const bool more_may_come = IsRunning() && Sys_Seconds() < deadline;
        const std::string unread = Output().substr(consumed);
        if (const std::size_t found = unread.find(text); found != std::string::npos) {
            // With "one two three" unread, waiting for "two" returns "one two" and leaves " three"
            // for the next wait.
            consumed += found + text.size();
            return unread.substr(0, found + text.size());
        }
        if (!more_may_come) {
            ADD_FAILURE() << "never printed \"" << text << "\" in:\n" << unread << Errors();
            return "";
        }
    }
}

int child_process::WaitForExit(double seconds)
{
    for (const double deadline = Sys_Seconds() + seconds; IsRunning() && Sys_Seconds() < deadline;)
        Sys_Sleep(POLL_SECONDS);
    return exit_code;
}

std::string child_process::Output() const
{
    return capture.Read("output");
}

std::string child_process::Errors() const
{
    return capture.Read("errors");
}

// The base starts the process before folder and dedicated are set. The folder is held by reference
// and must outlive this object.
engine_process::engine_process(const test_folder& working_folder, const std::vector<std::string>& arguments,
                               const process_options& options)
    : child_process(EngineCommand(arguments, options), working_folder.Base(), WithoutDevices(options)),
      folder(working_folder),
      dedicated(std::find(arguments.begin(), arguments.end(), "-dedicated") != arguments.end())
{
}

std::string engine_process::Output() const
{
    return dedicated ? child_process::Output() : folder.Log();
}

// Brackets the command between two numbered echoes, so that the text between them is its answer.
// The first wait includes the space and newline that echo prints, which makes the answer start on
// a fresh line. If the end never comes, the answer is empty.
std::string engine_process::Ask(std::string_view command)
{
    const std::string begin = "question-" + std::to_string(++questions);
    const std::string end = "answered-" + std::to_string(questions);
    Type("echo " + begin + '\n' + std::string(command) + "\necho " + end);

    WaitFor(begin + " \n");
    const std::string answer = WaitFor(end);
    return answer.substr(0, answer.rfind(end));
}
