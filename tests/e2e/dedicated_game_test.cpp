// A game on the real dedicated server, played over UDP.

#include "tests/support/engine_process.h"
#include "tests/support/level_test.h"

namespace {

// The lift moves at 200 for 0.5 seconds, which makes its rise of 100. Rise checks for a lift at
// rest at height 0, so a rider who keeps touching it neither restarts it on the way nor sends it
// higher from the top. Hunt looks for a player anew every 0.1 seconds, since none may have joined
// when the level starts.
constexpr const char* RULES = R"(
    void Rise()
    {
        if (!self.velocity.z && self.origin.z == 0) {
            self.velocity.z = 200;
            self.next_think = self.local_time + 0.5;
        }
    }
    void Stop() { self.velocity.z = 0; }
    void lift() { func_wall(); self.touch = Rise; self.think = Stop; }

    void Hunt()
    {
        self.enemy = Find(world, .classname, "player");
        self.goal_entity = self.enemy;
        if (self.enemy)
            StepTowardGoal(20);
        self.next_think = time + 0.1;
    }
    void hunter()
    {
        thing();
        self.move_type = MOVETYPE_STEP;
        self.solid = SOLID_SLIDEBOX;
        self.yaw_speed = 90;
        self.think = Hunt;
        self.next_think = time + 0.1;
    })";

class DedicatedGame : public testing::Test {
protected:
    DedicatedGame()
    {
        // A corridor with a step at 100 and, beyond it, a lift that rises by 100.
        map_source hall;
        hall.Room({-64, -64, 0}, {400, 128, 300}).Box({100, -64, 0}, {300, 128, 16});
        // The top of the lift is level with the step at 16, so a player walks onto it without a
        // jump.
        hall.BrushEntity("lift").Box({300, -64, 0}, {400, 128, 16});
        WriteTestLevel(folder, "hall", hall, RULES);

        map_source yard;
        yard.Room({-400, -400, 0}, {400, 400, 200}).Entity("hunter", {300, 300, 25});
        WriteTestLevel(folder, "yard", yard, RULES);

        folder.Write("gfx.wad", WriteWad2({}));
        // The echo comes last, so a test that has seen "ready" knows that the commands before it
        // have had their turn.
        folder.Write("vexal.rc", "listen 1; deathmatch 0; map hall; echo ready\n");
    }

    std::vector<std::string> Arguments(const char* slots) const
    {
        return {"-dedicated", slots, "-port", std::to_string(port)};
    }

    test_folder folder;
    const int port = FreeUdpPort();
};

TEST_F(DedicatedGame, APlayerClimbsRidesChatsChangesLevelAndIsChased)
{
    engine_process server(folder, Arguments("2"));
    server.WaitFor("ready");
    protocol_client ann(port);
    ASSERT_TRUE(ann.Join("ann"));
    server.WaitFor("ann entered the game\n");

    ann.move.forward_move = 320;
    // The rise of 100 and the lift's top at 16 put its surface at 116, and the player's origin is
    // 24 above that. An x beyond 380 is well onto the lift, which begins at 300.
    ann.WaitUntil([&] { return ann.Self().origin.x > 380 && ann.Self().origin.z >= 100 + 16 + 24; });
    ann.move = {};
    ann.Command("give h 42");
    ann.Command("say made it");
    ann.WaitForText("ann: made it\n");

    server.Type("changelevel yard");
    // Both conditions are needed: the signon alone could still be the completed one of the hall,
    // and the map's name alone comes before the player is in the game.
    ann.WaitUntil([&] { return ann.level.models.at(1) == "maps/yard.bsp" && ann.level.signon == SIGNON_COMPLETE; });
    EXPECT_TRUE(Contains(ann.stuffed, "reconnect\n"));
    EXPECT_EQ(ann.level.stats[STAT_HEALTH], 42);

    // Entity 0 is the world and 1 and 2 belong to the two player slots, so the yard's hunter is 3.
    // Another number of slots in the arguments would shift it.
    constexpr int HUNTER = 3;
    ann.WaitUntil([&] { return VectorLength(ann.level.entities.at(HUNTER).origin - ann.Self().origin) < 90; });

    server.Type("quit");
    ann.WaitUntil([&] { return ann.disconnected; });
    EXPECT_EQ(server.WaitForExit(), 0);
}

TEST_F(DedicatedGame, ASavedGameIsPlayedOnAndAMissingLevelSendsPlayersHome)
{
    engine_process server(folder, Arguments("1"));
    server.WaitFor("ready");
    {
        protocol_client ann(port);
        ASSERT_TRUE(ann.Join("ann"));
        EXPECT_FALSE(protocol_client(port).Connect()) << "the server is full";
        ann.Command("give h 42");
        // Seeing the new health come back proves that the server has carried out the command, so
        // the save that follows cannot miss it.
        ann.WaitUntil([&] { return ann.level.stats[STAT_HEALTH] == 42; });
        EXPECT_TRUE(Contains(server.Ask("save one"), "done.\n"));
    }
    // The block's end has destroyed the first client. With a single slot, the next player can join
    // only after the server has let go of this one.
    server.WaitFor("Client ann removed\n");
    server.Ask("load one");

    protocol_client again(port);
    ASSERT_TRUE(again.Join("ann"));
    EXPECT_EQ(again.level.stats[STAT_HEALTH], 42);

    // On purpose, a failed spawn disconnects the waiting clients; they used to wait on a level that never came.
    server.Type("changelevel nowhere");
    again.WaitUntil([&] { return again.disconnected; });
    server.WaitFor("Client ann removed\n");
    EXPECT_TRUE(server.IsRunning());
}

}  // namespace
