// Recording, and playing back in every way.
#include "client/demo.h"

#include <sys/stat.h>

#include "core/host_state.h"
#include "render/screen.h"
#include "tests/client/client_test.h"

namespace {

// After the sign-on, frames a tenth of a second apart. In each the player moves a unit and kills a monster.
byte_writer WalkDemo(int frames, std::string_view header = "-1\n")
{
    byte_writer demo;
    AddDemoFrame(demo.Text(header), SignOnPacket());
    for (int frame = 1; frame <= frames; frame++) {
        const auto step = static_cast<float>(frame);
        const packet walk = Packet().Time(1 + step / 10).Entity(1, PLAYER_MODEL, {std::fmod(step, 500.0f), 0, 24});
        AddDemoFrame(demo, packet(walk).Bytes({svc_killedmonster}), {0, step, 0});
    }
    return demo;
}

file_bytes Finished(byte_writer demo)
{
    AddDemoFrame(demo, Packet({svc_disconnect}));
    return demo.bytes;
}

class Demo : public client_test {
protected:
    std::string PlayToTheEnd(const std::string& command)
    {
        const std::string output = Run(command);
        return output + RunUntil([] { return !cls.demo_playback; });
    }

    // A stand-in that notes its arguments, waits for the file "go" and takes the archive for the demo itself.
    void InstallArchiver()
    {
        folder.Write("dzip.exe", "#!/bin/sh\nprintf '[%s]' \"$@\" > arguments\n"
                                 "while [ -e dzip.exe ] && [ ! -e go ]; do sleep 0.01; done\n"
                                 "[ -s \"$4\" ] && cp \"$4\" \"${4%.*}.dem\"\n");
        chmod(folder.Path("dzip.exe").c_str(), S_IRWXU);
    }
};

}  // namespace

TEST_F(Demo, ARecordedGameEndsTheSameWhenPlayedBack)
{
    StartClient();
    EXPECT_TRUE(Contains(Run("record game start 4"), "Forcing CD track to 4"));
    RunFrames(10);
    Run("+forward; +attack");
    RunFrames(30);
    Run("changelevel summit");
    RunFrames(20);
    Run("-forward; +left");
    RunFrames(20);
    Run("-left; -attack");
    RunFrames(20);

    const auto snapshot = [] {
        std::vector<float> places;
        for (const clentity_t& entity : std::span(cl_entities).first(cl.num_entities))
            places.insert(places.end(), {entity.message_origins[NEWEST].x, entity.message_origins[NEWEST].y});
        return std::tuple(places, cl.stats, cl.items, cl.message_times[NEWEST], std::string(cl.levelname));
    };
    const auto played = snapshot();
    const vec3 angles = cl.viewangles;
    EXPECT_TRUE(Contains(Run("record again"), "Can not record - already connected"));
    EXPECT_EQ(Run("stop; stop"), "Completed demo\nNot recording a demo.\n");

    const std::string file = folder.Read("game.dem");
    EXPECT_TRUE(file.starts_with("4\n"));
    EXPECT_TRUE(file.ends_with(AsText(byte_writer().Int32(1).Vector(angles).Byte(svc_disconnect).bytes)));

    const int first_frame = host_state.frame_count;
    PlayToTheEnd("playdemo game");
    EXPECT_EQ(snapshot(), played);
    EXPECT_EQ(cl.message_viewangles[NEWEST], angles);
    EXPECT_GT(host_state.frame_count - first_frame, 80) << "both levels play at their own pace";
}

TEST_F(Demo, RecordsOnlyInsideTheGameFolder)
{
    Start();
    for (const std::string& name : {std::string("../out"), folder.Base() + "/out"})
        EXPECT_EQ(Run("record " + name), "Relative pathnames are not allowed.\n");
    EXPECT_TRUE(Contains(Run("record no/such/folder"), "ERROR: couldn't open."));
    EXPECT_FALSE(cls.demo_recording || folder.Has("../out.dem"));
}

