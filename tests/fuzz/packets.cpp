// Packets, as they reach an accept socket, a connection, a search and the two queries.

#include <algorithm>

#include "core/arguments.h"
#include "net/net.h"
#include "platform/clock.h"
#include "server/server.h"
#include "tests/fuzz/harness.h"

namespace {

using namespace std::string_view_literals;

// The socket functions are swapped for ones that draw on the fuzz input, so that the engine's
// network code reads packets nobody sent. StartNetwork puts them in place before NET_Init.
// ReadPackets then refills `arriving` for the accepting server and again for each of the three
// commands, as Receive uses it up.
constexpr net_address SENDER{address_family::internet, 5000, 0x0a000002};

// An input is a row of packets, and whoever reads a socket gets the next.
byte_span arriving;

int Receive(int, std::span<byte> buffer, net_address& from)
{
    if (arriving.empty())
        return SOCKET_WOULD_BLOCK;
    const byte_span packet = TakePart(arriving);
    // A packet longer than the buffer is cut and its rest is lost, since TakePart has already
    // taken the whole of it off the row.
    const std::size_t taken = std::min(packet.size(), buffer.size());
    std::ranges::copy(packet.first(taken), buffer.begin());
    from = SENDER;
    return static_cast<int>(taken);
}

std::vector<file_bytes> StartNetwork(test_engine& engine)
{
    sys_sockets.receive = Receive;
    sys_sockets.send = [](int, byte_span packet, const net_address&) { return static_cast<int>(packet.size()); };
    sys_sockets.packet_waiting = [](int) -> int { return !arriving.empty(); };
    engine.StartCore();
    COM_InitArgv(std::vector<std::string>{"", "-dedicated", "-ip", "127.0.0.1", "-port", "0"});
    Host_SetMaxClients();
    NET_Init();
    return {Row({"\x80\0\0\x0c\x01VEXAL\0\x03"sv, "\0\x01\0\x09\0\0\0\0a"sv, "\0\x09\0\x09\0\0\0\x01z"sv,
                 "\0\x02\0\x08\0\0\0\0"sv, "\0\x10\0\x09\0\0\0\x05u"sv}),
            Row({"\x80\0\0\x0c\x02VEXAL\0\x03"sv, "\x80\0\0\x06\x03\0"sv, "\x80\0\0\x0e\x04teamplay\0"sv}),
            Row({"\x80\0\0\x16\x83\x31.2.3.4:5\0n\0m\0\x01\x02\x03"sv, "\x80\0\0\x09\x85n\0v\0"sv}),
            Row({"\x80\0\0\x16\x84\0n\0\x11\0\0\0\x01\0\0\0\x01\0\0\0x\0"sv})};
}

void ServePackets(byte_span input)
{
    arriving = input;
    vsocket* connection = NET_CheckNewConnections();
    static fixed_sizebuf<20000> long_message;
    long_message.cursize = long_message.maxsize;
    NET_SendMessage(connection, long_message);
    // Ends at the first result that is not above NET_NOTHING; once `arriving` is used up, Receive
    // has nothing more to offer.
    while (NET_GetMessage(connection) > NET_NOTHING)
        continue;
    NET_Close(connection);
}

void ReadPackets(test_engine& engine, byte_span input)
{
    ServePackets(input);
    for (const char* command : {"slist", "test 2", "test2 2"}) {
        arriving = input;
        engine.Run(command);
        for (int step = 0; step < 50; step++) {
            // The clock is pushed on instead of waited for: 50 steps of 0.11 seconds let 5.5
            // seconds pass for whatever NET_Poll has to do by then.
            Sys_InitTime(Sys_Seconds() + 0.11);
            NET_Poll();
        }
    }
}

const bool registered = RegisterFuzzTarget({"packets", StartNetwork, ReadPackets});

}  // namespace
