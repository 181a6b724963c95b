// What a server or a demo tells a client. Neither may end more than the game: no fatal error is accepted.

#include "client/state.h"
#include "core/command.h"
#include "tests/fuzz/harness.h"

namespace {

// Two targets bring a client what a server would send: loose messages behind a sign-on, and a
// whole demo file. The seeds are put together with the packet writers. An input is then played
// through PlayMessages or `playdemo`, inside an Attempt that is given no accepted errors, so a
// fatal error escapes as a finding. ResetGame ends the run.
std::vector<file_bytes> StartMessages(test_engine& engine)
{
    StartGame(engine);
    std::vector<file_bytes> seeds;
    const auto add = [&seeds](const packet& messages) { seeds.push_back(messages.out.bytes); };
    add(SignOnPacket(4));
    add(Packet().Time(1.1f).Player(50).Stat(STAT_WEAPON, PLAYER_MODEL).Entity(2, SLAB_MODEL, {90, 0, 0}, 7, 0xff));
    add(Packet({0xc1, 0x9c, 0x7f, 4, PLAYER_MODEL, 1, 1, 0}).Float(1).Float(1).Float(-1).Float(36).Long(0).Short(0));
    add(Packet().Beam(TE_MODELBEAM, 1, {}, {90, 0, 50}).Bytes({7}).String("progs/orb.spr"));
    for (int number = svc_nop; number <= svc_pointsound; number++)
        add(Packet({number, 1, 1}).String("ab").String("cd").Position({30, 0, 50}).Long(0x01010101));
    // From TE_ALIENEXPLOSION the loop jumps to TE_TRAILS and leaves out the numbers between them.
    for (int kind = TE_SPIKE; kind <= TE_PARTICLEBLAST; kind = kind == TE_ALIENEXPLOSION ? TE_TRAILS : kind + 1)
        add(Packet({svc_temp_entity, kind, 1, 1})
                .Position({50, 1, 50})
                .Position({1, 2, 3})
                .Position({4, 5, 6})
                .Long(0x01010101));
    return seeds;
}

void ReadMessages(test_engine& engine, byte_span input)
{
    // The input's length picks the view, so the same input is shown the same way when it is run
    // again.
    RunCommands(input.size() % 2 ? "chase_active 3" : "+showscores");
    Attempt([&] { PlayMessages(engine, {SignOnPacket(2), {{{input.begin(), input.end()}}}}); });
    // Stands outside Attempt, so the scores are let go also when the input has ended the game.
    RunCommands("-showscores");
    ResetGame(engine);
}

std::vector<file_bytes> StartDemos(test_engine& engine)
{
    StartGame(engine);
    byte_writer demo;
    AddDemoFrame(demo.Text("2\n"), SignOnPacket(2));
    for (const float time : {1.04f, 1.09f, 1.14f}) {
        packet messages = Packet().Time(time).Player(90).Entity(1, PLAYER_MODEL, {time, 0, 24});
        AddDemoFrame(demo, messages.Entity(2, ROCKET_MODEL, {time * 50, 0, 30}), {0, time, 0});
    }
    // Copied before the demo grows: the first seed stops here, while the second goes on through an
    // intermission and a reconnect to another sign-on.
    const file_bytes one_level = demo.bytes;
    AddDemoFrame(demo, Packet({svc_intermission}).Text(svc_stufftext, "reconnect\n"));
    AddDemoFrame(demo, SignOnPacket());
    return {one_level, demo.bytes};
}

// From the first byte of the file, so also before and during the sign-on; forwards and then backwards.
void PlayDemo(test_engine& engine, byte_span input)
{
    engine.folder.Write("input.dem", input);
    NarrowLevelMemory(input);
    Attempt([] {
        RunCommands("playdemo input");
        for (int frame = 0; frame < 6 && cls.demo_playback; frame++) {
            // Drops what the demo's messages have queued, so that it is not run along with the
            // command below.
            Cbuf_Clear();
            // Frames 0 to 3 play forwards, and the rewind set at frame 4 still holds at frame 5.
            RunCommands(frame == 4 ? "dem_rewind 1" : "");
            RunFrames(1);
        }
    });
    ResetGame(engine);
}

const bool registered = RegisterFuzzTarget({"server_messages", StartMessages, ReadMessages}) &&
                        RegisterFuzzTarget({"demo", StartDemos, PlayDemo});

}  // namespace
