// Pack files and WADs.

#include "sample/writers/archives.h"

#include "core/byte_reader.h"
#include "core/filesystem.h"
#include "core/resources/wad.h"
#include "tests/fuzz/harness.h"

namespace {

// Feeds damaged archives to the engine. A pack is attached as an embedded one and its files are
// loaded by name; a WAD is read from the game folder, first as textures and then as pictures.
// Damaged data is caught, since the engine's callers answer for it, and a fatal error is let
// through only if its text is on the accepted list. Both runs end by dropping what they loaded.
constexpr std::string_view NAMING_THE_FILE[] = {"input"};

std::vector<file_bytes> StartPacks(test_engine& engine)
{
    engine.StartCore();
    return {WritePack({}), WritePack({{"a", {1, 2, 3}}, {"maps/b.bsp", file_bytes(100)}})};
}

void ReadPack(test_engine&, byte_span input)
{
    try {
        COM_AddEmbeddedPack("input", input, 0);
    } catch (const damaged_data&) {
        // The loader of the map that holds the pack reports this.
    }
    // The first two names come from the second seed, and they are looked up even when the pack was
    // refused.
    for (const char* name : {"a", "maps/b.bsp", ""})
        COM_LoadFile(name);
    COM_RemoveEmbeddedPacks();
}

std::vector<file_bytes> StartWads(test_engine& engine)
{
    engine.StartDedicated();
    return {WriteWad2({{"a", {2, 2}}}), WriteWad3({{"a", {16, 16}}}, SamplePalette())};
}

void ReadWad(test_engine& engine, byte_span input)
{
    engine.folder.Write("input.wad", input);
    W_LoadTextureWadFile("input.wad", true);
    W_GetTexture("a");

    constexpr std::string_view NAMING_THE_LUMP[] = {"a not found"};
    try {
        if (Attempt([] { W_LoadWadFile("input.wad"); }, NAMING_THE_FILE))
            Attempt([] { W_ReadPicture(W_GetLumpName("a")); }, NAMING_THE_LUMP);
    } catch (const damaged_data&) {
        // Whoever asks for a picture reports this.
    }
    Host_ClearMemory();
}

const bool registered =
    RegisterFuzzTarget({"pack", StartPacks, ReadPack}) && RegisterFuzzTarget({"wad", StartWads, ReadWad});

}  // namespace
