// The general allocator refusing a request, as it does on a machine short of memory, so that a test can show what a
// place that takes memory does then. Only the thread that sets it up is affected.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

class failing_allocation {
public:
    // The allocation of at least `smallest` bytes that comes after `allowed` more of them throws std::bad_alloc; the
    // others succeed.
    explicit failing_allocation(std::int64_t allowed = 0, std::size_t smallest = 0);
    failing_allocation(const failing_allocation&) = delete;
    failing_allocation& operator=(const failing_allocation&) = delete;
    ~failing_allocation();

    bool HasFailed() const;
};

// How many allocations of at least `smallest` bytes the action makes on this thread.
std::int64_t CountAllocations(const std::function<void()>& action, std::size_t smallest = 0);
