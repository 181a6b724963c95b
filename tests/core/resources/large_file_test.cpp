// Game data too large to read whole. What a level cannot do without ends the game; what the engine does without when
// it is damaged is left out. Either way the message names the file, no memory is taken for it, and the next map loads.

#include <filesystem>

#include "client/state.h"
#include "core/filesystem.h"
#include "server/server.h"
#include "tests/support/engine_test.h"

namespace {

// Sparse, so that it takes no room on the disk.
constexpr std::int64_t TERABYTE = std::int64_t{1} << 40;
constexpr std::string_view REFUSAL = " is too large: 1099511627776 bytes, where 2147483647 fit\n";

constexpr int MOST_FRAMES_TO_SIGN_ON = 50;

using LargeFiles = engine_test;

TEST_F(LargeFiles, WhatALevelNeedsEndsTheGameAndWhatItDoesWithoutIsLeftOut)
{
    StartClient({"-simsound"});
    const struct {
        const char* file;
        const char* commands;
        bool ends_game;
    } CASES[] = {
        {"maps/big.bsp", "map big", true},
        // Flushed from the cache, models and sounds are read again.
        {"progs/launcher.md3", "flush; map start", true},         // precached by the game logic
        {"sound/weapons/pistol.wav", "flush; map start", false},  // likewise
        {"maps/start.lit", "map start", false},
        {"textures/ashlar.tga", "map start", false},                // in place of a texture of the map
        {"progs/rockets_default.skin", "flush; map start", false},  // of a third-generation model in the map
        {"pics/big.lmp", "loadhud big.lmp 0 0 0", false},
        {"soundtrack/big.mod", "playmod big.mod", false},
    };
    for (const auto& [file, commands, ends_game] : CASES) {
        const std::optional<std::string> original = folder.Has(file) ? std::optional(folder.Read(file)) : std::nullopt;
        EnterMap("start");
        folder.WriteSparse(file, TERABYTE);

        std::string output = Run(commands);
        for (int frame = 0; frame < MOST_FRAMES_TO_SIGN_ON && cls.signon != SIGNON_COMPLETE && sv.active; frame++)
            output += RunFrames(1);
        EXPECT_TRUE(Contains(output, file + std::string(REFUSAL)));
        EXPECT_EQ(Contains(output, "Host_Error: "), ends_game) << output;
        EXPECT_EQ(sv.active, !ends_game) << file;
        EXPECT_EQ(cls.signon == SIGNON_COMPLETE, !ends_game) << file;

        if (original)
            folder.Write(file, *original);
        else
            folder.Remove(file);
    }
    EnterMap("start");
    EXPECT_TRUE(sv.active);
}

TEST_F(LargeFiles, TheCacheFolderCopiesInBlocksWhatCanBeRead)
{
    const std::string cache = folder.Base() + "/cache";
    const std::string many_blocks(3 * 4096 + 1, 'x');
    folder.Write("maps/long.txt", many_blocks);
    folder.WriteSparse("maps/big.bsp", TERABYTE);
    StartCore({"-cachedir", cache});

    EXPECT_EQ(COM_LoadTextFile("maps/long.txt"), many_blocks);
    EXPECT_TRUE(std::filesystem::exists(cache + folder.Path("maps/long.txt")));
    EXPECT_EQ(ErrorOf([] { COM_LoadFile("maps/big.bsp"); }), "Host_Error: maps/big.bsp" + std::string(REFUSAL));
    EXPECT_FALSE(std::filesystem::exists(cache + folder.Path("maps/big.bsp")));
}

}  // namespace
