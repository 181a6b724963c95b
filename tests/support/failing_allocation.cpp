// The general allocator refusing a request. Every form of new and delete is replaced, so that under the sanitizers too
// what one takes the other gives back.

#include "tests/support/failing_allocation.h"

#include <cstdlib>
#include <new>
#include <stdexcept>

namespace {

// Replaces the global new and delete with versions over malloc and free that consult a plan kept
// for each thread. A failing_allocation object or CountAllocations sets the plan, Allocate updates
// it at each request, and it is cleared afterwards. A thread has one plan, so the two cannot be
// nested.
struct allocation_plan {
    bool counting = false;
    bool failing = false;
    bool failed = false;
    // Counts down only while failing is set and nothing has failed yet.
    std::int64_t allowed = 0;
    std::int64_t counted = 0;
    std::size_t smallest = 0;
};

thread_local allocation_plan plan;

void* Allocate(std::size_t size)
{
    if (size >= plan.smallest) {
        if (plan.counting)
            plan.counted++;
        // With 2 allowed, the tests see 2, 1 and 0, so the third fitting request fails. Setting
        // failed first lets the later ones succeed, including those made while the error is
        // handled.
        if (plan.failing && !plan.failed && plan.allowed-- == 0) {
            plan.failed = true;
            throw std::bad_alloc();
        }
    }
    // new must return a non-null pointer even for zero bytes, while malloc(0) may return null.
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void* AllocateOrNull(std::size_t size) noexcept
{
    // The nothrow forms are counted and refused by the same plan; the refusal just becomes a null.
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}

void* operator new[](std::size_t size)
{
    return Allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateOrNull(size);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

failing_allocation::failing_allocation(std::int64_t allowed, std::size_t smallest)
{
    if (plan.failing || plan.counting)
        throw std::logic_error("allocations are already being failed or counted");
    plan = {.failing = true, .allowed = allowed, .smallest = smallest};
}

failing_allocation::~failing_allocation()
{
    plan = {};
}

bool failing_allocation::HasFailed() const
{
    // False means that the action made no more than the allowed number of fitting requests, so a
    // test that raises the number step by step can stop there.
    return plan.failed;
}

std::int64_t CountAllocations(const std::function<void()>& action, std::size_t smallest)
{
    if (plan.failing || plan.counting)
        throw std::logic_error("allocations are already being failed or counted");
    plan = {.counting = true, .smallest = smallest};
    try {
        action();
    } catch (...) {
        // Cleared on this path too, or the thread would go on counting and refuse the next plan.
        plan = {};
        throw;
    }
    // Copied before the reset wipes it. If it is 3, allowing 0, 1 and 2 fails each of those
    // requests in turn, provided the action repeats itself.
    const std::int64_t counted = plan.counted;
    plan = {};
    return counted;
}
