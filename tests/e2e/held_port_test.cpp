// Serving on a UDP port that another program holds, on the real executable.

#include "tests/support/engine_process.h"
#include "tests/support/engine_test.h"
#include "tests/support/protocol_client.h"

namespace {

// Another program's socket on a port of 127.0.0.1, where the engines of these tests serve.
class held_port {
public:
    held_port() : socket(sys_sockets.open(address_family::internet))
    {
        const net_address address{address_family::internet, static_cast<std::uint16_t>(number), IP_LOOPBACK};
        EXPECT_TRUE(sys_sockets.bind(socket, address));
    }
    held_port(const held_port&) = delete;
    ~held_port() { sys_sockets.close(socket); }

    const int number = FreeUdpPort();
    const std::string refusal = "Unable to bind to 127.0.0.1:" + std::to_string(number) + "\n";

private:
    int socket;
};

}  // namespace

// On purpose, a player who hosts a game on a held port plays on, and can host it on another; the program used to end.
TEST(HeldPort, AClientHostingThereGoesOnAndThenHostsOnAFreePort)
{
    const held_port held;
    const int free_port = FreeUdpPort();
    test_folder folder;
    folder.AddSampleGame();
    // Once in the game, the player moves it to a free port.
    folder.Write("vexal.rc", "cl_triggers 1\nalias f_respawn \"alias f_respawn; say in the game; port " +
                                 std::to_string(free_port) + "\"\nstuffcmds\n");

    // These are the commands that the menu's New Game gives for more than one player.
    engine_process host(folder, {"-window", "-width", "320", "-nosound", "-port", std::to_string(held.number),
                                 "+listen", "0", "+maxplayers", "4", "+map", "start"});
    EXPECT_NE(host.WaitFor(held.refusal), "");
    ASSERT_NE(host.WaitFor("player: in the game"), "");

    protocol_client guest(free_port);
    ASSERT_TRUE(guest.Join("Bo"));
    guest.Command("say hello");
    guest.WaitForText("Bo: hello\n");
    EXPECT_TRUE(host.IsRunning());
}

// On purpose, a running dedicated server that is moved onto a held port keeps its players until it is given a free
// one; it used to end, and drop them. Only its start is still refused there, since it has nothing yet to keep.
TEST(HeldPort, ADedicatedServerKeepsItsPlayersUntilItIsGivenAFreePort)
{
    const held_port held;
    test_folder folder;
    folder.AddSampleGame();
    {
        engine_process refused(folder, {"-dedicated", "-port", std::to_string(held.number)});
        EXPECT_EQ(refused.WaitForExit(), 1);
        EXPECT_TRUE(Contains(refused.Errors(), "Vexal Error: " + held.refusal));
    }

    const int first_port = FreeUdpPort();
    engine_process server(folder, {"-dedicated", "4", "-port", std::to_string(first_port), "+map", "start"});
    server.Ask("status");
    protocol_client ann(first_port);
    ASSERT_TRUE(ann.Join("ann"));

    server.Type("port " + std::to_string(held.number));
    EXPECT_NE(server.WaitFor(held.refusal), "");
    ann.Command("say still here");
    ann.WaitForText("ann: still here\n");

    const int free_port = FreeUdpPort();
    server.Type("port " + std::to_string(free_port));
    protocol_client bo(free_port);
    ASSERT_TRUE(bo.Join("bo"));
    const std::string status = server.Ask("status");
    EXPECT_TRUE(Contains(status, "ann") && Contains(status, "bo"));
    EXPECT_TRUE(Contains(status, "players: 2 active"));
}
