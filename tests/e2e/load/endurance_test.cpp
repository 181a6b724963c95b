// Many level changes and many connections, after which the engine holds no more than it did after the first few.

#include <sched.h>

#include "core/hunk.h"
#include "core/resources/texture.h"
#include "platform/files.h"
#include "tests/e2e/load/rig.h"
#include "tests/support/level_test.h"

namespace {

using namespace std::string_literals;

constexpr int WARM_UP_ROUNDS = 6;

// What the C library's heap and the graphics driver move by on their own. The sanitizers hold freed memory back, and
// look for leaks themselves when the engine quits.
#if defined(VANTOREL_SANITIZE)
constexpr int MEMORY_SLACK_KB = INT32_MAX;
#else
constexpr int MEMORY_SLACK_KB = 8192;
#endif

// The log and an order may be open just then, and the game may print a line. A leak would grow with the rounds.
constexpr std::size_t COUNT_SLACK = 2;

struct holdings {
    int kilobytes;
    std::size_t descriptors;
    std::size_t table_lines;  // models, sounds, entities, variables and connections

    explicit holdings(steered_engine& engine)
        : table_lines(Lines(engine.Run("mcache; soundlist; edictcount; cvarlist; net_stats *")).size())
    {
        kilobytes = ResidentKilobytes(engine.Id());
        descriptors = Sys_ListFolder("/proc/" + std::to_string(engine.Id()) + "/fd", "*").size();
    }
};

void ExpectFlat(const std::vector<steered_engine*>& engines, int rounds, const std::function<void(int)>& round)
{
    for (int number = 0; number < WARM_UP_ROUNDS; number++)
        round(number);
    std::vector<holdings> before;
    for (steered_engine* engine : engines)
        before.emplace_back(*engine);
    for (int number = 0; number < rounds && !testing::Test::HasFailure(); number++)
        round(number);

    for (std::size_t index = 0; index < engines.size(); index++) {
        const holdings after(*engines[index]);
        std::printf("after %i rounds: %i KB (%+i), %zu descriptors\n", rounds, after.kilobytes,
                    after.kilobytes - before[index].kilobytes, after.descriptors);
        EXPECT_LT(after.kilobytes - before[index].kilobytes, MEMORY_SLACK_KB);
        EXPECT_LE(after.descriptors, before[index].descriptors + COUNT_SLACK);
        EXPECT_LE(after.table_lines, before[index].table_lines + COUNT_SLACK);
        engines[index]->Quit();
    }
}

// Besides the sample game's two, a pair of levels that have different pictures under one name.
std::vector<std::string> WriteLevels(const test_folder& folder)
{
    for (const byte color : {1, 2}) {
        indexed_image picture(256, 256);
        std::fill(picture.pixels.begin(), picture.pixels.end(), color);
        const map_source map = SmallHall("wall").Texture("wall", picture);
        folder.Write("maps/cell" + std::to_string(color) + ".bsp", BuildMap(map).bsp);
    }
    return {"start", "cell1", "summit", "cell2"};
}

class LoadEndurance : public engine_test {
protected:
    const std::string& Level(int round) const { return levels[round % levels.size()]; }

    const std::vector<std::string> levels = WriteLevels(folder);
    const int port = FreeUdpPort();
};

TEST_F(LoadEndurance, FramesAtTheConsole)
{
    steered_engine engine(folder, {"-nolan"});
    ExpectFlat({&engine}, LoadSize(20, 200), [&](int) { engine.Run(Frames(20)); });
}

TEST_F(LoadEndurance, LevelChangesOfALocalGame)
{
    steered_engine engine(folder, {"-nolan"});
    engine.Run(EnterMapCommands("start"));
    ExpectFlat({&engine}, LoadSize(14, 202), [&](int round) {
        engine.Run("changelevel " + Level(round), "improved aim");
        engine.Run("+attack\n" + Frames(4) + "-attack");
    });
}

// These are not to be seen from outside the process.
TEST_F(LoadEndurance, LevelChangesUseUpNeitherTexturesNorHunk)
{
    StartClient();
    const auto tour = [this] {
        for (const std::string& level : levels)
            EnterMap(level);
        return std::pair(next_texture_number, Hunk_LowMark());
    };
    const auto first = tour();
    for (int count = 0; count < LoadSize(1, 50); count++)
        ASSERT_EQ(tour(), first);
}

TEST_F(LoadEndurance, LevelChangesOfADedicatedServer)
{
    steered_engine server(folder, {"-dedicated", "-port", std::to_string(port)});
    server.Run("map cell2");
    protocol_client client(port);
    ASSERT_TRUE(client.Join("ann"));
    ExpectFlat({&server}, LoadSize(42, 202), [&](int round) {
        server.Type("changelevel " + Level(round));
        client.WaitUntil([&] {
            return client.level.models.at(1) == "maps/" + Level(round) + ".bsp" &&
                   client.level.signon == SIGNON_COMPLETE;
        });
    });
}

TEST_F(LoadEndurance, ConnectionsOfARealClientToADedicatedServer)
{
    if (!EnterOwnNetwork())
        GTEST_SKIP() << "this machine allows no network namespaces";
    steered_engine server(folder, {"-dedicated"}, OnEveryAddress());
    server.Run("hostname attic; map cell1");

    // A search passes over this machine's own servers, so the player gets a machine of its own.
    ASSERT_EQ(unshare(CLONE_NEWNET), 0);
    const std::string cable = "ip addr add 10.9.0.$n/24 dev cable; ip link set cable up";
    const std::string far_end = std::to_string(server.Id());
    RunTool("set -e; ip link add cable type veth peer name cable netns " + far_end + "; n=2; " + cable +
            "; nsenter -n -t " + far_end + " sh -ec 'n=1; " + cable + "'");
    const test_folder player_folder;
    WriteLevels(player_folder);
    steered_engine player(player_folder, {}, OnEveryAddress());

    // Once a search has found the name, connecting takes no further one.
    ExpectFlat({&player, &server}, LoadSize(30, 1000), [&](int) {
        player.Run("connect attic", "improved aim");
        player.Run("say here", ": here");
        player.Run("disconnect");
        server.WaitFor(" removed\n");
    });
}

}  // namespace
