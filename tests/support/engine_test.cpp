// Fixtures that run the engine inside the test's own process, on a clock that the test advances.

#include "tests/support/engine_test.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

#include "client/state.h"
#include "core/arguments.h"
#include "core/command.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/keys.h"
#include "core/text.h"
#include "host/host.h"
#include "platform/memory.h"
#include "sample/writers/archives.h"
#include "server/server.h"
#include "sound/sound.h"

namespace {

// Starts the engine in the test's process, either its core or the whole host, and then drives it
// by commands and frames. Each start goes through Prepare, which enters the test's folder, sets
// the arguments and turns on the console log. Output is read back from that log, and output_taken
// remembers how far, so Run and RunFrames return only what they caused.
constexpr std::size_t HEAP_SIZE = 256 * 1024 * 1024;
constexpr int MOST_FRAMES_TO_SIGN_ON = 50;

bool Holds(const std::vector<std::string>& options, std::string_view option)
{
    return std::find(options.begin(), options.end(), option) != options.end();
}

}  // namespace

test_engine::~test_engine()
{
    // Set only once Host_Init has returned, so neither a core-only start nor a failed one is shut
    // down as a host.
    if (host_started)
        Host_Shutdown();
}

void test_engine::Prepare(std::vector<std::string> words, const std::vector<std::string>& options)
{
    static bool prepared = false;
    // The flag is set on the first call even if a later step throws, so a failed start cannot be
    // retried in the same process.
    if (std::exchange(prepared, true))
        throw std::logic_error("the engine starts once in a process: run this test through ctest or --gtest_filter");
    if (chdir(folder.Base().c_str()) != 0)
        throw std::runtime_error("cannot enter " + folder.Base());

    // The test's options come first, since of two alike the first counts.
    words.insert(words.begin(), options.begin(), options.end());
    // The empty word stands where the program's name would be.
    words.insert(words.begin(), {"", "-condebug"});
    if (!Holds(options, "-ip"))
        words.emplace_back("-nolan");
    COM_InitArgv(words);
    dedicated_mode = COM_CheckParm("-dedicated");
    // TakeOutput reads the log file, so logging is on before any of the start-up runs.
    con.debug_log = true;
}

void test_engine::StartCore(const std::vector<std::string>& options)
{
    Prepare({"-dedicated"}, options);
    Memory_Init(Sys_ReserveMemory(HEAP_SIZE));
    Cbuf_Init();
    Cmd_Init();
    COM_Init(folder.Base());
    Host_RegisterVariables();
    Key_Init();
    Con_Init();
    Cvar_Init();
    // Drops the start-up messages, so the first look shows only what the test caused.
    TakeOutput();
}

void test_engine::StartHost()
{
    if (!folder.Has("vexal.rc"))
        folder.Write("vexal.rc", "");
    S_BlockSound();
    Host_Init({.base_folder = folder.Base(), .heap = Sys_ReserveMemory(HEAP_SIZE)});
    host_started = true;
    RunFrames(1);
}

void test_engine::StartDedicated(const std::vector<std::string>& options)
{
    if (!folder.Has("gfx.wad"))
        folder.Write("gfx.wad", WriteWad2({}));
    Prepare({"-dedicated"}, options);
    StartHost();
}

void test_engine::StartClient(const std::vector<std::string>& options)
{
    // Written before the sample game is added, since files already there are kept in place of the
    // sample's.
    if (!folder.Has("vexal.rc"))
        folder.Write("vexal.rc", "");
    folder.AddSampleGame();

    std::vector<std::string> words{"-window", "-width", "320", "-height", "240"};
    if (!Holds(options, "-simsound") && !getenv("SDL_AUDIODRIVER"))
        words.emplace_back("-nosound");
    // These two replace what the environment holds, so a real window opens only when x_display is
    // set, whatever DISPLAY was.
    setenv("SDL_VIDEODRIVER", x_display.empty() ? "offscreen" : "x11", true);
    setenv("DISPLAY", x_display.c_str(), true);
    setenv("LP_NUM_THREADS", "1", false);  // tests run side by side, so the software driver gets one core each
    Prepare(words, options);
    StartHost();
}

std::string test_engine::Run(std::string_view commands)
{
    TakeOutput();
    Cbuf_InsertText(std::string(commands) + '\n');
    try {
        Cbuf_Execute();
    } catch (const frame_abort&) {
        // As in a host frame: the message is in the output.
    }
    return TakeOutput();
}

std::string test_engine::RunFrames(int count)
{
    TakeOutput();
    for (int frame = 0; frame < count; frame++)
        Host_Frame(FRAME_SECONDS);
    return TakeOutput();
}

void test_engine::EnterMap(const std::string& name)
{
    Run("map " + name);
    // Signing on takes several frames. The limit of 50, or 2.5 seconds of game time, turns a map
    // that never loads into an error showing the log.
    for (int frame = 0; frame < MOST_FRAMES_TO_SIGN_ON && cls.signon != SIGNON_COMPLETE; frame++)
        RunFrames(1);
    if (cls.signon != SIGNON_COMPLETE)
        throw std::logic_error("never entered " + name + ":\n" + folder.Log());
    key_dest = key_destination::game;
}

std::string test_engine::TakeOutput()
{
    const std::string log = folder.Log();
    // The exchange yields the old position and stores the new one: with 60 of 100 bytes taken,
    // this returns the last 40, and a second call returns nothing.
    return log.substr(std::exchange(output_taken, log.size()));
}

testing::AssertionResult Contains(std::string_view text, std::string_view part)
{
    if (text.find(part) != std::string_view::npos)
        return testing::AssertionSuccess() << '"' << part << "\" is in:\n" << text;
    return testing::AssertionFailure() << '"' << part << "\" is not in:\n" << text;
}

void FillHunkLeaving(int room)
{
    constexpr int BLOCK_HEADER_SIZE = 16;
    // The block's header takes room too: with 4096 bytes free and a room of 1024, 3056 are asked
    // for and 1024 remain.
    Hunk_AllocName(Hunk_FreeBytes() - BLOCK_HEADER_SIZE - room, "filler");
}

void LeaveLevelsOnly(int room)
{
    // The engine starts once in a process, so the first mark seen here is the start-up's own.
    static const int start_up_level = host_state.hunk_level;
    Host_ShutdownServer();
    // Going back to the start-up's mark lets the clearing release the filler of an earlier call,
    // so the room can grow again.
    host_state.hunk_level = start_up_level;
    Host_ClearMemory();
    FillHunkLeaving(room);
    // Raising the mark above the filler keeps it in place when later levels clear memory.
    host_state.hunk_level = Hunk_LowMark();
}

testing::AssertionResult Near(const vec3& actual, const vec3& expected, float tolerance)
{
    // The tolerance bounds the distance between the points, not each component. A NaN fails the
    // comparison and so the check.
    if (VectorLength(actual - expected) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << COM_Format("(%g %g %g) is not (%g %g %g)", actual.x, actual.y, actual.z,
                                                     expected.x, expected.y, expected.z);
}
