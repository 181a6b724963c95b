// Two machines, each a network namespace, with a cable between them and no way out.
#include "tests/support/engine_process.h"
#include "tests/support/engine_test.h"

namespace {

// Holds a namespace open, once the script has set it up.
class machine {
public:
    machine(std::vector<std::string> launcher, const std::string& script)
        : holder({"sh", "-ec", "ip link set lo up; " + script + "; echo ready; exec cat"}, "/", {.launcher = launcher})
    {
        holder.WaitFor("ready");
        folder.AddSampleGame();
    }

    // Words that run a program on this machine.
    std::vector<std::string> Launcher(std::vector<std::string> more = {}) const
    {
        more.insert(more.begin(), {"nsenter", "--preserve-credentials", "-U", "-n", "-t", Id()});
        return more;
    }

    std::string Id() const { return std::to_string(holder.Id()); }

    test_folder folder;

private:
    child_process holder;
};

// Deliberately, sockets bind to every address unless -ip names one, a search broadcasts on every interface,
// and replies leave from the address that was called: bound to one address, a server heard no search.
TEST(Lan, AServerWithNoOptionsIsFoundAndReachedOnAllItsAddresses)
{
    if (child_process({"unshare", "-rn", "ip", "link", "add", "type", "veth"}, "/").WaitForExit() != 0)
        GTEST_SKIP() << "this machine allows no network namespaces";

    const machine host({"unshare", "-rn"}, "true");
    const machine guest(host.Launcher({"unshare", "-n"}),
                        "ip link add cable type veth peer name cable netns " + host.Id() +
                            "; ip addr add 10.9.0.2/24 dev cable; ip link set cable up");
    const std::string plug_in =
        "ip addr add 10.9.0.1/24 dev cable; ip addr add 10.9.0.7/24 dev cable; ip link set cable up";
    ASSERT_EQ(child_process({"sh", "-ec", plug_in}, "/", {.launcher = host.Launcher()}).WaitForExit(), 0);

    host.folder.Write("vexal.rc", "hostname attic; map start; echo serving\n");
    engine_process server(host.folder, {"-dedicated"}, {.launcher = host.Launcher()});
    server.WaitFor("serving");

    const std::vector<std::string> window{"-window", "-width", "320", "-height", "240", "-nosound"};
    guest.folder.Write("vexal.rc", "name Ida; connect\n");
    engine_process searcher(guest.folder, window, {.launcher = guest.Launcher()});
    EXPECT_TRUE(Contains(searcher.WaitFor("Connection accepted"), "attic @ 10.9.0.1:26000"));
    server.WaitFor("Ida entered");

    // Left to itself, the system would answer each of these from another address than the one that was called.
    for (const auto& [place, address] : {std::pair{&guest, "10.9.0.7"}, {&host, "127.0.0.5"}}) {
        const test_folder folder;
        folder.AddSampleGame();
        folder.Write("vexal.rc", std::string("name Joe; connect ") + address + '\n');
        const engine_process caller(folder, window, {.launcher = place->Launcher()});
        server.WaitFor("Joe entered");
    }

    const test_folder folder;
    folder.AddSampleGame();
    folder.Write("vexal.rc", "test 10.9.0.7; test2 10.9.0.7\n");
    engine_process asker(folder, {"-dedicated"}, {.launcher = guest.Launcher()});
    asker.WaitFor("Ida\n  frags:  0");
    asker.WaitFor("teamplay          0");
}

}  // namespace
