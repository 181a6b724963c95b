// The hunk: two stacks that grow towards each other from the ends of the heap block. The low end holds what lives for
// the run or for a level and is released by returning to a mark; the high end holds one temporary block.
#pragma once

#include <memory>
#include <type_traits>

#include "platform/types.h"

// Divides the heap block, which must be zero-filled, into hunk, cache and zone.
void Memory_Init(std::span<byte> heap);

// The whole heap block.
std::span<byte> Hunk_Heap();

// The text at an offset into the heap block; null unless it begins and ends inside.
const char* Hunk_TextAt(std::size_t offset);

// Zeroed low-end memory, aligned to 16 bytes. Running out is fatal while the engine starts; after that the memory is
// the level's, and running out ends the game, naming the file of the innermost hunk_purpose.
void* Hunk_AllocName(std::int64_t size, std::string_view name);

// Names the file that the hunk is taken for while the record lives: a map, a model or another file that a level loads.
// The records form a chain through the stack, innermost first, so naming takes no memory; the name must outlive it.
class hunk_purpose {
public:
    explicit hunk_purpose(std::string_view file);
    ~hunk_purpose();
    hunk_purpose(const hunk_purpose&) = delete;
    hunk_purpose& operator=(const hunk_purpose&) = delete;

    // The file named by the innermost record; empty outside them all.
    static std::string_view Current();

private:
    std::string_view file;
    const hunk_purpose* outer;
};

// Low-end records with their default values. They are never destroyed.
template <typename T>
std::span<T> Hunk_AllocArray(std::int64_t count, std::string_view name)
{
    static_assert(std::is_trivially_destructible_v<T>);
    T* records = static_cast<T*>(Hunk_AllocName(count * static_cast<std::int64_t>(sizeof(T)), name));
    std::uninitialized_default_construct_n(records, count);
    return {records, static_cast<std::size_t>(count)};
}

template <typename T>
T* Hunk_AllocRecord(std::string_view name)
{
    return Hunk_AllocArray<T>(1, name).data();
}

// A NUL-terminated copy at the low end.
char* Hunk_CopyString(std::string_view text, std::string_view name);

// The bytes between the two ends: what can still be allocated, with the cache emptied.
int Hunk_FreeBytes();

// Whether a low-end block of that size, with its header, fits in those bytes.
bool Hunk_HasRoomFor(std::int64_t size);

int Hunk_LowMark();
void Hunk_FreeToLowMark(int mark);

// Zeroed high-end memory that lasts until the next call; null when there is no room.
void* Hunk_TempAlloc(std::int64_t size);

// Verifies the chain of low-end blocks.
void Hunk_Check();
