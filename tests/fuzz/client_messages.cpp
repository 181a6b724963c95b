// What a client sends to a running server. It may end its own connection, but neither the game nor another's.

#include "server/server.h"
#include "tests/fuzz/harness.h"
#include "tests/support/protocol_client.h"

namespace {

using namespace std::string_view_literals;

int port;

// The first part of an input chooses the game and how far the sender has signed on. The others are its messages.
enum { SIGNED_ON = 1, DEATHMATCH = 2, FLOAT_ANGLES = 4 };

std::vector<file_bytes> Start(test_engine& engine)
{
    port = FreeUdpPort();
    StartGame(engine, {"-dedicated", "3", "-ip", "127.0.0.1", "-port", std::to_string(port)});
    RunCommands("listen 1");
    constexpr auto MOVE = "\3\0\0\x80\x3f\x10\x20\0\xc8\0\x10\0\0\0\3\2"sv;
    constexpr auto FLOAT_MOVE = "\3\0\0\x80\x3f\0\0\x80\x3f\0\0\x80\x3f\0\0\0\0\xc8\0\x10\0\0\0\3\2"sv;
    return {Row({"\0"sv, "\4prespawn\0"sv, "\4name a\0\4color 1 2\0\4spawn\0"sv, "\4begin\0"sv, MOVE}),
            Row({"\1", MOVE, "\1\4god\0\4fly\0\4noclip\0\4notarget\0\4give h 9\0"sv, MOVE, "\4kill\0"sv, "\2"}),
            Row({"\3", "\4say a\0\4say_team \"b\"\0\4tell other c\0\4status\0\4ping\0"sv, "\4pause\0"sv, MOVE}),
            Row({"\7", FLOAT_MOVE, "\4kick # 1 d\0\4ban\0\4upgrade e\0\4vcexec f\0"sv})};
}

void Serve(byte_span input)
{
    const byte_span choice = TakePart(input);
    const int flags = choice.empty() ? 0 : choice[0];
    RunCommands(flags & DEATHMATCH ? "deathmatch 1" : "coop 1");
    RunCommands(flags & FLOAT_ANGLES ? "impaim 1; map room" : "impaim 0; map room");

    protocol_client other(port, [] { RunFrames(1); });
    protocol_client sender(port, [] { RunFrames(1); });
    if (!other.Join("other") || !(flags & SIGNED_ON ? sender.Join("sender") : sender.Connect()))
        throw std::logic_error("could not join");

    constexpr int MOST_FRAMES = 16;
    for (int frame = 0; frame < MOST_FRAMES && !input.empty(); frame++) {
        sender.SendUnreliable(TakePart(input));
        RunFrames(1);
        other.Poll();
    }
    // Outside a deathmatch, every player has the right to kick another.
    const bool kicked = !(flags & DEATHMATCH) && other.printed.find("Kicked by") != std::string::npos;
    if (!sv.active || (!sv_persistent.slots[0].spawned && !kicked))
        throw std::logic_error("the other player's game has ended");
}

void SendMessages(test_engine& engine, byte_span input)
{
    Serve(input);
    ResetGame(engine);
}

const bool registered = RegisterFuzzTarget({"client_messages", Start, SendMessages});

}  // namespace
