// Reliable and unreliable messages over packets.
#include <algorithm>
#include <random>

#include "net/driver.h"
#include "platform/clock.h"
#include "server/server.h"
#include "tests/net/net_test.h"

namespace {

// The server's end of a connection is the engine's own, while the player's end is a bare peer, so
// a test can read and forge every packet byte by byte. The peer is optional because it can only be
// made once the network has started.
class Datagram : public net_test {
protected:
    Datagram()
    {
        StartNetwork();
        connection = player.emplace(LanAddress(7, 5000)).Join(server);
    }

    std::optional<peer> player;
    vsocket* connection;
};

TEST_F(Datagram, SendsFragmentsOneAtATimeAndRepeatsThemAfterASecond)
{
    // A packet carries at most 8000 bytes of a message, so this one goes out as 8000 and 1.
    const std::string message = Pattern(8001);
    SendReliable(connection, message);
    // Two bytes of flags, two of length and four of sequence. The length counts the header: 0x1f48
    // is 8008, or 8 + 8000.
    const std::string first = "\0\x01\x1f\x48\0\0\0\0"s + message.substr(0, 8000);
    EXPECT_TRUE(player->Receive() == first);

    // An acknowledgement for a sequence that is not outstanding must not release the next
    // fragment.
    player->Send(Packet(ACK, 7));
    NET_GetMessage(connection);
    EXPECT_FALSE(player->Receive());
    // Repeats are sent from within NET_GetMessage, so a connection that is not polled resends
    // nothing.
    AdvanceClock(1.01);
    NET_GetMessage(connection);
    EXPECT_TRUE(player->Receive() == first);

    // The same acknowledgement twice, first spelled out in bytes. Only the first may count: if the
    // second were taken for fragment 1, NET_CanSend would be true below.
    player->Send("\0\x02\0\x08\0\0\0\0"s);
    player->Send(Packet(ACK, 0));
    NET_GetMessage(connection);
    EXPECT_EQ(player->Receive(), "\0\x09\0\x09\0\0\0\x01"s + message.back());
    EXPECT_FALSE(NET_CanSend(connection));

    player->Send(Packet(ACK, 1));
    NET_GetMessage(connection);
    EXPECT_TRUE(NET_CanSend(connection));
    SendReliable(connection, Pattern(8000));
    // Exactly 8000 bytes still fit in one packet, and the sequence runs on from the last message
    // instead of starting again at 0.
    EXPECT_TRUE(player->Receive() == Packet(LAST_DATA, 2, Pattern(8000)));
    SendUnreliable(connection, "hi");
    // Unreliable messages have their own sequence, here 0, and do not wait for the reliable one
    // still outstanding.
    EXPECT_EQ(player->Receive(), "\0\x10\0\x0a\0\0\0\0hi"s);
    // Sequences 0, 1 and 2 are used, so the next is 3; canSend is 0 because 2 has not been
    // acknowledged.
    EXPECT_EQ(Run("net_stats \"192.168.1.7:5000\""), "canSend =    0   \nsendSeq =    3   recvSeq =    0   \n\n");
}

TEST_F(Datagram, PassesOverRepeatedLateShortAndForeignPacketsAndCountsThem)
{
    // Same machine but another port: that is enough for its packet to be ignored.
    peer stranger(LanAddress(7, 5001));
    stranger.partner = player->partner;
    stranger.Send(Packet(LAST_DATA, 0, "forged"));
    for (const std::string& junk :
         // Deliberately, a packet whose header gives another length than the bytes received is dropped as short;
         // it used to be read by the length its header gave.
         {""s, "\0\x09\0\x07xyz"s, Packet(LAST_DATA, 0, "cut off").substr(0, 10), Packet(LAST_DATA, 0, "pad") + "ded",
          Packet(LAST_DATA, 0, Pattern(8001)), Packet(LAST_DATA, 0, Pattern(8000)) + "more", CONNECT_REQUEST})
        player->Send(junk);
    // "ab" comes twice but must be joined only once. Unreliable 2 arrives where 0 was due, which
    // counts as two dropped; 1 then comes too late and is discarded.
    for (const std::string& packet : {Packet(DATA, 0, "ab"), Packet(DATA, 0, "ab"), Packet(LAST_DATA, 1, "c"),
                                      Packet(UNRELIABLE, 2, "new"), Packet(UNRELIABLE, 1, "old")})
        player->Send(packet);

    EXPECT_EQ(NextMessage(connection), std::pair(1, "abc"s));
    EXPECT_EQ(NextMessage(connection), std::pair(2, "new"s));
    EXPECT_EQ(NET_GetMessage(connection), NET_NOTHING);
    // The repeated fragment is acknowledged again, since its sender may have missed the first
    // acknowledgement.
    for (const int sequence : {0, 0, 1})
        EXPECT_EQ(player->Receive(), Packet(ACK, sequence));
    EXPECT_EQ(Run("net_stats"), "unreliable messages sent   = 0\nunreliable messages recv   = 1\n"
                                "reliable messages sent     = 0\nreliable messages received = 1\n"
                                "packetsSent                = 0\npacketsReSent              = 0\n"
                                "packetsReceived            = 5\nreceivedDuplicateCount     = 1\n"
                                "shortPacketCount           = 6\ndroppedDatagrams           = 2\n");
}

// On purpose, past 64000 bytes only that one connection is closed, with a message; the transport used to die.
TEST_F(Datagram, AMessagePastTheLimitEndsItsOwnConnectionOnly)
{
    peer second(LanAddress(8, 5000));
    vsocket* other = second.Join(server);

    // Eight times 8000 is 64000, exactly the limit, so the connection still stands; the single
    // byte after it is one too many.
    for (int sequence = 0; sequence < 8; sequence++)
        player->Send(Packet(DATA, sequence, Pattern(8000)));
    EXPECT_EQ(NET_GetMessage(connection), NET_NOTHING);
    player->Send(Packet(LAST_DATA, 8, "x"));
    EXPECT_EQ(NET_GetMessage(connection), NET_FAILED);
    EXPECT_TRUE(Contains(TakeOutput(), "Closing the connection to 192.168.1.7:5000"));

    second.Send(Packet(LAST_DATA, 0, "still here"));
    EXPECT_EQ(NextMessage(other), std::pair(1, "still here"s));
    // An unreliable message too big for one packet is simply not sent, and the connection stays
    // open. An oversized reliable one, next, closes it.
    EXPECT_EQ(SendUnreliable(other, Pattern(8001)), NET_NOTHING);
    EXPECT_EQ(SendReliable(other, Pattern(64001)), NET_FAILED);
    EXPECT_TRUE(Contains(TakeOutput(), "Closing the connection to 192.168.1.8:5000"));
}

TEST_F(Datagram, SilenceClosesTheConnection)
{
    AdvanceClock(290);
    player->Send(Packet(UNRELIABLE, 0));
    EXPECT_EQ(NET_GetMessage(connection), NET_UNRELIABLE);
    // The silence is counted from the last packet and not from the join: 290 seconds are tolerated
    // a second time, and 11 more make 301, past the limit of 300.
    AdvanceClock(290);
    EXPECT_EQ(NET_GetMessage(connection), NET_NOTHING);
    AdvanceClock(11);
    EXPECT_EQ(NET_GetMessage(connection), NET_FAILED);
    EXPECT_EQ(SendReliable(connection, "x"), NET_FAILED);
    EXPECT_EQ(TakeOutput(), "NET_SendMessage: disconnected socket\n");
}

TEST_F(Datagram, TwentyReadErrorsInARowAreTolerated)
{
    lan.reads_fail = true;
    for (int error = 0; error < 20; error++)
        ASSERT_EQ(NET_GetMessage(connection), NET_NOTHING);
    // The twenty-first failure in a row is the one that closes the connection.
    EXPECT_EQ(NET_GetMessage(connection), NET_FAILED);
    EXPECT_TRUE(Contains(TakeOutput(), "Read Error - Wait mode (20/20)!\nRead error\n"));
}

TEST_F(Datagram, SendToAllCountsTheClientsThatNeverAnswered)
{
    peer mute(LanAddress(8, 5000));
    sv_persistent.slots[0].connection = connection;
    sv_persistent.slots[2].connection = mute.Join(server);
    sv_persistent.slots[0].active = sv_persistent.slots[2].active = true;
    // NET_SendToAll waits for acknowledgements, so the player answers from the waiting hook, which
    // also moves the clock on towards the five-second limit. The other client stays silent and is
    // the one counted.
    lan.while_waiting = [&] {
        AdvanceClock(0.1);
        if (player->Receive() == Packet(LAST_DATA, 0, "\x02"))
            player->Send(Packet(ACK, 0));
    };

    fixed_sizebuf<1> message;
    MSG_WriteByte(message, 2);
    EXPECT_EQ(NET_SendToAll(message, 5), 1);
    EXPECT_TRUE(NET_CanSend(connection));
}

TEST_F(Datagram, RandomPacketsDisturbNoOtherConnection)
{
    peer hostile(LanAddress(66, 666));
    vsocket* victim = hostile.Join(server);
    const net_address targets[] = {hostile.partner, player->partner, server};

    // A fixed seed, so a failing round can be run again.
    std::mt19937 random(1);
    for (int round = 0; round < 20000; round++) {
        // Seven rounds in eight have a body of under 12 bytes; the rest go up to 8299, past what a
        // packet may carry.
        std::string body = Pattern(random() % 8 ? random() % 12 : random() % 8300, random() % 256);
        const std::uint32_t flags = (random() & 0x1b) << 16;
        // The sequence is the one the connection expects or the one after, so that many packets
        // get beyond the sequence check.
        std::string packet = random() % 3 ? Packet(flags, victim->receive_sequence + random() % 2, body)
                                          : ControlPacket(char(random() % 6) + (random() % 2 ? body : "VEXAL\0"s));
        // Cuts the packet anywhere or lengthens it by up to three zero bytes, so its header no
        // longer tells the true length.
        if (random() % 4 == 0)
            packet.resize(random() % (packet.size() + 4));
        hostile.partner = targets[random() % 3];
        hostile.Send(packet);

        // A random packet may be a valid request; closing what it opened keeps connections from
        // piling up over the rounds.
        NET_Close(NET_CheckNewConnections());
        NET_GetMessage(victim);
        // The round is also the sequence, so a single forged packet taken as the player's would
        // upset the next message.
        player->Send(Packet(LAST_DATA, round, "steady"));
        ASSERT_EQ(NextMessage(connection), std::pair(1, "steady"s));
    }
}

// Two of the engine's connections, joined through a relay that loses, repeats and reorders what it passes on.
class BadLink : public net_test {
protected:
    struct end {
        peer relay;
        vsocket* connection = nullptr;
        std::vector<std::string> held;  // on its way to this end
        int reliable_sent = 0;
        int reliable_received = 0;
        int unreliable_received = 0;
        int last_unreliable = -1;
    };

