// The UDP and IPX drivers, and the options and commands that set them up.
#include "net/lan.h"

#include "core/host_state.h"
#include "net/server_list.h"
#include "platform/clock.h"
#include "tests/net/net_test.h"

namespace {

using Udp = net_test;
using Ipx = net_test;
using NetCommands = net_test;

// Success and failure both come back as text, "refused" standing for an empty result, so that one
// table of strings can hold every case.
std::string Resolved(const lan_operations& driver, const char* name)
{
    const std::optional<net_address> address = driver.get_addr_from_name(name);
    return address ? driver.addr_to_string(*address) : "refused";
}

TEST_F(Udp, CompletesPartialAddressesFromItsOwn)
{
    EXPECT_EQ(StartNetwork({"-udpport", "27500"}), "Winsock TCP/IP Initialized\n");
    const std::pair<const char*, const char*> cases[] = {
        {"7", "192.168.1.7:27500"},
        {"2.7:99", "192.168.2.7:99"},
        {"10.0.0.255", "10.0.0.255:27500"},
        {"cellar", "192.168.1.9:27500"},
        {"256", "refused"},
        {"1.0001", "refused"},
        {"1.2x", "refused"},
        {"1.2.3.4.5", "refused"},
        {"nowhere", "refused"},
    };
    for (const auto& [text, address] : cases)
        EXPECT_EQ(Resolved(UDP_OPERATIONS, text), address) << text;
    // AddressOfName answers the machine's own name with a loopback address, so the driver must not
    // settle for that one.
    EXPECT_STREQ(my_tcpip_address, "192.168.1.5");
}

TEST_F(Udp, GivesUpOnALookUpAfterTwoSeconds)
{
    StartNetwork();
    const double start = Sys_Seconds();
    EXPECT_EQ(Resolved(UDP_OPERATIONS, "slow"), "refused");
    // The simulated look-up sleeps far longer than the upper bound, so returning between the two
    // limits shows that the driver stopped waiting for it.
    EXPECT_GT(Sys_Seconds() - start, 2);
    EXPECT_LT(Sys_Seconds() - start, 30);
}

TEST_F(Udp, NamesTheServerAfterTheMachine)
{
    StartNetwork();
    for (const auto& [machine, name] :
         {std::pair{"10.20.30.40", "10.20.30.40"}, {"a-machine-of-long-name.lan", "a-machine-of-lo"}}) {
        // Start-up, or the round before, has already named the host, so the placeholder goes back
        // before init runs again. The expected names stop at the first dot and at 15 characters,
        // except that a numeric address stays whole.
        Run("hostname UNNAMED");
        lan.machine_name = machine;
        UDP_OPERATIONS.shutdown();
        UDP_OPERATIONS.init();
        EXPECT_STREQ(hostname.string, name);
    }
}

TEST_F(Udp, ABadAddressOptionIsFatal)
{
    EXPECT_EQ(ErrorOf([&] { StartNetwork({"-ip", "1.2.3.400"}); }), "1.2.3.400 is not a valid IP address");
}

TEST_F(NetCommands, MaxplayersSetsTheGameModeAndListening)
{
    StartNetwork({"-listen", "10"});
    peer client(LanAddress(7, 5000));
    const auto is_listening = [&](int port) {
        // Receive makes the sender the partner, so the target is set afresh for each question. A
        // packet to a port where nothing is bound is dropped, which leaves no reply to read.
        client.partner = LanAddress(5, port);
        client.Send(ControlPacket("\x02VEXAL\0\x03"s));
        NET_CheckNewConnections();
        return client.Receive().has_value();
    };

    EXPECT_TRUE(is_listening(26000));
    // Coop is switched on first so that the checks below can show the change to one player
    // clearing it, along with listening. The 0 is raised to 1.
    Run("coop 1; maxplayers 0");
    EXPECT_EQ(Run("maxplayers; listen"), "\"maxplayers\" is \"1\"\n\"listen\" is \"0\"\n");
    EXPECT_FALSE(is_listening(26000) || coop.Enabled() || deathmatch.Enabled());

    EXPECT_EQ(Run("maxplayers 11"), "\"maxplayers\" set to \"10\"\n");
    EXPECT_TRUE(is_listening(26000) && deathmatch.Enabled());
    // With coop already chosen, several players do not bring deathmatch back, unlike the change to
    // 10 above.
    Run("coop 1; maxplayers 4");
    EXPECT_TRUE(coop.Enabled() && !deathmatch.Enabled());

    EXPECT_EQ(Run("port 65535"), "Bad value, must be between 1 and 65534\n");
    Run("port 27000");
    EXPECT_TRUE(is_listening(27000));
    EXPECT_FALSE(is_listening(26000));
}

net_address IpxAddress(std::array<byte, 6> node, int socket, std::uint32_t network = 0)
{
    return {address_family::ipx, static_cast<std::uint16_t>(socket), network, node};
}

TEST_F(Ipx, ServesAClientWithACounterBeforeEveryPacket)
{
    EXPECT_EQ(StartNetwork({"-dedicated", "-ipx", "-noudp"}), "Winsock IPX Initialized\n");
    EXPECT_STREQ(my_ipx_address, "00000000:020000000005");

    peer client(IpxAddress({2, 0, 0, 0, 0, 0xab}, 5000));
    client.partner = IpxAddress(OWN_NODE, 26000);
    // Two bytes are too short even for the four-byte counter. The single NET_CheckNewConnections
    // call below has to pass over them and still accept the request behind them.
    client.Send("xy");
    // Four bytes of any content fill the counter's place, since the driver drops them unread on
    // the way in.
    client.Send("junk" + CONNECT_REQUEST);
    vsocket* connection = NET_CheckNewConnections();
    ASSERT_NE(connection, nullptr);
    EXPECT_STREQ(connection->address, "00000000:0200000000ab:5000");
    const std::optional<std::string> accept = client.Receive();

    SendUnreliable(connection, "a");
    SendReliable(connection, Pattern(8000));
    EXPECT_EQ(client.Receive(), LittleEndian(0) + Packet(UNRELIABLE, 0, "a"));
    EXPECT_TRUE(client.Receive() == LittleEndian(1) + Packet(LAST_DATA, 0, Pattern(8000)));
    // Checked this late because the two receives above have made the connection's own socket the
    // partner, and its port is the one that the accept reply must name.
    EXPECT_EQ(accept, LittleEndian(0) + ControlPacket("\x81" + LittleEndian(client.partner.port)));

    client.Send("junk" + Packet(LAST_DATA, 0, Pattern(8000)));
    EXPECT_TRUE(NextMessage(connection) == std::pair(1, Pattern(8000)));
}

TEST_F(Ipx, FindsAServerByBroadcast)
{
    StartNetwork({"-ipx"});
    peer remote(IpxAddress({2, 0, 0, 0, 0, 9}, 26000));
    Run("slist");
    Poll(1.7, [&] {
        // The remote answers only after something has reached it, so an entry in the list proves
        // that the broadcast arrived.
        if (remote.Receive())
            remote.Send("junk" + ControlPacket("\x83"s + "00000000:020000000009:26000\0den\0keep\0\0\x08\x03"s));
    });
    ASSERT_EQ(server_list.count, 1);
    EXPECT_STREQ(server_list.entries[0].connect_name, "00000000:020000000009:26000");
    EXPECT_EQ(server_list.entries[0].lan_driver, 1);
}

TEST_F(Ipx, ReadsAndComparesAddressesAndHasEighteenSockets)
{
    StartNetwork({"-ipx"});
    const std::pair<const char*, const char*> cases[] = {
        {"0200000000AB", "00000000:0200000000ab:26000"},
        {"a1b2c3d4:0200000000ab", "a1b2c3d4:0200000000ab:26000"},
        {"a1b2c3d4:0200000000ab:77", "a1b2c3d4:0200000000ab:77"},
        {"0200000000zz", "refused"},
        {"cellar", "refused"},
        {"a1b2c3d4:0200000000ab:260000", "refused"},
    };
    for (const auto& [text, address] : cases)
        EXPECT_EQ(Resolved(IPX_OPERATIONS, text), address) << text;

    const auto compare = IPX_OPERATIONS.addr_compare;
    const net_address here = IpxAddress(OWN_NODE, 1, 0x01000000);
    // Network 0x00ffffff, whose highest byte is zero, matches 0x01000000, while 0x01000001 does
    // not, although it is nearer in value to a match than many others. The node must agree in
    // either case.
    EXPECT_EQ(compare(here, IpxAddress(OWN_NODE, 1, 0x00ffffff)), address_match::same);
    EXPECT_EQ(compare(here, IpxAddress(OWN_NODE, 2, 0x01000000)), address_match::other_port);
    EXPECT_EQ(compare(here, IpxAddress(OWN_NODE, 1, 0x01000001)), address_match::other_host);
    EXPECT_EQ(compare(here, IpxAddress({}, 1, 0x01000000)), address_match::other_host);

    // Slot 0 is already in use after start-up, so seventeen more make eighteen. The driver returns
    // its own slot numbers, not the socket numbers of the layer below.
    for (int slot = 1; slot < 18; slot++)
        EXPECT_EQ(IPX_OPERATIONS.open_socket(0), slot);
    EXPECT_EQ(IPX_OPERATIONS.open_socket(0), SOCKET_FAILED);
}

TEST_F(Ipx, TheEngineGoesOnWhereTheSystemLacksIt)
{
    // A static needs no capture, which lets the replacement below remain a plain function while it
    // still reaches the real open.
    static const auto open = sys_sockets.open;
    sys_sockets.open = [](address_family family) {
        return family == address_family::ipx ? SOCKET_FAILED : open(family);
    };
    // StartNetwork would put the whole simulated layer in place and so undo the replacement above.
    EXPECT_EQ(StartOnRealSockets({"-ipx", "-ip", "127.0.0.1"}),
              "Winsock TCP/IP Initialized\nWIPX_Init: Unable to open control socket\n");
    EXPECT_TRUE(tcpip_available && !ipx_available);
}

// Another program's socket on that address.
void Hold(const net_address& address)
{
    // The endpoint goes straight into the map, unknown to the engine. Bind compares complete
    // addresses, so the one given here must name a host and a port, not a wildcard.
    lan.sockets[lan.next_socket++] = {.address = address};
}

const std::string UDP_REFUSED = "Unable to bind to 0.0.0.0:26001\nWINS_Listen: Unable to open accept socket\n";

// On purpose, a port that another program holds no longer ends the program: the game goes on for the local player,
// and each way of asking to listen tries again.
TEST_F(NetCommands, HostingOnAHeldPortGoesOnUntilAFreePortIsChosen)
{
    Hold(LanAddress(5, 26001));
    EXPECT_EQ(StartNetwork({"-listen", "4", "-port", "26001"}), "Winsock TCP/IP Initialized\n" + UDP_REFUSED);
    EXPECT_TRUE(tcpip_available);
    // Listening is switched off before maxplayers so that maxplayers itself has to switch it on,
    // and so try the port again.
    for (const char* hosting : {"listen 1", "listen 0; maxplayers 4"})
        EXPECT_EQ(Run(hosting), UDP_REFUSED) << hosting;

    EXPECT_EQ(Run("port 26002"), "");
    peer guest(LanAddress(8, 5000));
    EXPECT_NO_THROW(guest.Join(LanAddress(5, 26002)));
}

// On purpose, a running server that is moved onto a held port keeps its players; it used to end, and drop them.
TEST_F(NetCommands, ARunningServerMovedOntoAHeldPortKeepsItsPlayers)
{
    StartNetwork({"-dedicated", "4", "-ipx"});
    host_state.host_initialized = true;
    peer ann(LanAddress(7, 5000));
    vsocket* kept = ann.Join(server);

    // Both holds come after start-up and Join, so the server is already running on port 26000 with
    // a player when the move is refused.
    Hold(LanAddress(5, 26001));
    Hold(IpxAddress(OWN_NODE, 26001));
    const std::string refused = UDP_REFUSED + "Winsock IPX bind failed\nWIPX_Listen: Unable to open accept socket\n";
    EXPECT_EQ(Run("port 26001"), refused);
    EXPECT_EQ(Run("listen 1"), refused);
    // The player's packets go through the connection's own socket, not the accept socket that
    // failed to move, so sequence 0 still arrives.
    SendReliable(kept, "still here");
    EXPECT_EQ(ann.Receive(), Packet(LAST_DATA, 0, "still here"));

    EXPECT_EQ(Run("port 26002"), "");
    peer bo(LanAddress(8, 5000));
    EXPECT_NO_THROW(bo.Join(LanAddress(5, 26002)));
    peer cy(IpxAddress({2, 0, 0, 0, 0, 0xcc}, 5000));
    cy.partner = IpxAddress(OWN_NODE, 26002);
    // Join sends the bare request, without the four leading bytes that IPX needs, so the steps are
    // done by hand here.
    cy.Send("junk" + CONNECT_REQUEST);
    EXPECT_NE(NET_CheckNewConnections(), nullptr);
}

}  // namespace
