// What a server or a demo tells a client that has signed on.

#include <algorithm>

#include "core/keys.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/packet.h"

namespace {

std::vector<file_bytes> Start(test_engine& engine)
{
    WriteTestLevel(engine.folder);
    engine.StartClient({"-simsound"});
    engine.Run("cl_fxprog 1; extra_fx 3; gl_xrayblast 2; r_shadows 1; chase_active 3; mod_showspeed 15");

    std::vector<file_bytes> seeds;
    const auto add = [&seeds](const packet& messages) { seeds.push_back(messages.out.bytes); };
    add(SignOnPacket(4));
    add(Packet().Time(1.1f).Player(50).Stat(STAT_WEAPON, PLAYER_MODEL).Entity(2, SLAB_MODEL, {90, 0, 0}, 7, 0xff));
    add(Packet({0xc1, 0x9c, 0x7f, 4, PLAYER_MODEL, 1, 1, 0}).Float(1).Float(1).Float(-1).Float(36).Long(0).Short(0));
    add(Packet().Beam(TE_MODELBEAM, 1, {}, {90, 0, 50}).Bytes({7}).String("progs/orb.spr"));
    for (int number = svc_nop; number <= svc_pointsound; number++)
        add(Packet({number, 1, 1}).String("ab").String("cd").Position({30, 0, 50}).Long(0x01010101));
    for (int kind = TE_SPIKE; kind <= TE_PARTICLEBLAST; kind = kind == TE_ALIENEXPLOSION ? TE_TRAILS : kind + 1)
        add(Packet({svc_temp_entity, kind, 1, 1})
                .Position({50, 1, 50})
                .Position({1, 2, 3})
                .Position({4, 5, 6})
                .Long(0x01010101));
    return seeds;
}

void Play(test_engine& engine, byte_span input)
{
    // Running commands is a server's right, and they could end the search.
    packet messages{{{input.begin(), input.end()}}};
    for (const byte command : {svc_stufftext, svc_rexec})
        std::replace(messages.out.bytes.begin(), messages.out.bytes.end(), command, byte{svc_print});

    byte_writer demo;
    AddDemoFrame(demo.Text("-1\n"), SignOnPacket(2));
    AddDemoFrame(demo, messages);
    AddDemoFrame(demo, Packet().Time(1.2f));
    engine.folder.Write("input.dem", demo.bytes);
    engine.Run("playdemo input");
    key_dest = key_destination::game;
    engine.RunFrames(3);
    engine.Run("disconnect");
}

const bool registered = RegisterFuzzTarget({"server_messages", Start, Play});

}  // namespace
