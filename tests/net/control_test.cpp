// Control packets: answering them, joining a server, and the `test` commands.
#include "core/text.h"
#include "net/driver.h"
#include "platform/clock.h"
#include "server/server.h"
#include "tests/net/net_test.h"

namespace {

using Answering = net_test;

// The same connect request is sent over and over while the connection's state changes between
// sends, so the order of these steps decides which answer is right.
TEST_F(Answering, AcceptsOnceForARepeatedRequestAndRejectsWithAReason)
{
    // Two players at most, which is why setting net_activeconnections to 2 further down makes the
    // server full.
    StartNetwork({"-dedicated", "2"});
    peer client(LanAddress(7, 5000));
    vsocket* connection = client.Join(server);
    EXPECT_STREQ(connection->address, "192.168.1.7:5000");
    // Built by hand: a four-byte header whose last byte is the length, 9, then the reply code 0x81
    // and the port in four bytes (4 + 1 + 4 = 9). The port is that of the connection's own socket,
    // not the server's.
    const std::string accept = "\x80\0\0\x09\x81"s + LittleEndian(client.partner.port);
    // Requests go to the server's port but data must go to the connection's, so this address is
    // kept to be put back before the data packet is sent.
    const net_address own_port = client.partner;

    EXPECT_EQ(Ask(client, CONNECT_REQUEST), accept);
    // A repeat is answered with the same port and opens no second connection.
    EXPECT_EQ(net_active_sockets, connection);
    // A wrong version byte, 2 where the server speaks 3, is refused with a reason; a wrong game
    // name, in the next test, gets silence.
    EXPECT_EQ(Ask(client, ControlPacket("\x01VEXAL\0\x02"s)), ControlPacket("\x82Incompatible version.\n\0"s));

    AdvanceClock(3);
    // Deliberately, a request from a connection never yet heard from is a repeat; a lost acceptance used to cost
    // the player a second slot.
    EXPECT_EQ(Ask(client, CONNECT_REQUEST), accept) << "it has not been heard, so the replies were lost";
    client.partner = own_port;
    // Once this packet is read the connection has been heard from, so the same request no longer
    // counts as a repeat and runs into the player limit.
    client.Send(Packet(UNRELIABLE, 0, "here"));
    EXPECT_EQ(NextMessage(connection).second, "here");
    net_activeconnections = 2;
    EXPECT_EQ(Ask(client, CONNECT_REQUEST), ControlPacket("\x82Server is full.\n\0"s));

    // Below the limit again, or the request would be refused as "Server is full" before a socket
    // was tried.
    net_activeconnections = 1;
    // On purpose, failing to open a socket for one connection refuses that connection; it used to be fatal.
    lan.out_of_sockets = true;
    EXPECT_EQ(Ask(client, CONNECT_REQUEST), "");
    lan.out_of_sockets = false;
    EXPECT_NE(client.Join(server), connection);
}

// Each piece of junk breaks one thing: the length, the header, the game name, an argument, the
// rule's name, or a reply code sent as a request.
TEST_F(Answering, JunkGetsNoReplyAndDoesNotDelayARequestBehindIt)
{
    StartNetwork();
    peer client(LanAddress(7, 5000));
    client.partner = server;
    for (const std::string& junk :
         // The empty datagram is deliberately consumed: left unread, it blocked the accept socket for ever.
         {""s, "\x80"s, "\xff\xff\xff\xff"s, CONNECT_REQUEST + "x", "\x80\x01"s + CONNECT_REQUEST.substr(2),
          ControlPacket(""), ControlPacket("\x01OTHER\0\x03"s), ControlPacket("\x02vexal\0\x03"s),
          ControlPacket("\x03"), ControlPacket("\x04no_such_rule\0"s), ControlPacket("\x81")})
        client.Send(junk);
    client.Send(CONNECT_REQUEST);

    // The real request is last in the queue, so this single call has to get past all the junk
    // before it.
    EXPECT_NE(NET_CheckNewConnections(), nullptr);
    // Byte 4 is the first after the header, and 0x81 there means accepted. With no reply at all,
    // substr throws and the test fails too.
    EXPECT_EQ(client.Receive().value_or("").substr(4, 1), "\x81");
    EXPECT_FALSE(client.Receive());
}

TEST_F(Answering, DescribesTheServerItsPlayersAndItsRules)
{
    StartNetwork();
    peer client(LanAddress(7, 5000));
    entity_fields fields{};
    // Frags are sent as a whole number cut towards zero, so -2.9 arrives as -2; rounding would
    // give -3.
    fields.frags = -2.9f;
    edict_t body{.fields = fields, .number = 3, .reference = {}};
    client_t& slot = sv_persistent.slots[2];
    slot.active = sv.active = true;
    slot.connection = client.Join(server);
    slot.edict = &body;
    slot.colors = 0x4d;
    COM_StrCopy(slot.name, "Ida");
    COM_StrCopy(sv.map_name, "keep");
    net_activeconnections = 1;
    AdvanceClock(100);

    EXPECT_EQ(Ask(client, ControlPacket("\x02VEXAL\0\x03"s)),
              ControlPacket("\x83"s + "192.168.1.5:26000\0attic\0keep\0\x01\x04\x03"s));
    // Player 0 is the first active client and not slot 0: the only one here sits in slot 2. The
    // 100 is the seconds since it joined.
    EXPECT_EQ(Ask(client, ControlPacket("\x03\0"s)),
              ControlPacket("\x84\0Ida\0"s + LittleEndian(0x4d) + LittleEndian(-2) + LittleEndian(100) +
                            "192.168.1.7:5000\0"s));
    EXPECT_EQ(Ask(client, ControlPacket("\x03\x01")), "");

    // Registered by address, hence static. The answers below start from the latest registered, so
    // "first" comes before "second", and "private" between them is passed over because it is not
    // marked as a server variable.
    static cvar rules[] = {{.name = "second", .string = "2", .server = true},
                           {.name = "private", .string = "x"},
                           {.name = "first", .string = "1", .server = true}};
    Cvar_RegisterVariables({&rules[0], &rules[1], &rules[2]});
    // An empty name asks for the first rule; after that each request names the rule last received
    // and gets the one that follows.
    EXPECT_EQ(Ask(client, ControlPacket("\x04\0"s)), ControlPacket("\x85"s + "first\0"s + "1\0"s));
    EXPECT_EQ(Ask(client, ControlPacket("\x04"s + "first\0"s)), ControlPacket("\x85"s + "second\0"s + "2\0"s));
    const cvar* oldest = cvar_list;
    while (oldest->next)
        oldest = oldest->next;
    // Nothing follows the end of the list, and a reply without a rule says so.
    EXPECT_EQ(Ask(client, ControlPacket("\x04"s + oldest->name + '\0')), ControlPacket("\x85"));
}

// A client, and a server on another machine that gives each connect request the next of the replies.
class Joining : public net_test {
protected:
    Joining()
    {
        StartNetwork({});
        remote.emplace(LanAddress(9, 26000));
    }

