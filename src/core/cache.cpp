// The cache: data that can be loaded again, kept between the two ends of the hunk.

#include "core/cache.h"

#include <algorithm>
#include <cstring>

#include "core/console.h"
#include "core/error.h"
#include "core/text.h"
#include "platform/sanitizer.h"

namespace {

// Every block is in two rings: one by address, and one from the most to the least recently used.
struct alignas(16) cache_block_t {
    std::int64_t size = 0;  // with this header
    // The way back to the owner, whose pointer has to change when the block moves or is evicted.
    cache_user_slot* user = nullptr;
    char name[16] = {};
    cache_block_t* prev = this;
    cache_block_t* next = this;
    cache_block_t* lru_prev = this;
    cache_block_t* lru_next = this;

    byte* Begin() { return reinterpret_cast<byte*>(this); }
    byte* End() { return Begin() + size; }
    void* Data() { return this + 1; }
};
constexpr std::int64_t HEADER_SIZE = sizeof(cache_block_t);
constexpr std::int64_t ALIGNMENT = alignof(cache_block_t);

// Not in the gap itself. `next` is the block with the lowest address and `prev` the highest;
// `lru_next` is the most recently used and `lru_prev` the next to be evicted.
cache_block_t head;  // closes both rings
std::span<byte> cache_gap;

byte* GapEnd()
{
    return cache_gap.data() + cache_gap.size();
}

bool IsEmpty()
{
    return head.next == &head;
}

cache_block_t* BlockOf(const cache_user_slot& slot)
{
    // The reverse of Data(): the header lies directly before the data. The slot must hold a block.
    return static_cast<cache_block_t*>(slot.data) - 1;
}

// The block's own links are left stale, so it must then be linked again or released.
void Cache_UnlinkLRU(cache_block_t* block)
{
    block->lru_prev->lru_next = block->lru_next;
    block->lru_next->lru_prev = block->lru_prev;
}

void Cache_MakeLRU(cache_block_t* block)
{
    block->lru_prev = &head;
    block->lru_next = head.lru_next;
    // Assigned from right to left: the old first block is linked back to the new one before
    // head.lru_next changes. In an empty ring the old first block is `head`, which sets both of
    // its links.
    head.lru_next = head.lru_next->lru_prev = block;
}

// A new block in the lowest opening inside the gap that is large enough, or null.
cache_block_t* Cache_TryAlloc(std::int64_t size)
{
    // `start` is the lowest address still free. With the gap at 0, blocks at 0-64 and 160-224 and
    // a size of 96, the first block moves it to 64, and 160 - 64 is enough. The maximum matters
    // when the gap has moved up and a block still lies below it.
    byte* start = cache_gap.data();
    cache_block_t* above = head.next;
    for (; above != &head && above->Begin() - start < size; above = above->next)
        start = std::max(start, above->End());
    // Needed even when the walk stopped at a block, since that block may lie past a gap end that
    // has just moved down.
    if (GapEnd() - start < size)
        return nullptr;

    // Release forbids access to freed memory, so it has to be opened before the header is written.
    Sys_AllowAccess({start, start + size});
    auto* block = new (start) cache_block_t{.size = size, .prev = above->prev, .next = above};
    above->prev = above->prev->next = block;
    Cache_MakeLRU(block);
    return block;
}

std::int64_t BlockSize(std::int64_t size)
{
    // Rounds header and data up to a multiple of 16, which keeps every block aligned. With a
    // 64-byte header, 100 bytes give 179 / 16 * 16 = 176.
    return (size + HEADER_SIZE + ALIGNMENT - 1) / ALIGNMENT * ALIGNMENT;
}

void Assign(cache_block_t* block, cache_user_slot& slot, std::string_view name)
{
    COM_StrCopy(block->name, name);
    block->user = &slot;
    slot.data = block->Data();
}

// Leaves the owner's slot alone: Cache_Free clears it afterwards, and Cache_Move has already
// pointed it at the new block.
void Release(cache_block_t* block)
{
    block->prev->next = block->next;
    block->next->prev = block->prev;
    Cache_UnlinkLRU(block);
    Sys_ForbidAccess({block->Begin(), block->End()});
}

// Takes a block out of the hunk's way: to another place when there is one, else out of the cache.
void Cache_Move(cache_block_t* block)
{
    cache_user_slot& slot = *block->user;
    cache_block_t* moved = Cache_TryAlloc(block->size);
    if (moved) {
        // The old block is still linked while the new place is sought, so the two cannot overlap.
        // Only the data is copied, as the new header has links of its own.
        std::memcpy(moved->Data(), block->Data(), block->size - HEADER_SIZE);
        Assign(moved, slot, block->name);
        Release(block);
    } else {
        Cache_Free(slot);
    }
}

}  // namespace

void Cache_Init(std::span<byte> gap)
{
    head.prev = head.next = head.lru_prev = head.lru_next = &head;
    cache_gap = gap;
}

void Cache_SetGap(std::span<byte> gap)
{
    // Set first, so that Cache_Move looks for places inside the new gap. Blocks are in address
    // order, so checking the outermost one at each end is enough, and each pass moves it inside or
    // frees it.
    cache_gap = gap;
    while (!IsEmpty() && head.next->Begin() < gap.data())
        Cache_Move(head.next);
    while (!IsEmpty() && head.prev->End() > GapEnd())
        Cache_Move(head.prev);
}

void* Cache_Alloc(cache_user_slot& slot, std::int64_t size, std::string_view name)
{
    if (slot.data)
        Sys_Error("Cache_Alloc: allready allocated");
    if (size <= 0 || size > INT32_MAX)
        Sys_Error("Cache_Alloc: size %i", Truncate(size));

    const std::int64_t block_size = BlockSize(size);
    cache_block_t* block = nullptr;
    // Evicts one block at a time, the least recently used first, until a single opening is large
    // enough.
    while (!(block = Cache_TryAlloc(block_size))) {
        if (IsEmpty())
            Sys_Error("Cache_TryAlloc: %i is greater then free hunk", Truncate(block_size));
        Cache_Free(*head.lru_prev->user);
    }
    Assign(block, slot, name);
    return slot.data;
}

bool Cache_HasRoomFor(std::int64_t size)
{
    // The limit is tested first, so the rounding in BlockSize cannot overflow.
    return size <= INT32_MAX && BlockSize(size) <= std::ssize(cache_gap);
}

void* Cache_Check(cache_user_slot& slot)
{
    if (slot.data) {
        Cache_UnlinkLRU(BlockOf(slot));
        Cache_MakeLRU(BlockOf(slot));
    }
    return slot.data;
}

void Cache_Free(cache_user_slot& slot)
{
    if (!slot.data)
        Sys_Error("Cache_Free: not allocated");
    // The block is found through slot.data, so the slot is cleared only afterwards.
    Release(BlockOf(slot));
    slot.data = nullptr;
}

void Cache_Flush_f()
{
    while (!IsEmpty())
        Cache_Free(*head.next->user);
}

void Cache_Report()
{
    Con_DPrintf("%4.1f megabyte data cache\n", static_cast<double>(cache_gap.size()) / (1024 * 1024));
}
