// Counts allocations: the linker's --wrap option sends this program's calls of operator new and new[] here.

#include "bench/allocation_counter.h"

#include <cstddef>

namespace {

thread_local long allocation_count = 0;

}  // namespace

extern "C" {

void* __real__Znwm(std::size_t size);
void* __real__Znam(std::size_t size);

void* __wrap__Znwm(std::size_t size)
{
    allocation_count++;
    return __real__Znwm(size);
}

void* __wrap__Znam(std::size_t size)
{
    allocation_count++;
    return __real__Znam(size);
}
}

long AllocationCount()
{
    return allocation_count;
}
