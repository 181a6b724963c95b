// Two real clients in one game, over UDP.

#include <csignal>
#include <optional>

#include "tests/support/engine_process.h"
#include "tests/support/engine_test.h"

namespace {

// The player reports each level that it has entered.
void Prepare(const test_folder& folder, const std::string& name)
{
    folder.Write("vexal.rc", "_cl_name " + name + R"(
        cl_triggers 1
        alias f_respawn "mapname; say ready"
        stuffcmds
    )");
    folder.AddSampleGame();
}

std::vector<std::string> ClientArguments(int port, std::vector<std::string> more)
{
    more.insert(more.begin(), {"-window", "-width", "320", "-nosound", "-port", std::to_string(port)});
    return more;
}

}  // namespace

TEST(RemoteClients, FollowADedicatedServerThroughLevelsAndReconnect)
{
    const int port = FreeUdpPort();
    test_folder server_folder, ada_folder, bo_folder;
    Prepare(server_folder, "server");
    Prepare(ada_folder, "Ada");
    Prepare(bo_folder, "Bo");
    engine_process server(server_folder, {"-dedicated", "-port", std::to_string(port), "+map", "start"});
    server.Ask("status");

    const std::vector<std::string> arguments = ClientArguments(port, {"+connect", "127.0.0.1"});
    const std::string address_with_port = "127.0.0.1:" + std::to_string(port);
    // On purpose, `connect host:port` works without quotes; the colon used to split it and send it to the default port.
    engine_process ada(ada_folder, ClientArguments(FreeUdpPort(), {"+connect", address_with_port}));
    ASSERT_NE(ada.WaitFor("Ada: ready"), "");
    std::optional<engine_process> bo(std::in_place, bo_folder, arguments);
    ASSERT_NE(ada.WaitFor("Bo: ready"), "");

    server.Type("changelevel summit");
    for (engine_process* player : {&ada, &*bo})
        ASSERT_NE(player->WaitFor("\"mapname\" is \"summit\""), "");

    // Deliberately, every way of quitting, a signal too, tells the server goodbye, so that the slot is freed at once
    // and not only when it times out.
    bo->Signal(SIGTERM);
    EXPECT_EQ(bo->WaitForExit(), 0);
    server.WaitFor("Client Bo removed");
    test_folder fresh_folder;
    Prepare(fresh_folder, "Bo");
    bo.emplace(fresh_folder, arguments);
    EXPECT_NE(bo->WaitFor("\"mapname\" is \"summit\""), "");
    EXPECT_FALSE(Contains(ada.Output(), "Host_Error"));
    bo.reset();
}

TEST(RemoteClients, AGuestFollowsAListenServerToItsNextLevel)
{
    const int port = FreeUdpPort();
    test_folder host_folder, guest_folder;
    Prepare(host_folder, "Ada");
    Prepare(guest_folder, "Bo");
    host_folder.Write("host.cfg", R"(
        sv_triggers 1
        alias onward "alias onward; changelevel summit"
        msg_trigger onward "Bo: ready"
        map start
    )");
    engine_process host(host_folder, ClientArguments(port, {"-listen", "2", "+exec", "host.cfg"}));
    ASSERT_NE(host.WaitFor("Ada: ready"), "");

    engine_process guest(guest_folder, ClientArguments(port, {"+connect", "127.0.0.1"}));
    for (engine_process* player : {&host, &guest}) {
        EXPECT_NE(player->WaitFor("\"mapname\" is \"summit\""), "");
        EXPECT_FALSE(Contains(player->Output(), "Host_Error"));
    }
}
