// A small profiler that tells how much of a thread's processor time goes to the program's own code.

#include "bench/code_sampler.h"

#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <stdexcept>

// The linker puts these around the program's code.
extern "C" const char __executable_start[], etext[];

namespace {

constexpr timespec INTERVAL{.tv_nsec = 1'000'000};  // the kernel makes it no shorter than its tick

std::atomic<bool> sampling;
std::atomic<int> all_samples;
std::atomic<int> own_samples;

std::uintptr_t InstructionAddress(const ucontext_t& context)
{
#if defined(__x86_64__)
    return context.uc_mcontext.gregs[REG_RIP];
#else
    return context.uc_mcontext.pc;
#endif
}

void TakeSample(int, siginfo_t*, void* context)
{
    if (!sampling)
        return;
    const std::uintptr_t address = InstructionAddress(*static_cast<ucontext_t*>(context));
    all_samples++;
    own_samples += address >= reinterpret_cast<std::uintptr_t>(__executable_start) &&
                   address < reinterpret_cast<std::uintptr_t>(etext);
}

}  // namespace

code_sampler::code_sampler()
{
    sampling = false;
    all_samples = own_samples = 0;
    struct sigaction action {};
    action.sa_sigaction = TakeSample;
    action.sa_flags = SA_SIGINFO | SA_RESTART;

    sigevent event{.sigev_signo = SIGPROF, .sigev_notify = SIGEV_THREAD_ID};
    event._sigev_un._tid = gettid();
    const itimerspec schedule{INTERVAL, INTERVAL};
    if (sigaction(SIGPROF, &action, nullptr) != 0 || timer_create(CLOCK_THREAD_CPUTIME_ID, &event, &timer) != 0 ||
        timer_settime(timer, 0, &schedule, nullptr) != 0)
        throw std::runtime_error("cannot start the sampling timer");
}

code_sampler::~code_sampler()
{
    timer_delete(timer);
}

void code_sampler::Switch(bool on) const
{
    sampling = on;
}

double code_sampler::OwnShare() const
{
    return static_cast<double>(own_samples) / std::max(all_samples.load(), 1);
}
