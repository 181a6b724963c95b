// The request to quit that comes from outside the program: SIGINT or SIGTERM.

#include "platform/signals.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<bool> quit_requested;

void OnQuitSignal(int number)
{
    if (quit_requested.exchange(true)) {
        std::signal(number, SIG_DFL);
        std::raise(number);
    }
}

}  // namespace

void Sys_CatchQuitSignals()
{
    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);

    // A reader that has gone away, or a limit on file sizes, is a failed write and no reason to die.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

bool Sys_QuitRequested()
{
    return quit_requested;
}
