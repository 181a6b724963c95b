// The cache: data that can be loaded again, kept between the two ends of the hunk. Any hunk or cache allocation may
// move or evict a block, so cached data holds offsets and not pointers, and owners call Cache_Check before every use.
#pragma once

#include "platform/types.h"

// The owner's handle on a block. It must stay where it is while it holds data.
struct cache_user_slot {
    void* data = nullptr;
};

// Memory for a slot that holds nothing, aligned to 16 bytes and not cleared; evicts the least recently used for room.
void* Cache_Alloc(cache_user_slot& slot, std::int64_t size, std::string_view name);

// Whether a block of that size would fit, once every other block had been evicted. Cache_Alloc is fatal where it would
// not, so callers whose data comes from a game folder or a server ask first.
bool Cache_HasRoomFor(std::int64_t size);

// The slot's data, now the most recently used; null when it was evicted.
void* Cache_Check(cache_user_slot& slot);

void Cache_Free(cache_user_slot& slot);
void Cache_Flush_f();
void Cache_Report();

// For the hunk: starts with an empty cache in the gap between its ends, and tells the cache whenever an end moves.
void Cache_Init(std::span<byte> gap);
void Cache_SetGap(std::span<byte> gap);
