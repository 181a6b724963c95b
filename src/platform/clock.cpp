// The clock that every timing reads.

#include "platform/clock.h"

#include <time.h>

#include <cmath>

namespace {

// Gives run time as the monotonic clock less an origin, so changes to the system's date do not
// move it.
constexpr double NANOSECONDS = 1e9;

double MonotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / NANOSECONDS;
}

double origin = MonotonicSeconds();

}  // namespace

void Sys_InitTime(double start_seconds)
{
    // A start of 5 when the monotonic clock shows 100 puts the origin at 95.
    origin = MonotonicSeconds() - start_seconds;
}

double Sys_Seconds()
{
    return MonotonicSeconds() - origin;
}

void Sys_Sleep(double seconds)
{
    double whole = 0;
    const double fraction = std::modf(seconds, &whole);
    // The nanoseconds must stay below one second, so 2.5 becomes 2 and 500000000.
    const timespec length{.tv_sec = static_cast<time_t>(whole), .tv_nsec = static_cast<long>(fraction * NANOSECONDS)};
    nanosleep(&length, nullptr);
}
