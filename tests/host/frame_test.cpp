// The host frame's clock, its errors, and the configuration file.

#include "client/state.h"
#include "core/command.h"
#include "core/resources/mesh.h"
#include "host/host.h"
#include "sample/writers/models.h"
#include "server/server.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/level_test.h"

namespace {

using Host = engine_test;

TEST_F(Host, FramesThatComeTooSoonAddUp)
{
    StartDedicated();
    Run("max_fps 0");
    const int frames = host_state.frame_count;
    Host_Frame(0.005f);
    Host_Frame(0.005f);
    EXPECT_EQ(host_state.frame_count, frames);
    Host_Frame(0.005f);
    EXPECT_EQ(host_state.frame_count, frames + 1);
    EXPECT_NEAR(host_state.frame_interval, 0.015, 1e-6);
    EXPECT_EQ(max_fps.value, 80);
}

TEST_F(Host, TheFrameIntervalIsScaledClampedOrFixed)
{
    StartDedicated();
    const struct {
        const char* settings;
        float elapsed;
        double interval;
    } cases[] = {
        {"", 2, 0.1}, {"slowmo 0.5", 0.04f, 0.02}, {"slowmo -1", 0.04f, 0.001}, {"host_framerate 0.25", 0.04f, 0.25}};
    for (const auto& [settings, elapsed, interval] : cases) {
        Run(settings);
        const double clock = host_state.host_clock;
        Host_Frame(elapsed);
        EXPECT_NEAR(host_state.host_clock - clock, interval, 1e-6) << settings;
    }
}

TEST_F(Host, ProfilesAreReportedOnRequest)
{
    StartDedicated();
    Run("serverprofile 1");
    EXPECT_EQ(RunFrames(999), "");
    EXPECT_TRUE(Contains(RunFrames(1), "serverprofile:  0 clients "));
    Run("host_speeds 1");
    EXPECT_TRUE(Contains(RunFrames(1), " gfx "));
    EXPECT_EQ(ErrorOf([] { Cmd_AddCommand("late", nullptr); }), "Cmd_AddCommand after host_initialized");
}

TEST_F(Host, AnErrorIsFatalOnADedicatedServer)
{
    StartDedicated();
    EXPECT_THROW(Host_Error("bad"), fatal_error);
    EXPECT_THROW(Host_EndGame("over"), fatal_error);
}

TEST_F(Host, AnErrorOnAClientEndsTheGameAndNothingElse)
{
    StartClient();
    EnterMap("start");
    cls.demo_number = 0;
    Cbuf_AddText("echo survived\n");
    EXPECT_THROW(Host_Error("bad %i", 1), frame_abort);
    EXPECT_TRUE(Contains(TakeOutput(), "Host_Error: bad 1\n"));
    EXPECT_FALSE(sv.active);
    EXPECT_EQ(cls.state, connection_state::disconnected);
    EXPECT_EQ(cls.demo_number, NO_DEMO_LOOP);

    EXPECT_TRUE(Contains(RunFrames(1), "survived"));
    EnterMap("start");
}

// Deliberately, a mesh that was evicted and whose file has gone since ends the game and names the file; that used to
// end the program.
TEST_F(Host, AMeshWhoseFileHasGoneEndsTheGameWhenItIsDrawnAgain)
{
    StartClient();
    EnterMap("start");
    RunFrames(1);
    const model_t* weapon = cl.viewent.model;
    ASSERT_TRUE(weapon && weapon->type == model_type::alias);
    const std::string name = weapon->name;

    folder.Remove(name);
    Run("flush");
    EXPECT_TRUE(Contains(RunFrames(1), "Host_Error: Mod_NumForName: " + name + " not found\n"));
    EXPECT_FALSE(sv.active);
    EXPECT_EQ(cls.state, connection_state::disconnected);

    folder.AddSampleGame();
    EnterMap("start");
    RunFrames(1);
    EXPECT_EQ(cl.viewent.model, weapon);
}

// Deliberately, a mesh that was evicted and is read again from a file that is no model, here in the next level's own
// pack, ends the game when it is next drawn, naming the model; that used to end the program. The next map loads it
// from the game's file.
TEST_F(Host, AMeshReadAgainFromAFileThatIsNoModelEndsTheGameWhenItIsDrawn)
{
    map_source map;
    map.Room({-256, -256, 0}, {256, 256, 256}).Entity("thing", {150, 0, 25});
    WriteTestLevel(folder, "hall", map);
    map.embedded_pack = {{BOX_MODEL, TextBytes("No model here: this text took the mesh's place.\n")}};
    WriteTestLevel(folder, "annex", map);
    StartClient();
    EnterMap("hall");
    model_t* crate = Mod_FindOrAddName(BOX_MODEL);
    Run("flush");
    RunFrames(1);
    ASSERT_TRUE(Cache_Check(crate->cache)) << "the frame has drawn the crate";

    EnterMap("annex");
    Run("flush");
    EXPECT_TRUE(Contains(RunFrames(1), "Host_Error: Mod_Extradata: caching failed for progs/player.mdl\n"));
    EXPECT_FALSE(sv.active);
    EXPECT_EQ(cls.state, connection_state::disconnected);

    EnterMap("hall");
    RunFrames(1);
    EXPECT_EQ(Mod_AliasData(crate).vertex_count, 24);
}

// On purpose, memory that runs out during play ends the game and nothing else, wherever a level's start runs out of it;
// where no reader refused a file, that used to end the program. The next map loads.
TEST_F(Host, MemoryThatRunsOutDuringPlayEndsOnlyTheGame)
{
    constexpr int TRIES = 40;
    StartClient();
    EnterMap("start");
    const auto change_level = [] {
        Cbuf_AddText("map start\n");
        Host_Frame(FRAME_SECONDS);
    };
    const std::int64_t allocations = CountAllocations(change_level);
    for (int attempt = 0; attempt < TRIES; attempt++) {
        const std::int64_t allowed = allocations * attempt / TRIES;
        TakeOutput();
        {
            const failing_allocation failure(allowed);
            EXPECT_NO_THROW(change_level()) << allowed;
        }
        // Or the memory was not missed.
        EXPECT_NE(Contains(TakeOutput(), "Host_Error: "), sv.active) << allowed;
        EXPECT_NO_THROW(EnterMap("start")) << allowed;
    }
}

}  // namespace
