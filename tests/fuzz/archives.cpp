// Pack files and WADs.

#include "sample/writers/archives.h"

#include "core/filesystem.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

std::vector<file_bytes> StartPacks(test_engine& engine)
{
    engine.StartCore();
    return {WritePack({}), WritePack({{"a", {1, 2, 3}}, {"maps/b.bsp", file_bytes(100)}})};
}

void ReadPack(test_engine&, byte_span input)
{
    ErrorOf([&] { COM_AddEmbeddedPack("input", input, 0); });
    for (const char* name : {"a", "maps/b.bsp", ""})
        COM_LoadFile(name);
    COM_RemoveEmbeddedPacks();
}

const bool registered = RegisterFuzzTarget({"pack", StartPacks, ReadPack});

}  // namespace
