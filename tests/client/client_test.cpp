// The test's side of a client's connection.
#include "tests/client/client_test.h"

#include "core/keys.h"
#include "core/text.h"
#include "net/net.h"
#include "platform/clock.h"
#include "tests/support/engine_process.h"

// The flag set at the end tells Join that a test has already started the client with options of
// its own.
void client_test::Start(const std::vector<std::string>& options)
{
    WriteScriptedLevel(folder);
    StartClient(options);
    started = true;
}

void client_test::Connect()
{
    Run("connect local");
    // The test takes the server's end of the loopback here; later deliveries and reads go through
    // it.
    server_end = NET_CheckNewConnections();
    key_dest = key_destination::game;
    server_time = 1;
}

void client_test::Join(int slots)
{
    if (!started)
        Start();
    // A test may join twice. The old connection has to go first, so that server_end belongs to the
    // new one.
    if (server_end)
        Run("disconnect");
    Connect();
    const std::string output = Deliver(SignOnPacket(slots));
    ASSERT_EQ(cls.signon, SIGNON_COMPLETE) << output;
    TakeSent();  // a keepalive from the load would hold up the answers
    RunFrames(1);
    TakeSent();
}

std::string client_test::Deliver(const packet& messages)
{
    // A copy, because the network call wants a buffer it may write to and the packet is constant.
    file_bytes bytes = messages.out.bytes;
    const int size = messages.out.Size();
    EXPECT_EQ(NET_SendMessage(server_end, {.data = bytes.data(), .maxsize = size, .cursize = size}), NET_SENT);
    return RunFrames(1);
}

std::string client_test::Tick(const packet& messages, const vec3& player_origin)
{
    server_time += FRAME_SECONDS;
    // The time and the player come first, so the given messages are read as part of the new
    // moment.
    packet all = Packet().Time(server_time).Entity(1, PLAYER_MODEL, player_origin);
    all.out.Append(messages.out.bytes);
    return Deliver(all);
}

std::string client_test::RunUntil(const std::function<bool()>& condition)
{
    std::string output;
    // The condition is tested before each frame, so one that already holds runs none and returns
    // an empty string.
    for (const double deadline = Sys_Seconds() + PATIENCE_SECONDS; !condition(); output += RunFrames(1)) {
        if (Sys_Seconds() > deadline)
            throw std::runtime_error("it never came about:\n" + output);
    }
    return output;
}

client_test::sent_messages client_test::TakeSent()
{
    sent_messages sent;
    while (NET_GetMessage(server_end) > 0) {
        if (net_message.data[0] == clc_move) {
            sent.moves.emplace_back(net_message.data, net_message.data + net_message.cursize);
            continue;
        }
        // Reads commands until another kind of byte or the end of the message, where MSG_ReadByte
        // gives -1.
        for (MSG_BeginReading(); MSG_ReadByte() == clc_stringcmd;)
            sent.commands.append(sent.commands.empty() ? "" : "|").append(MSG_ReadString());
    }
    return sent;
}
