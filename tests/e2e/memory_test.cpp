// The real dedicated server on a machine that grants less memory than a file within the formats' bounds needs, as one
// short of memory or in a container would.

#include <array>
#include <bit>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>

#include "sample/writers/archives.h"
#include "sample/writers/bytes.h"
#include "server/vm/progs_format.h"
#include "tests/support/console_parent.h"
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
    goes_on,    // what it says is printed and the next command is answered
    ends_game,  // on a dedicated server the process then ends, in good order and with the reason
};

struct memory_case {
    const char* name;
    std::function<void(const test_folder&)> write;
    std::vector<std::string> commands;
    std::string printed;  // the refusal, or what shows that the file was taken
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

// A saved game of the level "hall" whose second entity holds one value of that many bytes, all written.
void WriteSaveWithLongValue(const test_folder& folder, std::int64_t size)
{
    std::string text = "5\ncomment\n";
    for (int parm = 0; parm < 16; parm++)
        text += "0.000000\n";
    text += "0\nhall\n0.000000\n";
    for (int style = 0; style < 255; style++)
        text += "m\n";
    text += "{\n}\n{\n}\n{\n\"message\" \"";
    text.append(size, 'a');
    folder.Write("value.sav", text + "\"\n}\n");
}

// Game logic whose tables of statements and definitions each span the whole file, of that size.
void WriteProgsWithLongTables(const test_folder& folder, std::int64_t size)
{
    const int header_size = sizeof(progs_header_t);
    const int records = static_cast<int>((size - header_size) / sizeof(progs_statement_t));
    const auto header =
        std::bit_cast<std::array<char, sizeof(progs_header_t)>>(progs_header_t{.version = PROGS_VERSION,
                                                                               .crc = PROGS_CRC_STANDARD,
                                                                               .statements_offset = header_size,
                                                                               .statement_count = records,
                                                                               .global_defs_offset = header_size,
                                                                               .global_def_count = records,
                                                                               .field_defs_offset = header_size,
                                                                               .field_def_count = records,
                                                                               .globals_offset = header_size});
    folder.WriteSparse("progs.dat", size, {header.data(), header.size()});
}

// A level "crowd" whose one entity's field holds "5" and then that many letters, and says how it was spawned.
void WriteLevelWithLongValue(const test_folder& folder, const std::string& field, std::int64_t size)
{
    map_source crowd;
    crowd.Room({-256, -256, 0}, {256, 256, 192}).Entity("reader", {0, 0, 24}, {{field, "5" + std::string(size, 'x')}});
    WriteTestLevel(folder, "crowd", crowd, R"(
        void reader()
        {
            Print("spawned");
            if (self.health == 5)
                Print(" with 5 health");
            Print("\n");
        })");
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

TEST(ShortOfMemory, AFileIsRefusedByNameOnlyWhenItNeedsMoreMemoryThanIsFree)
{
#if defined(VANTOREL_SANITIZE)
    GTEST_SKIP() << "the sanitizers reserve more address space than any such limit";
#endif
    const memory_case CASES[] = {
        {"a map larger than the memory that is free",
         [](const test_folder& folder) { folder.WriteSparse("maps/big.bsp", 1024 * MEGABYTE, "\x1d"); },
         {"map big"},
         "maps/big.bsp is too large for the memory that is free",
         outcome::ends_game},
        // Read once, the file fits; a copy of it would not.
        {"a saved game that the memory that is free holds once",
         [](const test_folder& folder) { folder.WriteSparse("big.sav", 120 * MEGABYTE, "5\n"); },
         {"load big"},
         "big.sav is damaged: its header is incomplete",
         outcome::goes_on},
        {"a saved game of one line",
         [](const test_folder& folder) { folder.WriteSparse("long.sav", 120 * MEGABYTE, "5"); },
         {"load long"},
         "long.sav is damaged: a line of its header is too long",
         outcome::goes_on},
        {"a saved entity text that the memory that is free holds once",
         [](const test_folder& folder) { WriteSaveWithLongValue(folder, 150 * MEGABYTE); },
         {"load value"},
         "value.sav is too large for the memory that is free",
         outcome::goes_on},
        {"a text to print, many times what the console holds",
         [](const test_folder& folder) { folder.WriteSparse("big.txt", 1024 * MEGABYTE, "hello\n"); },
         {"printtxt big"},
         "big.txt is too large: 1073741824 bytes, where 1048576 fit",
         outcome::goes_on},
        {"a file of game logic's settings",
         [](const test_folder& folder) {
             map_source hall;
             hall.Room({-256, -256, 0}, {256, 256, 192}).Entity("reader", {0, 0, 24});
             WriteTestLevel(folder, "settings", hall, R"(void reader() { ReadIniValue("big.ini", "[a]", "b"); })");
             folder.WriteSparse("big.ini", 1024 * MEGABYTE, "[a] b c");
         },
         {"map settings"},
         "big.ini is too large for the memory that is free",
         outcome::ends_game},
        {"a map whose entity text holds a value too long for the memory that is free",
         [](const test_folder& folder) { WriteLevelWithLongValue(folder, "message", 200 * MEGABYTE); },
         {"map crowd"},
         "maps/crowd.bsp is too large for the memory that is free",
         outcome::ends_game},
        // Each value is held once on its way into the level, which a copy of it would not fit beside.
        {"a map whose entity text holds a text that the memory that is free holds once",
         [](const test_folder& folder) { WriteLevelWithLongValue(folder, "message", 100 * MEGABYTE); },
         {"map crowd"},
         "spawned",
         outcome::goes_on},
        {"a map whose entity text holds a number followed by more than the memory that is free holds twice",
         [](const test_folder& folder) { WriteLevelWithLongValue(folder, "health", 150 * MEGABYTE); },
         {"map crowd"},
         "spawned with 5 health",
         outcome::goes_on},
        {"game logic whose tables need more memory than is free",
         [](const test_folder& folder) { WriteProgsWithLongTables(folder, 128 * MEGABYTE); },
         {"map hall"},
         "progs.dat is too large for the memory that is free",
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
            EXPECT_TRUE(Contains(server.Ask(commands), row.printed)) << server.Output();
            EXPECT_EQ(server.Ask("echo still here"), "still here \n");
        } else {
            server.Type(commands);
            EXPECT_EQ(server.WaitForExit(), 1);
            EXPECT_TRUE(Contains(server.Output(), "Host_Error: " + row.printed)) << server.Output();
        }
        EXPECT_FALSE(Contains(server.Output(), "bad_alloc")) << server.Output();
    }
}

// A client of the sample game that enters its first level, runs the commands of the test's drive.cfg and says "done".
void WriteClientGame(const test_folder& folder, const std::string& commands)
{
    folder.AddSampleGame();
    folder.Write("vexal.rc", "exec config.cfg\nmap start\nwait\nexec drive.cfg\n");
    folder.Write("drive.cfg", commands + "\necho done\n");
}

// Sides of 8192 pixels, the most that is decoded: 256 MB once widened, from a file of a few.
std::string LargeRunLengthTarga()
{
    constexpr int SIDE = 8192;
    constexpr int PIXELS_A_PACKET = 128;
    byte_writer out;
    out.Byte(0).Byte(0).Byte(10).Zeros(9).Int16(SIDE).Int16(SIDE).Byte(24).Byte(0);
    for (int packet = 0; packet < SIDE * SIDE / PIXELS_A_PACKET; packet++)
        out.Byte(0x80 | (PIXELS_A_PACKET - 1)).Byte(0).Byte(0).Byte(255);
    return std::string(AsText(out.bytes));
}

// On a client, pictures are read and widened to four bytes a pixel as they are uploaded.
TEST(ShortOfMemory, APictureThatNeedsMoreMemoryThanIsFreeIsLeftOut)
{
#if defined(VANTOREL_SANITIZE)
    GTEST_SKIP() << "the sanitizers reserve more address space than any such limit";
#endif
    // Half of what the largest image widens to, which leaves room for what a level's start may take beyond the peak.
    constexpr std::int64_t CLIENT_FREE_MEMORY = 128 * MEGABYTE;
    constexpr int LUMP_SIDE = 7000;  // 49 MB to read, 196 MB to upload
    const auto write_lump = [](const test_folder& folder) {
        const std::string header(AsText(byte_writer().Int32(LUMP_SIDE).Int32(LUMP_SIDE).bytes));
        folder.WriteSparse("pics/big.lmp", 8 + std::int64_t{LUMP_SIDE} * LUMP_SIDE, header);
    };
    const auto write_image = [](const char* name) {
        return [name](const test_folder& folder) { folder.Write(name, LargeRunLengthTarga()); };
    };
    const memory_case CASES[] = {
        {"a picture lump",
         write_lump,
         {"loadhud big.lmp 0 0 0"},
         "pics/big.lmp is too large for the memory that is free",
         outcome::goes_on},
        {"a picture image",
         write_image("pics/big.tga"),
         {"loadhud big.tga 0 0 0"},
         "pics/big.tga is too large for the memory that is free",
         outcome::goes_on},
        {"a sky box face",
         write_image("gfx/env/bigrt.tga"),
         {"loadsky big"},
         "gfx/env/bigrt.tga is too large for the memory that is free",
         outcome::goes_on},
        {"a map's loading picture",
         write_image("gfx/mapshots/start.tga"),
         {"mapshots 1", "map start", "wait"},
         "gfx/mapshots/start.tga is too large for the memory that is free",
         outcome::goes_on},
        // Read as the level starts; the image it names is a line as long as the file.
        {"a .skin file of a model in the level",
         [](const test_folder& folder) { folder.WriteSparse("progs/rockets_default.skin", 100 * MEGABYTE, "body,"); },
         {"map start", "wait"},
         "progs/rockets_default.skin is too large for the memory that is free",
         outcome::goes_on},
    };

    std::int64_t limit = 0;
    {
        const test_folder folder;
        WriteClientGame(folder, "");
        engine_process client(folder, {"-window", "-nolan", "-heapsize", HEAP_KILOBYTES});
        client.WaitFor("done");
        limit = PeakAddressSpace(client.Id()) + CLIENT_FREE_MEMORY;
    }
    for (const memory_case& row : CASES) {
        SCOPED_TRACE(row.name);
        const test_folder folder;
        std::string commands;
        for (const std::string& command : row.commands)
            commands += command + '\n';
        WriteClientGame(folder, commands);
        row.write(folder);
        engine_process client(folder, {"-window", "-nolan", "-heapsize", HEAP_KILOBYTES}, {.address_space = limit});
        client.WaitFor("done");
        EXPECT_TRUE(Contains(client.Output(), row.printed));
        EXPECT_FALSE(Contains(client.Output(), "Host_Error")) << client.Output();
        client.Signal(SIGTERM);
        EXPECT_EQ(client.WaitForExit(), 0);
        EXPECT_FALSE(Contains(client.Output(), "bad_alloc")) << client.Output();
    }
}

}  // namespace

// On purpose, text from the console link that the memory that is free cannot hold on its way to the console fails its
// request, and the link goes on; it used to end the program.
TEST(ShortOfMemory, TheConsoleLinkFailsARequestThatTheMemoryCannotServe)
{
#if defined(VANTOREL_SANITIZE)
    GTEST_SKIP() << "the sanitizers reserve more address space than any such limit";
#endif
    // Its thread maps the block for each request, and takes memory of its own once it has typed.
    constexpr std::size_t LONG_BLOCK = 128 * MEGABYTE;
    const test_folder folder;
    WriteGame(folder);
    std::vector<std::string> arguments = ARGUMENTS;
    std::int64_t limit = 0;
    {
        console_parent parent;
        const std::vector<std::string> link = parent.LinkArguments();
        arguments.insert(arguments.end(), link.begin(), link.end());
        engine_process server(folder, arguments);
        server.WaitFor("ready");
        std::strcpy(parent.Text(), "echo typed\n");
        EXPECT_EQ(parent.Request({console_parent::TYPE}), 1);
        server.WaitFor("typed \n");
        limit = PeakAddressSpace(server.Id()) + FREE_MEMORY;
    }

    console_parent parent(LONG_BLOCK);
    std::memset(parent.Text(), 'x', LONG_BLOCK - sizeof(std::int32_t));
    const std::vector<std::string> link = parent.LinkArguments();
    arguments = ARGUMENTS;
    arguments.insert(arguments.end(), link.begin(), link.end());
    engine_process server(folder, arguments, {.address_space = limit});
    server.WaitFor("ready");
    EXPECT_EQ(parent.Request({console_parent::TYPE}), 0);
    std::strcpy(parent.Text(), "echo typed\n");
    EXPECT_EQ(parent.Request({console_parent::TYPE}), 1);
    server.WaitFor("typed \n");
    EXPECT_EQ(parent.Request({console_parent::GET_HEIGHT}), 1);
}