TEST_F(Demo, PausesAndRewinds)
{
    folder.Write("walk.dem", Finished(WalkDemo(40, "12\n")));
    Start();
    Run("playdemo walk");
    RunFrames(41);
    EXPECT_EQ(cls.forced_track, 12);
    EXPECT_NEAR(CL_ViewEntity().origin.x, 20, 1);
    EXPECT_NEAR(cl.viewangles[YAW], CL_ViewEntity().origin.x, 0.01);
    Run("cmd kill; demopause 1");
    RunFrames(10);
    EXPECT_NEAR(CL_ViewEntity().origin.x, 20, 1);
    EXPECT_EQ(cls.message.cursize, 0);

    Run("demopause 0; dem_rewind 1");
    RunFrames(20);
    EXPECT_NEAR(CL_ViewEntity().origin.x, 10, 2);
    EXPECT_NEAR(cl.stats[STAT_MONSTERS], 10, 3);
    RunFrames(60);
    EXPECT_TRUE(cls.demo_playback);
    EXPECT_LT(CL_ViewEntity().origin.x, 3);

    PlayToTheEnd("dem_rewind 0");
    EXPECT_EQ(CL_ViewEntity().message_origins[NEWEST].x, 40);
    EXPECT_EQ(Run("dem_rewind 1; playdemo walk"), "ERROR: rewind is on\n");
}

// Deliberately, rewind marks do not grow without end; on a long demo they used to exhaust the zone.
TEST_F(Demo, AnHourPlaysThrough)
{
    constexpr int FRAMES = 3600 * 72;
    folder.Write("long.dem", Finished(WalkDemo(FRAMES)));
    Start();
    Run("playdemo long");
    RunFrames(1);
    cl.time = FRAMES;
    int frames = 0;
    while (CL_GetMessage() != 0)
        frames++;
    EXPECT_GE(frames, FRAMES - 1);
}

TEST_F(Demo, DamagedFilesEndAtTheConsole)
{
    Start();
    const std::pair<byte_writer, const char*> cases[] = {
        // On purpose, a negative frame length ends playback, as any damaged file does.
        {WalkDemo(2).Int32(-5).Vector({}), ""},
        {WalkDemo(2).Int32(64001).Vector({}), "Demo message (64001) > MAX_MSGLEN (64000)"},
        {WalkDemo(2).Int32(9).Vector({}).Byte(svc_nop), ""},
        {WalkDemo(2).Int32(1).Vector({NAN, 0, 0}).Byte(svc_nop), ""},
        {byte_writer().Text(std::string(100, '9')), ""},
    };
    for (const auto& [demo, complaint] : cases) {
        folder.Write("bad.dem", demo.bytes);
        EXPECT_TRUE(Contains(PlayToTheEnd("playdemo bad"), complaint));
        EXPECT_EQ(std::pair(cls.state, cls.signon), std::pair(connection_state::disconnected, 0));
        EXPECT_FALSE(screen_updates_disabled);
    }

    // Deliberately, a demo that plays itself starts once a frame; it used to hang the program.
    byte_writer looping;
    AddDemoFrame(looping.Text("-1\n"), Packet().Text(svc_rexec, "playdemo bad"));
    folder.Write("bad.dem", looping.bytes);
    Run("playdemo bad");
    EXPECT_EQ(RunFrames(1), "Playing demo from bad.dem.\n") << "a demo that starts itself does so once a frame";
}

// Deliberately, a first line too long for a CD track is refused before more of it is read, as a demo that cannot be
// opened is: a large file of zeros used to be read whole first, deaf even to the quit signal.
TEST_F(Demo, TheFirstLineHoldsTheTrackOrTheDemoIsRefusedAtOnce)
{
    constexpr std::int64_t TERABYTE = std::int64_t{1} << 40;
    const std::pair<const char*, int> well_made[] = {{"-1\n", -1}, {"12\r\n", 12}, {"-2147483648\r\n", INT32_MIN}};
    folder.WriteSparse("huge.dem", TERABYTE);
    folder.Write("huge.dz", "");
    Start();
    for (const char* command : {"playdemo huge", "timedemo huge", "playdemo huge.dz"}) {
        cls.demo_number = 1;
        EXPECT_TRUE(Contains(Run(command), "huge.dem is damaged: its first line is too long for a CD track.\n"));
        EXPECT_EQ(cls.demo_number, NO_DEMO_LOOP) << command;
        EXPECT_FALSE(cls.demo_playback || cls.timedemo || CL_IsConnected()) << command;
    }
    EXPECT_TRUE(folder.Has("huge.dem")) << "it lay beside the archive, so it is not the archiver's to remove";

    for (const auto& [header, track] : well_made) {
        folder.Write("good.dem", Finished(WalkDemo(2, header)));
        EXPECT_TRUE(Contains(PlayToTheEnd("playdemo good"), "The Room")) << header;
        EXPECT_EQ(cls.forced_track, track) << header;
    }
}