    static constexpr int MESSAGES = 40;

    static std::string Message(int number)
    {
        // Sizes on both sides of the one-packet limit, the largest message allowed, and an empty
        // one. Both ends work out a message from its number, so message 10 has 8000 bytes (10 % 8
        // is 2) and nothing need be stored to compare.
        constexpr int SIZES[] = {1, 7999, 8000, 8001, 300, 16000, 64000, 0};
        return Pattern(SIZES[number % std::size(SIZES)], number);
    }

    bool Chance(int percent) { return static_cast<int>(random() % 100) < percent; }

    void Relay(end& from, end& to)
    {
        while (const std::optional<std::string> packet = from.relay.Receive()) {
            if (!Chance(30))
                to.held.insert(to.held.end(), Chance(20) ? 2 : 1, *packet);
        }
        std::ranges::shuffle(to.held, random);
        // Stops at the first failed draw. What is left waits for the next step and is shuffled
        // with newer packets, which makes some arrive very late.
        for (; !to.held.empty() && Chance(75); to.held.pop_back())
            to.relay.Send(to.held.back());
    }

    static void Serve(end& side, int step)
    {
        for (auto message = NextMessage(side.connection); message.first != NET_NOTHING;
             message = NextMessage(side.connection)) {
            ASSERT_NE(message.first, NET_FAILED);
            if (message.first == NET_RELIABLE) {
                ASSERT_TRUE(message.second == Message(side.reliable_received++));
            } else {
                // Unreliable messages carry their step number. Gaps are allowed, but a repeated or
                // late one must never come through.
                ASSERT_GT(std::stoi(message.second), side.last_unreliable);
                side.last_unreliable = std::stoi(message.second);
                side.unreliable_received++;
            }
        }
        // Only one reliable message can be under way, so the next waits until the last is fully
        // acknowledged.
        if (side.reliable_sent < MESSAGES && NET_CanSend(side.connection))
            SendReliable(side.connection, Message(side.reliable_sent++));
        if (step % 4 == 0)
            SendUnreliable(side.connection, std::to_string(step));
    }

