// What the server's messages do to the client, and what damaged ones may not.
#include <cstring>

#include "client/lights.h"
#include "core/arguments.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/random.h"
#include "core/resources/model.h"
#include "render/screen.h"
#include "sample/writers/map.h"
#include "tests/client/client_test.h"

using Parse = client_test;

TEST_F(Parse, AnUpdateTakesWhatItLacksFromTheBaseline)
{
    Join(2);
    // A baseline holds model, frame, colour map and skin, then each coordinate followed by the
    // angle of the same axis. The angle byte 64 is a quarter turn, 90 degrees.
    Deliver(Packet({svc_spawnbaseline})
                .Short(300)
                .Bytes({PLAYER_MODEL, 7, 2, 1})
                .Coord(10)
                .Bytes({0})
                .Coord(20)
                .Bytes({64})
                .Coord(30)
                .Bytes({0}));
    const clentity_t& entity = cl_entities[300];

    // The flags announce only a 16-bit entity number and the x coordinate. What the update leaves
    // out must come from the baseline, and alpha and scale, which a baseline lacks, must be 1.
    Tick(Packet({0x83, 0x40}).Short(300).Coord(-5.5f));
    EXPECT_EQ(entity.model, cl.model_precache[PLAYER_MODEL]);
    EXPECT_TRUE(Near(entity.origin, {-5.5f, 20, 30}));
    EXPECT_TRUE(Near(entity.angles, {0, 90, 0}));
    EXPECT_EQ(std::tuple(entity.frame, entity.skin, entity.alpha, entity.scale), std::tuple(7, 1, 1.0f, 1.0f));
    EXPECT_EQ(entity.colormap, cl.scores[1].translations);

    // Frame, colour map and every extension.
    Tick(Packet({0xc1, 0xc8, 0x7f})
             .Short(300)
             .Bytes({3, 4})
             .Float(0.5f)
             .Float(2)
             .Float(80)
             .Float(0.1f)
             .Float(0.2f)
             .Float(0.3f)
             .Bytes({1}));
    // The last byte of the update is the high part of the frame: 1 * 256 + 3 = 259.
    EXPECT_EQ(std::tuple(entity.frame, entity.alpha, entity.scale, entity.glow_size),
              std::tuple(259, 0.5f, 2.0f, 80.0f));
    EXPECT_TRUE(Near(entity.glow_color, {0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(entity.colormap, vid.colormap.data()) << "4 is a multiple of the two players";

    // 0x0c announces the glow size and the field that held red before. A negative size changes the
    // meaning of that field: 57 becomes the effect code, the size becomes 0, and the red of the
    // previous update stays.
    Tick(Packet({0x81, 0xc0, 0x0c}).Short(300).Float(-1).Float(57));
    EXPECT_EQ(std::tuple(entity.effect_code, entity.glow_size, entity.glow_color.x), std::tuple(57, 0.0f, 0.1f));
}

TEST_F(Parse, ReadsTheClientData)
{
    Join();
    // 0x7eff sets the flags for all these fields, and also on_ground and in_water, which have no
    // payload. Punch angles and velocities alternate by axis, and a velocity is sent in units of
    // 16: 10, -20 and 4 become 160, -320 and 64.
    const packet data = Packet({svc_clientdata})
                            .Short(0x7eff)
                            .Bytes({30, -9, 1, 10, 2, -20, 3, 4})
                            .Long(0x80001)
                            .Bytes({5, 150, ROCKET_MODEL})
                            .Short(-12)
                            .Bytes({6, 7, 8, 9, 10, 3});
    Tick(data);
    EXPECT_EQ(std::tuple(cl.view_height, cl.ideal_pitch, cl.on_ground, cl.in_water),
              std::tuple(30.0f, -9.0f, true, true));
    EXPECT_TRUE(Near(cl.punch_angle, {1, 2, 3}));
    EXPECT_TRUE(Near(cl.message_velocities[NEWEST], {160, -320, 64}));
    // The order of the stats is not that of the message: the weapon frame 5 comes before armor 150
    // in the packet but after it here. The frags, 0, are not part of this message.
    EXPECT_EQ(std::vector(cl.stats.begin(), cl.stats.begin() + 11),
              (std::vector<int>{-12, 0, ROCKET_MODEL, 6, 150, 5, 7, 8, 9, 10, 3}));
    // 0x80001 has bits 0 and 19 set, so item 19 gets a pickup time and item 1 gets none.
    EXPECT_GT(cl.item_pickup_times[19], 0);
    EXPECT_EQ(cl.item_pickup_times[1], 0);

    // Outside the standard game the last byte is a bit number instead of the value itself: 3
    // becomes 1 << 3 = 8.
    standard_game = false;
    Tick(data);
    EXPECT_EQ(cl.stats[STAT_ACTIVEWEAPON], 8);
    // This packet leaves out height and armor. Such fields go back to their defaults, 22 and 0,
    // and do not keep the values of the last message.
    Tick(Packet().Player(100, false));
    EXPECT_EQ(std::tuple(cl.view_height, cl.on_ground, cl.stats[STAT_ARMOR]), std::tuple(22.0f, false, 0));
}

TEST_F(Parse, KeepsScoresStylesStaticsAndCounts)
{
    Join(2);
    // The name and the light style are longer than their buffers. They are cut, to 31 and 63
    // characters, but must be read to their end or the messages behind them would be misread.
    packet messages = Packet({svc_updatename, 1}).String(std::string(40, 'n')).Bytes({svc_updatefrags, 1}).Short(-3);
    messages.Bytes({svc_updatecolors, 1, 0x39}).Bytes({svc_lightstyle, 254}).String(std::string(100, 'm'));
    // Stat 255 is outside the table and must not disturb what follows. The secrets are set to 4
    // and then counted up by svc_foundsecret, which gives 5.
    messages.Stat(255, 9).Stat(STAT_SECRETS, 4).Bytes({svc_foundsecret, svc_killedmonster, svc_changefov, 110});
    messages.Bytes({svc_spawnstaticalpha, ROCKET_MODEL, 0, 0, 0}).Coord(8).Bytes({0}).Coord(9).Bytes({0}).Coord(50);
    Deliver(messages.Bytes({0, 51}).Text(svc_finale, "The End"));

    const scoreboard_t& score = cl.scores[1];
    EXPECT_EQ(std::tuple(std::strlen(score.name), score.frags), std::tuple(31u, -3));
    constexpr int ROW = 20 * COLOR_MAP_COLUMNS;
    // The colours 0x39 are 3 for the shirt and 9 for the trousers. The shirt's run starts at
    // column 16 and takes its colours from run 3 in the same order, at one light level, row 20.
    EXPECT_EQ(score.translations[ROW + 16 + 2], vid.colormap[ROW + 3 * 16 + 2]);
    // Entry 2 of a reversed run is 15 - 2 = 13.
    EXPECT_EQ(score.translations[ROW + 96 + 2], vid.colormap[ROW + 9 * 16 + 13]) << "the upper runs go backwards";
    EXPECT_EQ(cl_lightstyles[254].length, 63);
    EXPECT_EQ(std::tuple(cl.stats[STAT_SECRETS], cl.stats[STAT_MONSTERS], fov.value), std::tuple(5, 1, 110.0f));
    // The alpha byte is a fraction of 255: 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(cl_static_entities[0].alpha, 0.2f);
    EXPECT_NE(cl_static_entities[0].efrags, nullptr);
    EXPECT_EQ(cl.intermission, INTERMISSION_FINALE);
}

// Deliberately unlike the old rule: a second svc_changefov out of range used to end the process.
TEST_F(Parse, AFieldOfViewOutOfRangeIsLimitedEveryTime)
{
    Join();
    // Both limits are exceeded twice in a row, because the second time is when the variable
    // already holds the limited value.
    for (const auto& [sent, used] : {std::pair{240, 170}, {250, 170}, {0, 10}, {0, 10}}) {
        Deliver(Packet({svc_changefov, sent}));
        EXPECT_EQ(fov.Int(), used) << sent;
    }
}

TEST_F(Parse, EveryMessageTakesExactlyItsPayload)
{
    Start({"-simsound"});
    Join();
    // Each message is followed by a print in the same packet. If the parser takes a byte too many
    // or too few, the print is garbled or lost. The loop copies each packet because Text() appends
    // to it. The sound's 16383 is 2047 * 8 + 7, the highest entity number and channel together.
    for (packet message :
         {Packet({svc_nop}), Packet({svc_version}).Long(16),
          Packet({svc_sound, 3, 200, 32}).Short(16383).Bytes({1}).Position({1, 2, 3}),
          Packet({svc_sound, 0}).Short(8).Bytes({200}).Position({}), Packet({svc_pointsound, 1}).Position({}),
          Packet({svc_stopsound}).Short(9), Packet({svc_spawnstaticsound}).Position({}).Bytes({1, 255, 64}),
          Packet({svc_particle}).Position({0, 0, 50}).Bytes({1, 2, 3, 20, 73}), Packet({svc_setangle, 0, 64, 0}),
          Packet({svc_cdtrack, 2, 3}), Packet().Text(svc_skybox, ""), Packet().Text(svc_centerprint, "hi"),
          Packet().Text(svc_cutscene, ""), Packet({svc_intermission}), Packet({svc_sellscreen})}) {
        const std::string output = Deliver(message.Text(svc_print, "in step\n"));
        EXPECT_TRUE(output.ends_with("in step\n") && !Contains(output, "Illegible"))
            << int{message.out.bytes[0]} << output;
    }
    // An unknown message is reported and only its number is skipped, so the print behind it still
    // works.
    EXPECT_TRUE(Contains(Deliver(Packet({47}).Text(svc_print, "on")), "Illegible server message\nmessage: 47\non"));
}

TEST_F(Parse, CommandsRunAtOnceOrInTheNextFrame)
{
    Join();
    // svc_rexec runs its command while the packet is being parsed, so its output comes before the
    // print. svc_stufftext only queues the text for the next frame.
    EXPECT_EQ(Deliver(Packet().Text(svc_stufftext, "echo later\n").Text(svc_rexec, "echo now").Text(svc_print, "then")),
              "now \nthen");
    EXPECT_EQ(RunFrames(1), "later \n");
    // A disconnect in the middle of a packet must also stop the parsing, or the rest would act on
    // a game that is gone.
    EXPECT_FALSE(Contains(Deliver(Packet().Text(svc_rexec, "disconnect").Text(svc_print, "stale")), "stale"));
}

// On purpose, whatever a server's bytes can cause ends only the game: a bad light style, temporary entity or
// emitter version, a damaged model and too many names used to end the process.
TEST_F(Parse, BadMessagesEndTheGameAndNoMore)
{
    folder.Write("progs/damaged.mdl", "IDPO and no more");
    Start();
    const std::vector<std::string> too_many(256, "progs/player.mdl");
    // Each packet is paired with a part of the complaint expected for it. The sound's -8 holds the
    // entity number in the bits above the lowest three, which gives -1. The packets with too few
    // bytes and the time that is not a number share one complaint.
    const std::pair<packet, const char*> cases[] = {
        {Packet({svc_lightstyle, 255}).String("m"), "svc_lightstyle > MAX_LIGHTSTYLES"},
        {Packet({svc_temp_entity, 30}), "CL_ParseTEnt: bad type"},
        {Packet({svc_temp_entity, TE_STATICFX, 2}), "StaticFX proto unsuported version 2"},
        {Packet().Beam(TE_MODELBEAM, 1, {}, {}).Bytes({0}).String("progs/none.mdl"), "progs/none.mdl"},
        {Packet().Beam(TE_MODELBEAM, 1, {}, {}).Bytes({0}).String("maps/start.bsp"), "cannot be drawn as a beam"},
        {Packet({svc_setview}).Short(2048), "svc_setview >= MAX_EDICTS"},
        // Negative entity numbers are deliberately refused like large ones; they used to index before the table.
        {Packet({svc_setview}).Short(-1), "svc_setview >= MAX_EDICTS"},
        {Packet({0x81, 0x40}).Short(2048), "CL_EntityNum: 2048 is an invalid number"},
        {Packet({svc_spawnbaseline}).Short(-7), "CL_EntityNum: -7 is an invalid number"},
        {Packet({svc_sound, 0}).Short(-8), "CL_ParseStartSoundPacket: ent = -1"},
        {Packet({svc_updatename, 1}), "svc_updatename > cl.maxclients"},
        {Packet({svc_updatecolors, 200, 0}), "svc_updatecolors > cl.maxclients"},
        {Packet({svc_signonnum, 4}), "Received signon 4 when at 4"},
        {Packet({svc_pointsound}), "Bad server message"},
        {Packet({svc_time, 0, 0}), "Bad server message"},
        {Packet().Time(NAN), "Bad server message"},
        {Packet({svc_serverinfo}).Long(14), "Server version 14, not 15 compatible"},
        {Packet().ServerInfo(LEVEL_MODELS, 17), "Bad maxclients (17) from server"},
        {Packet().ServerInfo(too_many), "Server sent too many model precaches"},
        {Packet().ServerInfo(LEVEL_MODELS, 1, 256), "Server sent too many sound precaches"},
        {Packet().ServerInfo({"maps/room.bsp", "../outside.mdl"}), "Model ../outside.mdl not found"},
        {Packet().ServerInfo({"maps/room.bsp", "progs/damaged.mdl"}), "progs/damaged.mdl"},
        {Packet().ServerInfo({"progs/player.mdl"}), "Server sent no map"},
        {Packet().ServerInfo({}), "Server sent no map"},
    };
    for (const auto& [messages, complaint] : cases) {
        // The previous case ended the game, so each one needs a new connection.
        Join();
        EXPECT_TRUE(Contains(Deliver(messages), complaint));
        EXPECT_EQ(cls.state, connection_state::disconnected) << complaint;
        // The frame after the error shows that a level load broken off halfway does not leave the
        // screen switched off.
        RunFrames(1);
        EXPECT_FALSE(screen_updates_disabled) << complaint;
    }
}

// Deliberately, a map that a server chooses and that is larger than the client's level memory ends only the game and
// names the map; that used to end the program. The next level loads.
TEST_F(Parse, AMapLargerThanTheLevelsMemoryEndsOnlyTheGame)
{
    constexpr int SPARE = 1024 * 1024;  // for the meshes and sounds in the cache, too
    Join();
    // This is measured while the ordinary level is loaded, so that the limit set below is certain
    // to leave room for that level.
    const int level_size = Hunk_LowMark() - host_state.hunk_level;
    map_source large;
    // The text of this one key is as long as all the memory left for levels, so the map file,
    // which holds more than the text, cannot fit.
    large.Room({-512, -512, 0}, {512, 512, 256}).world_keys = {{"_notes", std::string(level_size + SPARE, 'x')}};
    folder.Write("maps/large.bsp", BuildMap(large).bsp);
    LeaveLevelsOnly(level_size + SPARE);

    const std::string output = Deliver(Packet().ServerInfo({"maps/large.bsp", "progs/player.mdl"}));
    EXPECT_TRUE(Contains(output, "Host_Error: Hunk_AllocName: failed on "));
    EXPECT_TRUE(Contains(output, " bytes for maps/large.bsp\n"));
    EXPECT_EQ(cls.state, connection_state::disconnected);
    Join();
}

// Each packet is sound messages with a few bytes changed, which gets further than noise does.
TEST_F(Parse, SurvivesDamagedPackets)
{
    Start({"-simsound"});
    packet sound = Packet().Player(50).Entity(2, ROCKET_MODEL, {50, 0, 50}).Entity(3, SLAB_MODEL, {90, 0, 0}, 9, 0xff);
    // Entity 4 has all the extensions. Its glow size of -1 makes the 36 an effect code.
    sound.Bytes({0xc1, 0x8c, 0x7f, 4, PLAYER_MODEL, 1, 1}).Float(1).Float(1).Float(-1).Float(36).Float(1).Float(1);
    sound.Bytes({0}).Stat(STAT_WEAPON, PLAYER_MODEL).Beam(TE_BOLT, 1, {}, {90, 0, 9}).Bytes({svc_updatecolors, 0, 5});
    sound.Bytes({svc_temp_entity, TE_CUSTOMFX}).Position({}).Position({}).Position({}).Bytes({9, 1, 1, 1, 1, 1});
    sound.Bytes({svc_spawnstatic, SLAB_MODEL, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, svc_lightstyle, 0}).String("az");

    // With a fixed seed, a failing round can be found again by its number.
    COM_SeedRandom(1);
    for (int round = 0; round < 120; round++) {
        // Damage may rightly end, pause or finish the game. Without joining again, the later
        // rounds would no longer reach most of the parser.
        if (cls.signon != SIGNON_COMPLETE || !cl.worldmodel || cl.paused || cl.intermission)
            Join();
        packet damaged = sound;
        for (int change = 0; change < 3; change++)
            damaged.out.bytes[COM_Rand() % damaged.out.Size()] = static_cast<byte>(COM_Rand());
        ASSERT_NO_THROW(Tick(damaged)) << "round " << round;
        TakeSent();
    }
}
