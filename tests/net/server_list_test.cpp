// The search for servers.
#include "net/server_list.h"

#include <list>

#include "core/text.h"
#include "server/server.h"
#include "tests/net/net_test.h"

namespace {

// Plays the other servers of a search. AddServer binds a peer and prepares its reply, and Answer
// hands replies out as requests arrive. Something must call Answer while the engine searches:
// Search does so through Poll, and the last test through the LAN's waiting hook.
class ServerSearch : public net_test {
protected:
    ServerSearch() { StartNetwork({}); }

    // The rest holds the map name, the player count, the player limit and the protocol number, so
    // the default reads as 1 of 8 players on "keep" with protocol 3. The address is what the
    // server claims, which may differ from where it is bound.
    void AddServer(int host, const std::string& name, const std::string& rest = "keep\0\x01\x08\x03"s,
                   const std::string& address = "")
    {
        const std::string text = address.empty() ? COM_Format("192.168.1.%d:26000", host) : address;
        servers.emplace_back(LanAddress(host, 26000), ControlPacket("\x83" + text + '\0' + name + '\0' + rest));
    }

    void Answer()
    {
        for (auto& [socket, reply] : servers) {
            const std::optional<std::string> request = socket.Receive();
            if (request == ControlPacket("\x02VEXAL\0\x03"s))
                socket.Send(reply);
            else if (request == CONNECT_REQUEST)
                socket.Send(ControlPacket("\x81" + LittleEndian(31000)));
        }
    }

    std::string Search()
    {
        const std::string heading = Run("slist");
        return heading + Poll(1.7, [this] { Answer(); });
    }

    // A list, because a peer can be neither copied nor moved, as growing a vector would require.
    std::list<std::pair<peer, std::string>> servers;
};

TEST_F(ServerSearch, ListsEachServerOnceButNotThoseOfThisMachine)
{
    EXPECT_TRUE(Search().ends_with("-----\nNo Vexal servers found.\n\n"));

    // Host 5 is this machine's own address, so its reply must not appear in the list.
    AddServer(5, "mine");
    AddServer(10, "den");
    // Deliberately, texts in replies are cut to their fields, so that a stranger's long name overruns nothing.
    AddServer(11, "a name that is far too long", "a map that is far too long\0\0\0\x02"s);
    // The reply stops after the player count, so it is left out entirely. The server above has
    // protocol 2 instead of 3 and is listed with an asterisk, which takes one of the name's 15
    // characters.
    AddServer(12, "cut short", "keep\0\x01"s);
    EXPECT_EQ(Search(), "Looking for Vexal servers...\n"
                        "Server          Map             Users\n"
                        "--------------- --------------- -----\n"
                        "den             keep             1/ 8\n"
                        "*a name that is a map that is f\n"
                        "== end list ==\n\n");
}

TEST_F(ServerSearch, MakesNamesUniqueAndKeepsEight)
{
    // Names are compared without regard to case, so the third server finds "den" and then "DEN0"
    // taken and becomes "den1". A full 15 characters leave no room for another digit, so the final
    // 9 steps up to the next character, a colon. The ninth server finds the list full.
    const std::pair<const char*, const char*> names[] = {
        {"den", "den"},
        {"DEN", "DEN0"},
        {"den", "den1"},
        {"", ""},
        {"", "0"},
        {"0", "1"},
        {"fifteen-long-99", "fifteen-long-99"},
        {"fifteen-long-99", "fifteen-long-9:"},
        {"ninth", ""},
    };
    for (int index = 0; index < std::ssize(names); index++)
        AddServer(10 + index, names[index].first);
    Search();

    ASSERT_EQ(server_list.count, 8);
    for (int index = 0; index < server_list.count; index++)
        EXPECT_STREQ(server_list.entries[index].name, names[index].second);
}

// On purpose, no name is looked up for a stranger's reply: any server could otherwise stall the search for seconds.
TEST_F(ServerSearch, TakesTheAddressThatAServerGivesButLooksNoNameUp)
{
    AddServer(10, "moved", "keep\0\0\x08\x03"s, "10.1.2.3:27000");
    AddServer(11, "named", "keep\0\0\x08\x03"s, "cellar");
    Search();
    EXPECT_STREQ(server_list.entries[0].connect_name, "10.1.2.3:27000");
    EXPECT_STREQ(server_list.entries[1].connect_name, "192.168.1.11:26000");
}

TEST_F(ServerSearch, TheLocalServerTakesPartUnlessLeftOut)
{
    sv.active = true;
    COM_StrCopy(sv.map_name, "keep");
    // Counts for one search: the second one below finds the local server without the flag being
    // set again.
    server_list.local = false;
    EXPECT_TRUE(Contains(Search(), "No Vexal servers found."));
    EXPECT_TRUE(Contains(Search(), "attic           keep             0/ 1\n"));
    EXPECT_STREQ(server_list.entries[0].connect_name, "local");
}

TEST_F(ServerSearch, ConnectTakesTheOnlyServerOrOneByItsName)
{
    // NET_Connect does its waiting inside the call, where Poll cannot run, so the hook moves the
    // clock and answers from within the engine's own reads.
    lan.while_waiting = [this] {
        AdvanceClock(0.1);
        Answer();
    };
    AddServer(10, "den");
    NET_Close(NET_Connect(""));
    EXPECT_TRUE(Contains(TakeOutput(), "Connecting to...\nden @ 192.168.1.10:26000\n\ntrying...\nConnection accepted"));

    AddServer(11, "loft");
    // With two servers on the LAN and no name given there is no single choice, so no connection is
    // made.
    EXPECT_EQ(NET_Connect(nullptr), nullptr);
    const vsocket* connection = NET_Connect("LOFT");
    ASSERT_NE(connection, nullptr);
    EXPECT_STREQ(connection->address, "192.168.1.11:26000");
}

}  // namespace