    void Exchange(const net_address& relay_address, const net_address& server_address)
    {
        end a{peer(relay_address)};
        end b{peer(relay_address)};
        a.connection = a.relay.Join(server_address);
        b.connection = b.relay.Join(server_address);

        // The step limit ends a run that has stalled. A step is 0.05 seconds, so a lost packet is
        // repeated after about 20 steps.
        for (int step = 0; step < 50000 && a.reliable_received + b.reliable_received < 2 * MESSAGES; step++) {
            AdvanceClock(0.05);
            // A failed ASSERT only leaves Serve, so it has to be passed on here to stop the
            // exchange.
            ASSERT_NO_FATAL_FAILURE(Serve(a, step));
            ASSERT_NO_FATAL_FAILURE(Serve(b, step));
            Relay(a, b);
            Relay(b, a);
        }
        EXPECT_EQ(a.reliable_received, MESSAGES);
        EXPECT_EQ(b.reliable_received, MESSAGES);
        EXPECT_GT(a.unreliable_received, 100);
        // These show that the link really lost and repeated packets; without them the test could
        // pass on a good one.
        EXPECT_GT(net_stats.packets_resent, 0);
        EXPECT_GT(net_stats.received_duplicates, 0);
    }

    std::mt19937 random{7};
};

TEST_F(BadLink, MessagesSurviveItOnTheSimulatedLan)
{
    StartNetwork();
    Exchange(LanAddress(7, 0), server);
}

TEST_F(BadLink, MessagesSurviveItOverRealSockets)
{
    const int port = FreeUdpPort();
    StartOnRealSockets({"-dedicated", "-ip", "127.0.0.1", "-port", std::to_string(port)});
    // Port 0 lets the system choose a free port for each relay, so both can be given the same
    // address.
    Exchange({address_family::internet, 0, IP_LOOPBACK},
             {address_family::internet, static_cast<std::uint16_t>(port), IP_LOOPBACK});
}

}  // namespace
