// The real dedicated server on a machine that grants less memory than a file within the formats' bounds needs, as one
// short of memory or in a container would.

#include <fstream>
#include <functional>

#include "sample/writers/archives.h"
#include "tests/support/engine_process.h"
#include "tests/support/engine_test.h"
#include "tests/support/level_test.h"

namespace {

constexpr std::int64_t MEGABYTE = std::int64_t{1} << 20;

// The heap is taken whole at start-up, and counts against the limit as all mappings do.
constexpr const char* HEAP_KILOBYTES = "262144";

// What the server may map beyond what its start took. Files larger than this cannot be held at all; a reader that
// copies a file of half this size once more, or widens it, runs out.
constexpr std::int64_t FREE_MEMORY = 192 * MEGABYTE;

enum class outcome {
    goes_on,    // the refusal is printed and the next command is answered
    ends_game,  // on a dedicated server the process then ends, in good order and with the reason
};

struct memory_case {
    const char* name;
    std::function<void(const test_folder&)> write;
    std::vector<std::string> commands;
    std::string refusal;
    outcome then;
};

const std::vector<std::string> ARGUMENTS = {"-dedicated", "-nolan", "-heapsize", HEAP_KILOBYTES};

// VmPeak of /proc/ID/status.
std::int64_t PeakAddressSpace(int id)
{
    std::ifstream status("/proc/" + std::to_string(id) + "/status");
    for (std::string word; status >> word;) {
        if (word == "VmPeak:") {
            std::int64_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
    }
    return 0;
}

// A game with a level "hall", whose server says "ready" once it has started.
void WriteGame(const test_folder& folder)
{
    map_source hall;
    hall.Room({-256, -256, 0}, {256, 256, 192}).Entity("info_player_start", {0, 0, 24});
    WriteTestLevel(folder, "hall", hall);
    folder.Write("gfx.wad", WriteWad2({}));
    folder.Write("vexal.rc", "echo ready\n");
}

// The limit under which the server has FREE_MEMORY left once it has started, measured on a server without one.
std::int64_t AddressSpaceLimit()
{
    const test_folder folder;
    WriteGame(folder);
    engine_process server(folder, ARGUMENTS);
    server.WaitFor("ready");
    return PeakAddressSpace(server.Id()) + FREE_MEMORY;
}

TEST(ShortOfMemory, AFileThatNeedsMoreMemoryThanIsFreeIsRefusedByName)
{
#if defined(VANTOREL_SANITIZE)
    GTEST_SKIP() << "the sanitizers reserve more address space than any such limit";
#endif
    const memory_case CASES[] = {
        {"a map larger than the memory that is free",
         [](const test_folder& folder) { folder.WriteSparse("maps/big.bsp", 1024 * MEGABYTE, "\x1d"); },
         {"map big"},
         "maps/big.bsp is too large",
         outcome::ends_game},
    };
    const std::int64_t limit = AddressSpaceLimit();
    for (const memory_case& row : CASES) {
        SCOPED_TRACE(row.name);
        const test_folder folder;
        WriteGame(folder);
        row.write(folder);
        engine_process server(folder, ARGUMENTS, {.address_space = limit});
        server.WaitFor("ready");
        std::string commands;
        for (const std::string& command : row.commands)
            commands += command + '\n';
        if (row.then == outcome::goes_on) {
            EXPECT_TRUE(Contains(server.Ask(commands), row.refusal)) << server.Output();
            EXPECT_EQ(server.Ask("echo still here"), "still here \n");
        } else {
            server.Type(commands);
            EXPECT_EQ(server.WaitForExit(), 1);
            EXPECT_TRUE(Contains(server.Output(), "Host_Error: " + row.refusal)) << server.Output();
        }
        EXPECT_FALSE(Contains(server.Output(), "bad_alloc")) << server.Output();
    }
}

}  // namespace
