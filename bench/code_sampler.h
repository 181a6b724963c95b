// A small profiler that tells how much of a thread's processor time goes to the program's own code.
#pragma once

#include <ctime>

// Samples the thread that makes it. There can be one at a time.
class code_sampler {
public:
    code_sampler();
    code_sampler(const code_sampler&) = delete;
    code_sampler& operator=(const code_sampler&) = delete;
    ~code_sampler();

    // Samples count only while it is on, which at first it is not.
    void Switch(bool on) const;

    // From 0 to 1. The rest went to shared libraries, the driver among them, and to the kernel.
    double OwnShare() const;

private:
    timer_t timer{};
};
