// The hunk: two stacks that grow towards each other from the ends of the heap block.

#include "core/hunk.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/arguments.h"
#include "core/cache.h"
#include "core/command.h"
#include "core/console.h"
#include "core/error.h"
#include "core/host_state.h"
#include "core/text.h"
#include "core/zone.h"
#include "platform/memory.h"
#include "platform/sanitizer.h"

namespace {

// Hands out one heap block from both ends: permanent and level data stack up from the bottom, and
// a single temporary block sits at the top. Each block starts with a header, is zeroed when taken
// and zeroed again when released. The gap between the ends is lent to the cache, so whenever an
// end moves, Cache_SetGap is told the new gap. Memory_Init has to run before anything is
// allocated. Headers, padding and released blocks stay closed to access, which is why the code
// opens a range before touching it.
constexpr std::uint32_t HUNK_SENTINEL = 0x1df001ed;
constexpr int ALIGNMENT = 16;
constexpr std::int64_t DEFAULT_ZONE_SIZE = 1024 * 1024;

struct hunk_block_t {
    std::uint32_t sentinel;
    std::int32_t size;  // with this header
    char name[8];       // not terminated when it fills the field
};
constexpr int HEADER_SIZE = sizeof(hunk_block_t);
static_assert(HEADER_SIZE == ALIGNMENT);

struct hunk_state {
    std::span<byte> heap;
    int low_used = 0;
    int high_used = 0;  // the temporary block, when there is one
};

hunk_state hunk;
const hunk_purpose* innermost_purpose = nullptr;

std::span<byte> Gap()
{
    return hunk.heap.subspan(hunk.low_used, Hunk_FreeBytes());
}

// Sizes beyond any heap all give one that is beyond it too.
std::int64_t BlockSize(std::int64_t size)
{
    // Rounds up to 16 and adds the header: 20 bytes become 32 + 16 = 48, and 0 bytes still take a
    // header of 16. The clamp comes first so that the additions cannot overflow.
    return (std::min<std::int64_t>(size, UINT32_MAX) + ALIGNMENT - 1) / ALIGNMENT * ALIGNMENT + HEADER_SIZE;
}

// Takes a range that an end has just grown over.
void* MakeBlock(std::span<byte> range, std::int64_t size, std::string_view name)
{
    // The caller has already moved its end, so the cache gets the smaller gap here, before the
    // range is overwritten.
    Cache_SetGap(Gap());
    Sys_AllowAccess(range);
    Sys_ZeroMemory(range);
    auto* header = new (range.data()) hunk_block_t{.sentinel = HUNK_SENTINEL, .size = static_cast<int>(range.size())};
    // Copies at most 8 characters; a shorter name is followed by the zeros of the initialised
    // header.
    name.copy(header->name, sizeof header->name);
    Sys_ForbidAccess(range.first(HEADER_SIZE));
    // Closes the rounding padding too. For a request of 20 bytes in a block of 48, that is bytes
    // 36 to 47.
    Sys_ForbidAccess(range.subspan(HEADER_SIZE + size));
    return range.data() + HEADER_SIZE;
}

void ReleaseBlocks(std::span<byte> range)
{
    // The range holds closed headers and padding, so all of it is opened before it is zeroed.
    Sys_AllowAccess(range);
    Sys_ZeroMemory(range);
    Sys_ForbidAccess(range);
}

// Returns a copy, because the header in the heap is closed again before the caller looks at it.
hunk_block_t HeaderAt(int offset)
{
    const byte_span bytes = hunk.heap.subspan(offset, HEADER_SIZE);
    Sys_AllowAccess(bytes);
    const auto header = *reinterpret_cast<const hunk_block_t*>(bytes.data());
    Sys_ForbidAccess(bytes);
    return header;
}

void ReleaseTempBlock()
{
    // Without a temporary block high_used is 0 and the range is empty, so this can be called at
    // any time after Memory_Init.
    ReleaseBlocks(hunk.heap.last(hunk.high_used));
    hunk.high_used = 0;
    Cache_SetGap(Gap());
}

std::int64_t ZoneSize()
{
    if (!COM_CheckParm("-zone"))
        return DEFAULT_ZONE_SIZE;
    const char* kilobytes = COM_ParmValue("-zone");
    if (!kilobytes || COM_Atoi(kilobytes) < 1)
        Sys_Error("Memory_Init: you must specify a size in KB after -zone");
    // Widened before multiplying, so a large -zone value cannot overflow an int; a size beyond the
    // heap is then refused by Hunk_AllocName.
    return std::int64_t{COM_Atoi(kilobytes)} * 1024;
}

// What a level loads comes from a game folder or a server, so only the start-up's own needs may end the program.
[[noreturn]] void RefuseBlock(std::int64_t block_size)
{
    std::string message = COM_Format("Hunk_AllocName: failed on %i bytes", Truncate(block_size));
    if (const std::string_view file = hunk_purpose::Current(); !file.empty())
        message += COM_Format(" for %.*s", static_cast<int>(file.size()), file.data());
    if (!host_state.host_initialized)
        Sys_Error("%s", message.c_str());
    Host_Error("%s", message.c_str());
}

}  // namespace