    // NET_Connect does not return until it has an answer or gives up, so the remote server is
    // played from the hook that runs while it waits. Each wait moves the clock by a quarter of a
    // second; once the replies run out, requests go unanswered and the attempt times out.
    vsocket* Connect(const char* host, std::deque<std::string> replies)
    {
        peer stranger(LanAddress(9, 26001));
        lan.while_waiting = [&] {
            AdvanceClock(0.25);
            while (const std::optional<std::string> request = remote->Receive()) {
                if (request != CONNECT_REQUEST || replies.empty())
                    continue;
                // The same machine sends a refusal from another port just ahead of the real reply.
                // It must be ignored, or the attempt would end with "Go away".
                stranger.partner = remote->partner;
                stranger.Send(ControlPacket("\x82Go away\0"s));
                remote->Send(replies.front());
                replies.pop_front();
            }
        };
        vsocket* connection = NET_Connect(host);
        // The hook refers to locals of this function and must not outlive the call.
        lan.while_waiting = nullptr;
        return connection;
    }

    std::optional<peer> remote;
};

TEST_F(Joining, TriesAgainAndThenTalksToThePortThatItWasGiven)
{
    peer game_socket(LanAddress(9, 31000));
    // The first reply is garbage and is passed over, which costs one more try; the second gives
    // port 31000.
    vsocket* connection = Connect("cellar", {"garbled", ControlPacket("\x81" + LittleEndian(31000))});
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(TakeOutput(), "trying...\nstill trying...\nConnection accepted\n");
    // The address shown keeps the port that was asked, though the data below goes to port 31000.
    EXPECT_STREQ(connection->address, "192.168.1.9:26000");

    SendReliable(connection, "hello");
    EXPECT_EQ(game_socket.Receive(), Packet(LAST_DATA, 0, "hello"));
}

TEST_F(Joining, AFailureIsExplainedAndLeavesNothingOpen)
{
    const std::size_t sockets = lan.sockets.size();
    // The percent signs in a server's reason must be printed as they stand, not read as a format.
    // Port 70000 does not fit in 16 bits. The empty reply counts as none, so all four tries are
    // used up.
    const std::pair<std::string, const char*> cases[] = {
        {ControlPacket("\x82%s%n is banned\n\0"s), "trying...\n%s%n is banned\n"},
        {ControlPacket("\x83"), "Bad Response\n"},
        {ControlPacket("\x81" + LittleEndian(70000)), "Bad Response\n"},
        {"", "trying...\nstill trying...\nstill trying...\nstill trying...\nNo Response\n"},
    };
    for (const auto& [reply, printed] : cases) {
        EXPECT_EQ(Connect("9", {reply}), nullptr);
        EXPECT_TRUE(Contains(TakeOutput(), printed));
        EXPECT_EQ(net_active_sockets, nullptr);
        EXPECT_EQ(lan.sockets.size(), sockets);
    }
}

using Queries = Joining;

TEST_F(Queries, TestListsThePlayersAndSurvivesAWrongReply)
{
    const std::size_t sockets = lan.sockets.size();
    Run("test 9");
    // All sixteen player numbers are asked for at once, without waiting for any answer.
    for (char number = 0; number < 16; number++)
        EXPECT_EQ(remote->Receive(), ControlPacket("\x03"s + number));
    EXPECT_FALSE(remote->Receive());

    remote->Send(ControlPacket("\x84\0Ida\0"s + LittleEndian(0x4d) + LittleEndian(7) + LittleEndian(130) + "there\0"s));
    // Colours 0x4d split into 4 and 13, and 130 seconds are shown as 2 whole minutes.
    EXPECT_EQ(Poll(0.2), "Ida\n  frags:  7  colors:4 13  time:2\n  there\n");
    remote->Send(ControlPacket("\x85"));
    // Deliberately, an unexpected reply ends the test and not the process, since any stranger can send one.
    EXPECT_EQ(Poll(0.2), "Unexpected repsonse to Player Info request\n");
    EXPECT_EQ(lan.sockets.size(), sockets);
}

TEST_F(Queries, Test2WalksTheRulesAndGivesUpOnSilence)
{
    const std::size_t sockets = lan.sockets.size();
    Run("test2 9");
    EXPECT_EQ(remote->Receive(), ControlPacket("\x04\0"s));
    remote->Send(ControlPacket("\x85teamplay\0yes\0"s));
    EXPECT_EQ(Poll(0.1), "teamplay          yes             \n");
    // The rule just received becomes the argument of the next request.
    EXPECT_EQ(remote->Receive(), ControlPacket("\x04teamplay\0"s));

    // On purpose, `test2` gives up when no reply comes; it used to wait for ever for one.
    Poll(3);
    EXPECT_EQ(lan.sockets.size(), sockets);
    Run("test2 9");
    EXPECT_TRUE(remote->Receive());
    // A reply without a rule ends the walk: nothing is printed and the socket is closed.
    remote->Send(ControlPacket("\x85"));
    EXPECT_EQ(Poll(0.1), "");
    EXPECT_EQ(lan.sockets.size(), sockets);
}

}  // namespace
