// Large blocks of memory whose untouched pages cost nothing.

#include "platform/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Below this, writing the zeros is cheaper than the system call and the page faults that follow it.
constexpr std::size_t SMALLEST_RANGE_TO_RELEASE = 64 * 1024;

}  // namespace

physical_memory Sys_PhysicalMemory()
{
    const std::int64_t page_size = sysconf(_SC_PAGESIZE);
    return {.total = sysconf(_SC_PHYS_PAGES) * page_size, .available = sysconf(_SC_AVPHYS_PAGES) * page_size};
}

std::span<byte> Sys_ReserveMemory(std::size_t size)
{
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED)
        return {};
    madvise(block, size, MADV_NOHUGEPAGE);  // or touching one byte could cost megabytes
    return {static_cast<byte*>(block), size};
}

void Sys_ZeroMemory(std::span<byte> range)
{
    static const std::size_t page_size = sysconf(_SC_PAGESIZE);
    if (range.size() >= SMALLEST_RANGE_TO_RELEASE + page_size) {
        const std::size_t lead = -reinterpret_cast<std::uintptr_t>(range.data()) % page_size;
        const std::size_t whole_pages = (range.size() - lead) / page_size * page_size;
        if (madvise(range.data() + lead, whole_pages, MADV_DONTNEED) == 0) {
            std::fill_n(range.begin(), lead, 0);
            range = range.subspan(lead + whole_pages);
        }
    }
    std::fill(range.begin(), range.end(), 0);
}
