// The zone: a small first-fit heap inside the hunk, for short texts that come and go.

#include "core/zone.h"

#include <cstring>

#include "core/console.h"
#include "core/error.h"
#include "core/text.h"

namespace {

constexpr std::uint32_t ZONE_ID = 0x1d4a11;
constexpr int FREE_TAG = 0;
constexpr int DEFAULT_TAG = 1;

// A remainder no larger than this stays part of the allocation.
constexpr int MIN_FRAGMENT = 64;

// Covers the headers and rounding of the blocks that one Z_HasRoom speaks for.
constexpr int OVERHEAD_OF_A_FEW_BLOCKS = 512;

// Blocks tile the zone in a ring by address, and no two free ones are neighbours.
struct zone_block_t {
    int size = 0;  // with this header and the copy of the identifier that ends the block
    int tag = FREE_TAG;
    std::uint32_t id = ZONE_ID;
    zone_block_t* next = nullptr;
    zone_block_t* prev = nullptr;

    byte* At(int offset) { return reinterpret_cast<byte*>(this) + offset; }
};
constexpr int HEADER_SIZE = sizeof(zone_block_t);
constexpr int ALIGNMENT = alignof(zone_block_t);

struct zone_heap_t {
    zone_block_t block_list;        // closes the ring, and is never free
    zone_block_t* rover = nullptr;  // where the next search begins
};

zone_heap_t zone;

void InsertFreeBlock(byte* address, int size, zone_block_t* after)
{
    auto* block = new (address) zone_block_t{.size = size, .next = after->next, .prev = after};
    after->next = after->next->prev = block;
}

zone_block_t* FindFreeBlock(std::int64_t size)
{
    zone_block_t* block = zone.rover;
    do {
        if (block->tag == FREE_TAG && block->size >= size)
            return block;
        block = block->next;
    } while (block != zone.rover);
    return nullptr;
}

void AbsorbNext(zone_block_t* block)
{
    const zone_block_t* absorbed = block->next;
    block->size += absorbed->size;
    block->next = absorbed->next;
    block->next->prev = block;
    if (zone.rover == absorbed)
        zone.rover = block;
}

}  // namespace

void Z_ClearZone(std::span<byte> memory)
{
    zone.block_list = {.tag = DEFAULT_TAG, .id = 0, .next = &zone.block_list, .prev = &zone.block_list};
    InsertFreeBlock(memory.data(), static_cast<int>(memory.size()), &zone.block_list);
    zone.rover = zone.block_list.next;
}

void* Z_TagMalloc(int size, int tag)
{
    if (tag == FREE_TAG) {
        Con_Printf("Z_TagMalloc: tried to use a 0 tag\n");
        return nullptr;
    }
    const std::int64_t needed = (size + HEADER_SIZE + std::int64_t{sizeof ZONE_ID} + ALIGNMENT - 1) & -ALIGNMENT;
    zone_block_t* block = size >= 0 ? FindFreeBlock(needed) : nullptr;
    if (!block)
        return nullptr;

    if (const int remainder = block->size - static_cast<int>(needed); remainder > MIN_FRAGMENT) {
        block->size -= remainder;
        InsertFreeBlock(block->At(block->size), remainder, block);
    }
    block->tag = tag;
    zone.rover = block->next;
    std::memcpy(block->At(block->size) - sizeof ZONE_ID, &ZONE_ID, sizeof ZONE_ID);
    return block->At(HEADER_SIZE);
}

void* Z_Malloc(int size)
{
    void* memory = Z_TagMalloc(size, DEFAULT_TAG);
    if (!memory)
        Sys_Error("Z_Malloc: failed on allocation of %i bytes", size);
    return std::memset(memory, 0, size);
}

void Z_Free(const void* memory)
{
    if (!memory) {
        Con_Printf("Z_Free: Null pointer error\n");
        return;
    }
    zone_block_t* block = static_cast<zone_block_t*>(const_cast<void*>(memory)) - 1;
    if (block->id != ZONE_ID) {
        Con_DPrintf("Z_Free: freed a pointer without ZONEID\n");
        return;
    }
    if (block->tag == FREE_TAG)
        Sys_Error("Z_Free: freed a freed pointer");

    block->tag = FREE_TAG;
    if (block->next->tag == FREE_TAG)
        AbsorbNext(block);
    if (block->prev->tag == FREE_TAG)
        AbsorbNext(block->prev);
}

char* COM_CopyString(std::string_view text)
{
    auto* copy = static_cast<char*>(Z_Malloc(Truncate(text.size() + 1)));
    text.copy(copy, text.size());
    return copy;
}

bool Z_HasRoom(std::size_t size)
{
    if (FindFreeBlock(static_cast<std::int64_t>(size) + OVERHEAD_OF_A_FEW_BLOCKS))
        return true;
    Con_Printf("The zone is full; -zone sets its size in KB\n");
    return false;
}
