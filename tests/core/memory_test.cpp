// The hunk, the cache and the zone.

#include <algorithm>
#include <cstring>
#include <deque>

#include "core/cache.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/random.h"
#include "core/scope_exit.h"
#include "core/zone.h"
#include "platform/sanitizer.h"
#include "tests/support/engine_test.h"

namespace {

constexpr int MEGABYTE = 1024 * 1024;

using Memory = engine_test;

// The value must lie between 0 and 255, since each byte is compared with the whole int; callers
// with larger numbers reduce them modulo 256.
bool IsFilledWith(const void* memory, std::size_t size, int value)
{
    const auto* bytes = static_cast<const byte*>(memory);
    return std::all_of(bytes, bytes + size, [&](byte each) { return each == value; });
}

void LeaveFree(int size)
{
    // The 16 bytes are the block's own header. Rounding the block up to a multiple of 16 can leave
    // up to 15 bytes less than asked for, never more.
    Hunk_AllocName(Hunk_FreeBytes() - size - 16, "test");
}

TEST_F(Memory, HunkBlocksAreZeroedAlignedAndReleasedToAMark)
{
    StartCore();
    const int mark = Hunk_LowMark();
    for (const int size : {1, 100, 3 * MEGABYTE + 5}) {
        void* block = Hunk_AllocName(size, "test");
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
        // A block costs its size rounded up to 16 plus a header of 16: 100 bytes take 112 + 16 =
        // 128.
        EXPECT_EQ(Hunk_LowMark() - mark, (size + 15) / 16 * 16 + 16);
        EXPECT_TRUE(IsFilledWith(block, size, 0)) << size;
        // The next block starts at the same mark, so this pattern would show through if memory
        // were not zeroed on allocation.
        std::memset(block, 0xaa, size);
        Hunk_FreeToLowMark(mark);
    }
}

TEST_F(Memory, HunkRefusesWhatCannotBe)
{
    StartCore();
    EXPECT_EQ(ErrorOf([] { Hunk_AllocName(-1, "test"); }), "Hunk_AllocName: bad size: -1");
    EXPECT_TRUE(Contains(ErrorOf([] { Hunk_AllocName(INT64_MAX, "test"); }), "Hunk_AllocName: failed on"));
    EXPECT_TRUE(Contains(ErrorOf([] { Hunk_FreeToLowMark(Hunk_LowMark() + 16); }), "bad mark"));

    const int free_bytes = Hunk_FreeBytes();
    Hunk_TempAlloc(5000);
    Hunk_TempAlloc(32);
    // A new temporary block replaces the earlier one: 32 bytes and a header of 16 make 48. One
    // that does not fit yields null instead of an error.
    EXPECT_EQ(Hunk_FreeBytes(), free_bytes - 48) << "only the last temporary block stays";
    EXPECT_EQ(Hunk_TempAlloc(free_bytes), nullptr);

    void* overrun = Hunk_AllocName(16, "test");
    Hunk_AllocName(16, "test");
    EXPECT_EQ(ErrorOf(Hunk_Check), "");
    // The 32 bytes are the block and the header of the next one. Access is opened so that the
    // overrun by 4 bytes reaches that header and is found by Hunk_Check, not stopped earlier by
    // the sanitizer.
    Sys_AllowAccess({static_cast<byte*>(overrun), 32});
    std::memset(overrun, 0, 20);
    EXPECT_EQ(ErrorOf(Hunk_Check), "Hunk_Check: trahsed sentinal");
}

// Deliberately, level memory that runs out after start-up ends only the game, and the message names the file that it
// was taken for; that used to end the program, naming nothing. The start-up's own needs stay fatal.
TEST_F(Memory, LevelMemoryThatRunsOutEndsTheGameAndNamesTheInnermostFile)
{
    StartCore();
    // A request for 1000 bytes needs 1008 + 16 = 1024, so it cannot fit into what is left.
    LeaveFree(1000);
    const std::string refusal = "Hunk_AllocName: failed on 1024 bytes";
    const auto error = [] { return ErrorOf([] { Hunk_AllocName(1000, "test"); }); };
    {
        const hunk_purpose map("maps/big.bsp");
        EXPECT_EQ(error(), refusal + " for maps/big.bsp");

        const auto playing = ScopedValue(host_state.host_initialized, true);
        {
            const hunk_purpose model("progs/big.mdl");
            // An empty name must not hide the file named around it.
            const hunk_purpose unnamed("");
            // Without a player's side, the game's end stops the server, saying that a Host_Error did.
            EXPECT_EQ(error(), "Host_Error: " + refusal + " for progs/big.mdl\n");
        }
        // The inner purposes have ended with their scope, so the outer file is named again.
        EXPECT_EQ(error(), "Host_Error: " + refusal + " for maps/big.bsp\n");
    }
    EXPECT_EQ(error(), refusal);
}

TEST_F(Memory, CacheEvictsTheLeastRecentlyUsed)
{
    StartCore();
    // With their headers, three blocks of 1000 fit and a fourth does not, so allocating d has to
    // evict one.
    LeaveFree(3500);
    cache_user_slot a, b, c, d;
    for (cache_user_slot* slot : {&a, &b, &c})
        Cache_Alloc(*slot, 1000, "block");
    // Asking for a counts as a use, which leaves b as the oldest.
    Cache_Check(a);
    Cache_Alloc(d, 1000, "block");
    EXPECT_TRUE(a.data && !b.data && c.data && d.data);

    EXPECT_EQ(ErrorOf([&] { Cache_Alloc(a, 1, "again"); }), "Cache_Alloc: allready allocated");
    Run("flush");
    EXPECT_TRUE(!a.data && !c.data && !d.data);
    EXPECT_TRUE(Contains(ErrorOf([&] { Cache_Alloc(a, 4000, "huge"); }), "is greater then free hunk"));

    // What the cache can hold once it has evicted every other block, with a header of 64 bytes.
    Cache_Alloc(a, 1000, "block");
    const int gap = Hunk_FreeBytes();
    EXPECT_TRUE(Cache_HasRoomFor(gap - 64));
    EXPECT_FALSE(Cache_HasRoomFor(gap - 63));
    // Adding the header to this size would overflow, and it must still be refused.
    EXPECT_FALSE(Cache_HasRoomFor(INT64_MAX));
}

TEST_F(Memory, CacheBlocksMoveOutOfTheHunksWayWhileThereIsRoom)
{
    StartCore();
    // There is room for the cached 1000 bytes beside a block of 8000, but not beside one of 9500.
    LeaveFree(10000);
    cache_user_slot slot;
    std::memset(Cache_Alloc(slot, 1000, "block"), 7, 1000);

    const int mark = Hunk_LowMark();
    EXPECT_TRUE(IsFilledWith(Hunk_AllocName(8000, "test"), 8000, 0));
    // The block may have moved, so its address has to be read from the slot again; the pattern
    // shows that its contents moved along.
    ASSERT_TRUE(slot.data && IsFilledWith(slot.data, 1000, 7));

    // The temporary block comes from the hunk's other end, so the cache block now has to give way
    // in the opposite direction.
    Hunk_FreeToLowMark(mark);
    EXPECT_TRUE(IsFilledWith(Hunk_TempAlloc(8000), 8000, 0));
    ASSERT_TRUE(slot.data && IsFilledWith(slot.data, 1000, 7));

    Hunk_TempAlloc(9500);
    EXPECT_EQ(slot.data, nullptr);
}

TEST_F(Memory, ZoneKeepsBlocksApartAndMergesThemAgain)
{
    StartCore({"-zone", "256"});
    const auto zone = Hunk_AllocArray<byte>(64 * 1024, "zone");
    Z_ClearZone(zone);

    struct block {
        void* memory;
        int size;
    };
    std::deque<block> blocks;
    const auto release = [&](std::size_t index) {
        // The pattern is checked just before the release, so a block that overlapped this one or
        // wrote into it is noticed.
        EXPECT_TRUE(IsFilledWith(blocks[index].memory, blocks[index].size, blocks[index].size % 256));
        Z_Free(blocks[index].memory);
        blocks.erase(blocks.begin() + index);
    };
    for (int step = 0; step < 5000; step++) {
        const int size = COM_Rand() % 700;
        // Z_TagMalloc returns null when nothing fits, and the step then goes without a new block;
        // Z_Malloc raises an error instead, as seen below.
        if (void* memory = Z_TagMalloc(size, 1))
            blocks.push_back({std::memset(memory, size % 256, size), size});
        // The list cannot be empty here: a step that begins with no blocks has the whole zone
        // free, and its allocation succeeds.
        if (COM_Rand() % 5 < 2 || blocks.size() > 150)
            release(COM_Rand() % blocks.size());
    }
    while (!blocks.empty())
        release(0);

    // This fits only if the freed blocks have merged into a single one; the 64 bytes leave room
    // for the zone's own records.
    void* everything = Z_Malloc(static_cast<int>(zone.size()) - 64);
    EXPECT_EQ(ErrorOf([] { Z_Malloc(100); }), "Z_Malloc: failed on allocation of 100 bytes");
    Z_Free(everything);
    EXPECT_EQ(ErrorOf([&] { Z_Free(everything); }), "Z_Free: freed a freed pointer");
}

// Deliberately refused, not fatal: a `set`, `alias` or `bind` that filled the zone used to end the program.
TEST_F(Memory, ScriptsThatFillTheZoneAreRefusedAndNotFatal)
{
    StartCore({"-zone", "16"});
    const std::string text(900, 'x');
    std::string output;
    for (int i = 0; i < 20; i++) {
        const std::string number = std::to_string(i);
        // Aliases and variables get a new name each round, so their texts pile up, while the
        // binding of a is replaced each time.
        output += Run("alias a" + number + ' ' + text + ";set v" + number + ' ' + text + ";bind a " + text);
    }
    EXPECT_TRUE(Contains(output, "The zone is full"));
    // Dropping the aliases gives back enough room for a variable to be set again.
    EXPECT_EQ(Run("unaliasall;temp1 5;temp1"), "\"temp1\" is \"5\"\n");
}

}  // namespace
