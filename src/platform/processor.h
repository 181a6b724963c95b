// What the processor says about itself.
#pragma once

#include <string>

// On other processors than x86 these keep their defaults.
struct processor_info {
    std::string vendor;
    int family = 0;
    bool has_time_stamp_counter = false;
    bool has_mmx = false;
    bool has_extended_mmx = false;
    bool has_3dnow = false;
    bool has_extended_3dnow = false;
};

processor_info Sys_DetectCPU();

// In MHz, from the time-stamp counter. Takes a few milliseconds.
int Sys_MeasureCPUSpeed();