TEST_F(Demo, ATimedDemoTakesOneMessageAFrame)
{
    folder.Write("walk.dem", Finished(WalkDemo(30)));
    Start();
    EXPECT_TRUE(Contains(Run("timedemo missing"), "ERROR: couldn't open."));
    // On purpose, a missing file does not leave the timed mode on for the next game.
    EXPECT_FALSE(cls.timedemo);

    Run("alias OnTimedemoEnd \"echo measured\"");
    EXPECT_TRUE(Contains(PlayToTheEnd("timedemo walk fast"), "29 frames 1.4500"));
    EXPECT_TRUE(Contains(RunFrames(1), "measured"));
    EXPECT_NEAR(Cvar_VariableValue("fps_fast"), 1 / FRAME_SECONDS, 0.01);
}

TEST_F(Demo, TheLoopGoesRoundUntilADemoIsMissing)
{
    folder.Write("a.dem", Finished(WalkDemo(1)));
    folder.Write("b.dem", Finished(WalkDemo(1)));
    Start();
    Run("startdemos a b");
    std::string order;
    const std::string output = RunFrames(20);
    for (std::size_t at = 0; (at = output.find(".dem.\n", at + 1)) != std::string::npos;)
        order += output[at - 1];
    EXPECT_TRUE(order.starts_with("bab")) << order;

    folder.Remove("b.dem");
    RunFrames(20);
    EXPECT_EQ(cls.demo_number, NO_DEMO_LOOP);
    EXPECT_FALSE(cls.demo_playback || screen_updates_disabled);
}

TEST_F(Demo, AStoppedLoopIsTakenUpAgain)
{
    folder.Write("a.dem", Finished(WalkDemo(30)));
    Start();
    Run("startdemos a");
    RunFrames(2);
    ASSERT_TRUE(cls.demo_playback);

    Run("stopdemo");
    RunFrames(2);
    EXPECT_FALSE(cls.demo_playback || CL_IsConnected());
    Run("demos");
    RunFrames(2);
    EXPECT_TRUE(cls.demo_playback);
}

TEST_F(Demo, AnArchiveIsUnpackedPlayedAndClearedAway)
{
    // Deliberately, the archiver gets an argument list with no shell, so that a name cannot pass as an option or a
    // command, and the unpacked path drops only the archive's own extension.
    const std::string name = "-v1.2 $(touch hacked)";
    folder.Write(name + ".dz", Finished(WalkDemo(5)));
    Start();
    EXPECT_TRUE(Contains(Run("playdemo \"" + name + ".dz\""), "Couldn't execute"));
    InstallArchiver();
    Run("playdemo \"" + name + ".dz\"");
    RunFrames(3);
    EXPECT_TRUE(cls.demo_playback && cls.signon == SIGNON_NONE);

    folder.Write("go", "");
    RunUntil([] { return cls.signon == SIGNON_COMPLETE; });
    EXPECT_EQ(folder.Read("arguments"), "[-x][-f][-c][./" + name + ".dz]");
    EXPECT_TRUE(folder.Has(name + ".dem"));
    PlayToTheEnd("");
    EXPECT_FALSE(folder.Has(name + ".dem") || folder.Has("hacked"));
}

TEST_F(Demo, ArchivesThatNeedNoUnpackingOrYieldNothing)
{
    for (const char* name : {"ready.DZ", "empty.dz", "../outside.dz"})
        folder.Write(name, "");
    folder.Write("ready.dem", Finished(WalkDemo(2)));
    folder.Write("slow.dz", Finished(WalkDemo(2)));
    InstallArchiver();
    Start();

    EXPECT_TRUE(Contains(PlayToTheEnd("playdemo ready.DZ"), "The Room"));
    EXPECT_TRUE(folder.Has("ready.dem") && !folder.Has("arguments"));
    EXPECT_EQ(Run("playdemo ../outside.dz"), "ERROR: couldn't open outside.dz\n");

    // The second request cancels the first, whose output is then removed.
    EXPECT_TRUE(Contains(Run("playdemo slow.dz; playdemo empty.dz"), "Cannot unpack -- DZip is still running!"));
    folder.Write("go", "");
    RunUntil([this] { return !Contains(Run("playdemo empty.dz"), "still running"); });
    EXPECT_TRUE(Contains(PlayToTheEnd(""), "empty.dem"));
    EXPECT_FALSE(folder.Has("slow.dem"));
    EXPECT_EQ(cls.state, connection_state::disconnected);
}
