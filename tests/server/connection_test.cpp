// Levels starting and ending, clients signing on and leaving, and what a client cannot do to the others.

#include "core/host_state.h"
#include "core/random.h"
#include "net/net.h"
#include "sample/writers/models.h"
#include "server/connections.h"
#include "tests/support/level_test.h"

namespace {

using Connection = level_test;
using names = std::vector<std::string>;

struct slot_case {
    names options;
    int in_play, allocated;
};

class SlotCount : public engine_test, public testing::WithParamInterface<slot_case> {};

TEST_P(SlotCount, FollowsTheCommandLine)
{
    StartDedicated(GetParam().options);
    EXPECT_EQ(sv_persistent.max_clients, GetParam().in_play);
    EXPECT_EQ(std::ssize(sv_persistent.slots), GetParam().allocated);
    EXPECT_EQ(deathmatch.Enabled(), GetParam().in_play > 1);
}

INSTANTIATE_TEST_SUITE_P(Server, SlotCount,
                         testing::Values(slot_case{{}, 8, 8}, slot_case{{"-dedicated", "20"}, 16, 16},
                                         slot_case{{"-dedicated", "1"}, 1, 8}));

TEST_F(Connection, TheSignOnDescribesTheLevel)
{
    map.world_keys = {{"message", "The Hall"}};
    map.BrushEntity("func_wall").Box({200, 200, 0}, {300, 300, 100});
    map.Entity("marker", {});
    StartLevel(R"(void marker() { LightStyle(3, "abc"); total_monsters = 12; })");
    protocol_client& ann = Join("ann");
    protocol_client& bob = Join("bob");

    const level_view& level = bob.level;
    EXPECT_TRUE(Contains(bob.printed, "\2\n Vantorel Server  - Standar 1.09( Progs "));
    EXPECT_EQ(level.title, "The Hall");
    EXPECT_EQ(level.protocol, 16);
    EXPECT_EQ(level.view_entity, 2);
    EXPECT_EQ(level.models, (names{"", "maps/hall.bsp", "*1", BOX_MODEL}));
    EXPECT_EQ(level.baselines.size(), 1u + 4 + 1) << "the world, the slots and the wall, but not the marker";
    EXPECT_EQ(level.baselines.at(4).colormap, 4);
    EXPECT_EQ(level.baselines.at(4).model, 3);
    EXPECT_EQ(level.light_styles.at(3), "abc");
    EXPECT_EQ(level.stats[STAT_TOTALMONSTERS], 12);
    EXPECT_EQ(level.players[0].name, "ann");
    EXPECT_EQ(ann.level.players[1].name, "bob");
    // Deliberately, a remote client is told "impaim 0": one left at impaim 1 sent moves that got it dropped.
    EXPECT_EQ(bob.stuffed, "impaim 0\necho improved aim disabled\nOnConnect;set level hall;exec maps/cfgs/hall.cfg;\n");
}

TEST_F(Connection, ASignOnOfTwoThousandEntitiesArrivesWhole)
{
    for (int count = 0; count < 2000; count++)
        map.Entity("thing", {500, 500, 100});
    StartLevel();
    EXPECT_EQ(Join("ann").level.baselines.size(), 2005u);
}

TEST_F(Connection, SpawningSettlesTheSkillAndSearchesTheOtherMapFolders)
{
    StartLevel();
    for (const auto& [commands, level] :
         {std::pair{"skill 2.6", 3}, {"skill 3.5", 3}, {"skill -1.2", 0}, {"mod_turbo 1; skill 3.5", 4}}) {
        Run(std::string(commands) + "; restart");
        EXPECT_EQ(skill.value, level) << commands;
    }

    folder.Write("maps/hl/away.bsp", folder.Read("maps/hall.bsp"));
    Run("map away");
    EXPECT_STREQ(sv.model_precache[1], "maps/hl/away.bsp");
    EXPECT_TRUE(Contains(Run("map nowhere"), "Couldn't spawn server nowhere.bsp\n"));
    EXPECT_FALSE(sv.active);

    folder.Write("maps/future.bsp", "\x2a" + folder.Read("maps/hall.bsp").substr(1));
    EXPECT_TRUE(Contains(Run("map future"), "Couldn't spawn server maps/future.bsp\n"));

    // A model in the map's place is no map; one that its own loader refuses is named, as a surface need not be, and
    // deliberately the sentence then ends where the surface's name would stand.
    file_bytes mesh = WriteV3Model({{"", "", BoxMesh({0, 0, 0}, {8, 8, 8})}});
    folder.Write("maps/mesh.bsp", mesh);
    EXPECT_TRUE(Contains(Run("map mesh"), "Couldn't spawn server maps/mesh.bsp\n"));
    constexpr int SURFACES_OFFSET_FIELD = 100, SHADER_COUNT_FIELD = 76;
    const int surface = mesh[SURFACES_OFFSET_FIELD] | mesh[SURFACES_OFFSET_FIELD + 1] << 8;
    PatchInt32(mesh, surface + SHADER_COUNT_FIELD, 3);
    folder.Write("maps/skins.bsp", mesh);
    EXPECT_EQ(ErrorOf([&] { Run("map skins"); }),
              "Host_Error: maps/skins.bsp is damaged: Unexpected number of skins (3)\n");
    EXPECT_FALSE(sv.active);
}

TEST_F(Connection, AClientThatNeverSignsOnGetsOnlyKeepalives)
{
    StartLevel();
    protocol_client& idler = NewClient();
    idler.signs_on = false;
    ASSERT_TRUE(idler.Connect());
    Play(220);
    EXPECT_EQ(idler.level.signon, SIGNON_SERVER_INFO);
    EXPECT_EQ(idler.level.message_counts[svc_nop], 2);
    EXPECT_EQ(idler.datagram_count, 2);
}

TEST_F(Connection, GoodbyesAndNonsenseFreeTheSlotForTheNext)
{
    StartLevel();
    protocol_client& witness = Join("ann");
    for (const std::vector<byte>& message : {std::vector<byte>{clc_disconnect}, {99}, {255}, {clc_move, 0, 0}}) {
        protocol_client& leaver = Join("bob");
        EXPECT_EQ(leaver.level.view_entity, 2);
        EXPECT_EQ(witness.level.players[1].colors, 0);
        leaver.Command("color 3");
        Play(2);
        leaver.SendUnreliable(message);
        witness.WaitForText("bob has left\n");
        EXPECT_TRUE(leaver.disconnected);
        EXPECT_EQ(witness.level.players[1].name, "");
        EXPECT_EQ(net_activeconnections, 1);
    }
}

// On purpose, only a first word that is exactly an allowed command runs, so that a client cannot reach an alias
// or variable whose name merely begins with one.
TEST_F(Connection, AClientReachesNothingButTheAllowedCommands)
{
    StartLevel();
    Run("developer 1; alias godlike quit; alias ban quit; set sayso 1");
    protocol_client& client = Join("ann");
    for (const char* command : {"godlike", "ban", "sayso 2", "quit", "map hall", "sv_gravity 0", "\nquit"}) {
        client.Command(command);
        EXPECT_TRUE(Contains(Play(2), std::string("ann tried to ") + command));
    }
    client.Command("GOD ; sv_gravity 0\nsv_gravity 0");
    client.WaitForText("godmode ON\n");
    EXPECT_EQ(Cvar_VariableValue("sv_gravity"), 800);
}

// Deliberately, a client whose reliable message outgrows what the transport carries is dropped alone, and leaves
// no body behind.
TEST_F(Connection, AClientThatLetsItsMessagePileUpIsDroppedAlone)
{
    StartLevel();
    protocol_client& ann = Join("ann");
    protocol_client& deaf = Join("bob");
    deaf.acknowledges = false;
    for (int frame = 0; frame < 40; frame++) {
        for (int line = 0; line < 10; line++)
            Run("say " + std::string(200, 'x'));
        Play(1);
    }
    EXPECT_FALSE(sv_persistent.slots[1].active);
    EXPECT_TRUE(sv_persistent.slots[0].spawned);
    EXPECT_EQ(ann.level.players[1].name, "");
    EXPECT_EQ(EDICT_NUM(2)->fields.solid, SOLID_NOT) << "its body is not left standing";
}

// On purpose, `kick` from game logic while a client joins or leaves is safe, where it would act on a slot being freed.
TEST_F(Connection, TheGameLogicMayKickAPlayerAsItComesOrGoes)
{
    StartLevel(R"(void Kick() { ExecuteCommand("kick bob\n"); })");
    protocol_client& ann = Join("ann");

    pr_globals->disconnect_fn = Function("Kick");
    Join("bob").SendUnreliable(std::vector<byte>{clc_disconnect});
    Play(2);
    EXPECT_EQ(net_activeconnections, 1);

    for (function_t* slot : {&pr_globals->put_in_server_fn, &pr_globals->connect_fn}) {
        *slot = Function("Kick");
        protocol_client& bob = NewClient();
        bob.signs_on = false;
        ASSERT_TRUE(bob.Connect());
        bob.Command("name bob");
        bob.Command("spawn");
        bob.WaitForText("Kicked by Console\n");
        EXPECT_EQ(net_activeconnections, 1);
    }
    ann.WaitDatagrams(1);
}

// Deliberately, each client has a command allowance; a chat flood used to fill the others' messages until they
// were dropped.
TEST_F(Connection, AChatFloodCostsNobodyElseTheGame)
{
    StartLevel();
    Join("ann");
    protocol_client& pest = Join("bob");
    const std::string chat = char{clc_stringcmd} + ("tell ann " + std::string(900, 'x')) + '\0';
    for (int count = 0; count < 80; count++)
        pest.SendUnreliable(AsBytes(chat));
    Play(5);
    EXPECT_TRUE(sv_persistent.slots[0].spawned);
}

// On purpose, the allowance is renewed each level and `begin` counts only after `spawn`; either could otherwise
// leave a client stuck in its sign-on.
TEST_F(Connection, NeitherASpentAllowanceNorALateBeginStallsTheNextSignOn)
{
    StartLevel();
    protocol_client& ann = Join("ann");
    for (int count = 0; count < 250; count++)
        ann.SendUnreliable(AsBytes(char{clc_stringcmd} + std::string("ping") + '\0'));
    Play(1);

    SV_SendServerInfo(sv_persistent.slots[0]);
    ann.SendUnreliable(AsBytes(char{clc_stringcmd} + std::string("begin") + '\0'));
    ann.level.signon = SIGNON_NONE;
    EXPECT_FALSE(Contains(Play(8), "allready spawned"));
    EXPECT_EQ(ann.level.signon, SIGNON_COMPLETE);
}

TEST_F(Connection, TheSampleGameOutlastsCommandsInAnyOrder)
{
    StartLevel();
    folder.Remove("progs.dat");
    folder.Remove(BOX_MODEL);
    folder.AddSampleGame();
    Run("coop 1; map start");
    protocol_client& witness = Join("ann");

    const names commands{"spawn", "begin", "prespawn", "kill", "pause", "god",      "noclip", "fly",     "status",
                         "ping",  "name",  "color",    "give", "say",   "say_team", "tell",   "upgrade", "kick"};
    const names words{"", " -1", " 2", " h", " 99999999999", " \"", " '", " %n%s", " \n", " \x80"};
    const auto any = [](const names& list) { return list[COM_Rand() % list.size()]; };
    COM_SeedRandom(7);
    for (int visit = 0; visit < 25; visit++) {
        protocol_client& visitor = NewClient();
        visitor.signs_on = false;
        ASSERT_TRUE(visitor.Connect());
        for (int count = 0; count < 20; count++) {
            visitor.Command(any(commands) + any(words) + any(words));
            Play(1);
        }
        visitor.SendUnreliable(std::vector<byte>{clc_disconnect});
    }
    witness.WaitDatagrams(1);
    EXPECT_TRUE(sv_persistent.slots[0].spawned);
}

}  // namespace