// Puts this record at the head of the chain and keeps the former head in outer.
hunk_purpose::hunk_purpose(std::string_view file) : file(file), outer(std::exchange(innermost_purpose, this)) {}

hunk_purpose::~hunk_purpose()
{
    // Restores the former head, so records must end in the reverse order of their creation, as
    // local variables do.
    innermost_purpose = outer;
}

std::string_view hunk_purpose::Current()
{
    for (const hunk_purpose* purpose = innermost_purpose; purpose; purpose = purpose->outer) {
        // A record with an empty name is passed over, and the file of an enclosing record is
        // reported instead.
        if (!purpose->file.empty())
            return purpose->file;
    }
    return {};
}

void Memory_Init(std::span<byte> heap)
{
    // Drops the odd bytes at the end. Temporary blocks are measured back from there, so the end
    // must lie on a multiple of 16 for them to be aligned.
    hunk = {.heap = heap.first(heap.size() / ALIGNMENT * ALIGNMENT)};
    Cache_Init(Gap());
    Cmd_AddCommand("flush", Cache_Flush_f);
    // The zone is the first low-end block, so marks taken later lie above it and returning to them
    // leaves it alone.
    Z_ClearZone(Hunk_AllocArray<byte>(ZoneSize(), "zone"));
}

std::span<byte> Hunk_Heap()
{
    return hunk.heap;
}

const char* Hunk_TextAt(std::size_t offset)
{
    // An offset past the end skips the loop and gives null, as does a text that runs into closed
    // memory before its NUL.
    for (std::size_t end = offset; end < hunk.heap.size() && Sys_AccessIsAllowed(&hunk.heap[end]); end++) {
        if (hunk.heap[end] == 0)
            return AsText(hunk.heap).data() + offset;
    }
    return nullptr;
}

int Hunk_FreeBytes()
{
    return static_cast<int>(hunk.heap.size()) - hunk.low_used - hunk.high_used;
}

bool Hunk_HasRoomFor(std::int64_t size)
{
    // With 64 bytes free, 48 fit (48 + 16), but 49 do not (64 + 16).
    return BlockSize(size) <= Hunk_FreeBytes();
}

void* Hunk_AllocName(std::int64_t size, std::string_view name)
{
    if (size < 0)
        Sys_Error("Hunk_AllocName: bad size: %i", Truncate(size));
    const std::int64_t block_size = BlockSize(size);
    if (block_size > Hunk_FreeBytes())
        RefuseBlock(block_size);

    // Taken before low_used moves, as Gap() starts at the old end.
    const std::span<byte> range = Gap().first(block_size);
    hunk.low_used += static_cast<int>(block_size);
    return MakeBlock(range, size, name);
}

char* Hunk_CopyString(std::string_view text, std::string_view name)
{
    const std::span<char> copy = Hunk_AllocArray<char>(std::ssize(text) + 1, name);
    COM_StrCopy(copy, text);
    return copy.data();
}

int Hunk_LowMark()
{
    return hunk.low_used;
}

void Hunk_FreeToLowMark(int mark)
{
    if (mark < 0 || mark > hunk.low_used)
        Sys_Error("Hunk_FreeToLowMark: bad mark %i", mark);
    // Everything above the mark goes at once, whoever allocated it. A mark equal to low_used
    // releases nothing.
    ReleaseBlocks(hunk.heap.subspan(mark, hunk.low_used - mark));
    hunk.low_used = mark;
    Cache_SetGap(Gap());
}

void* Hunk_TempAlloc(std::int64_t size)
{
    if (size < 0)
        Sys_Error("Hunk_HighAllocName: bad size: %i", Truncate(size));
    // The old block goes before the room is measured, so its bytes count as free; it is lost even
    // when the new request fails.
    ReleaseTempBlock();

    const std::int64_t block_size = BlockSize(size);
    if (block_size > Hunk_FreeBytes()) {
        Con_Printf("Hunk_HighAlloc: failed on %i bytes\n", Truncate(block_size));
        return nullptr;
    }
    // Must be set before MakeBlock, which passes Gap() to the cache and has to leave this block
    // out of it.
    hunk.high_used = static_cast<int>(block_size);
    return MakeBlock(hunk.heap.last(hunk.high_used), size, "temp");
}

void Hunk_Check()
{
    for (int offset = 0; offset < hunk.low_used;) {
        const hunk_block_t header = HeaderAt(offset);
        if (header.sentinel != HUNK_SENTINEL)
            Sys_Error("Hunk_Check: trahsed sentinal");
        // The lower bound makes each step move forward, and the upper one keeps the next offset
        // inside the heap.
        if (header.size < HEADER_SIZE || header.size > std::ssize(hunk.heap) - offset)
            Sys_Error("Hunk_Check: bad size");
        offset += header.size;
    }
}
