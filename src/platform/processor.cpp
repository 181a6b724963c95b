// The processor's identification and clock rate.
#include "platform/processor.h"

#include <cstdint>
#include <cstring>

#include "platform/clock.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
#include <x86intrin.h>

namespace {

// Identifies an x86 processor with cpuid and measures its clock rate by counting time-stamp ticks
// during a short sleep. Sys_DetectCPU fills in fields only from the leaves that the processor
// supports. Sys_MeasureCPUSpeed reads the counter directly, so it needs a processor that has one.
// On other processors both give default results.
constexpr unsigned VENDOR_LEAF = 0;
constexpr unsigned FEATURE_LEAF = 1;
constexpr unsigned EXTENDED_FEATURE_LEAF = 0x80000001;

constexpr unsigned TIME_STAMP_COUNTER = 1u << 4;
constexpr double MEASURING_SECONDS = 0.005;

std::uint64_t Sys_ReadTimeStampCounter()
{
    return __rdtsc();
}

}  // namespace

processor_info Sys_DetectCPU()
{
    processor_info info;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(VENDOR_LEAF, &eax, &ebx, &ecx, &edx)) {
        // The vendor's twelve letters lie in EBX, EDX and ECX, in that order, with no terminator.
        const unsigned letters[] = {ebx, edx, ecx};
        info.vendor.resize(sizeof letters);
        std::memcpy(info.vendor.data(), letters, sizeof letters);
    }
    if (__get_cpuid(FEATURE_LEAF, &eax, &ebx, &ecx, &edx)) {
        // Bits 8 to 11 hold the family: 0x633 gives 6. The extended family is not added, so 15 is
        // the highest value.
        info.family = static_cast<int>(eax >> 8 & 15);
        info.has_time_stamp_counter = edx & TIME_STAMP_COUNTER;
        info.has_mmx = edx & bit_MMX;
    }
    if (__get_cpuid(EXTENDED_FEATURE_LEAF, &eax, &ebx, &ecx, &edx)) {
        info.has_3dnow = edx & bit_3DNOW;
        info.has_extended_3dnow = edx & bit_3DNOWP;
        info.has_extended_mmx = edx & bit_MMXEXT;
    }
    return info;
}

int Sys_MeasureCPUSpeed()
{
    const double start = Sys_Seconds();
    const std::uint64_t first_tick = Sys_ReadTimeStampCounter();
    Sys_Sleep(MEASURING_SECONDS);
    const auto ticks = static_cast<double>(Sys_ReadTimeStampCounter() - first_tick);
    // The sleep may overrun, so the elapsed time is measured: 15,000,000 ticks in 0.005 seconds
    // give 3000 MHz.
    const double seconds = Sys_Seconds() - start;
    return seconds > 0 ? static_cast<int>(ticks / seconds / 1e6) : 0;
}

#else

processor_info Sys_DetectCPU()
{
    return {};
}

int Sys_MeasureCPUSpeed()
{
    return 0;
}

#endif
