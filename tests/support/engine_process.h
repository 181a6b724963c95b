// The real executable, or any other program, as a child of the test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/test_folder.h"

// How long a test waits for something that should happen, on a busy machine under the sanitizers.
constexpr double PATIENCE_SECONDS = 60;

struct process_options {
    std::vector<std::string> environment;  // "NAME=value", on top of the test's own
    std::vector<std::string> launcher;     // words before the program, such as {"unshare", "-rn"}
    std::string input_path;                // what standard input reads, in place of a pipe from the test
    std::int64_t address_space = 0;        // the bytes that it may map in all, heap and libraries included; 0: no limit
};

// Killed with its owner, or with the test's process, if it is still running.
class child_process {
public:
    child_process(const std::vector<std::string>& command, const std::string& working_folder,
                  const process_options& options = {});
    child_process(const child_process&) = delete;
    child_process& operator=(const child_process&) = delete;
    virtual ~child_process();

    int Id() const { return id; }
    bool IsRunning();
    void Signal(int signal_number) const;

    // Writes a line to its standard input.
    void Type(std::string_view line) const;
    void CloseInput();

    // Waits until the text appears after what earlier waits have consumed. Returns the output up to and including it;
    // when it never comes, fails the test and returns an empty text.
    std::string WaitFor(std::string_view text, double seconds = PATIENCE_SECONDS);

    // The exit code; 128 plus the number of a signal that ended it; -1 when it is still running after that long.
    int WaitForExit(double seconds = PATIENCE_SECONDS);

    // All that it has printed on standard output, and on standard error.
    virtual std::string Output() const;
    std::string Errors() const;

private:
    test_folder capture;
    int id = -1;
    int input = -1;
    int exit_code = -1;
    std::size_t consumed = 0;
};

// The engine working in a test's folder, with its traffic kept to 127.0.0.1 unless a launcher gives it a network of its
// own. A client draws off screen unless the environment names a DISPLAY, plays to no sound card, and reads nothing
// from Type; its Output is its console log.
class engine_process : public child_process {
public:
    engine_process(const test_folder& folder, const std::vector<std::string>& arguments,
                   const process_options& options = {});

    std::string Output() const override;

    // On a dedicated server: types the command and returns what it printed.
    std::string Ask(std::string_view command);

private:
    const test_folder& folder;
    bool dedicated;
    int questions = 0;
};
