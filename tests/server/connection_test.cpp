// Levels starting and ending, clients signing on and leaving, and what a client cannot do to the others.

#include "core/host_state.h"
#include "core/random.h"
#include "core/text.h"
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

// Deliberately, a baseline that no longer fits in the sign-on is left out and the level starts; this used to end the
// program. The entity then travels as one spawned during play does, in full against a baseline of zeros on both sides.
TEST_F(Connection, BaselinesThatDoNotFitInTheSignOnAreLeftOutAndTheirEntitiesSentInFull)
{
    constexpr int SIGNON_SIZE = 32768, STATIC_SIZE = 14, BASELINE_SIZE = 16;
    constexpr int STATICS = 400, CROWD = 1900;
    constexpr float COORD_STEP = 0.125f;
    constexpr int FIRST_OF_CROWD = 1 + 4 + 1;  // after the world, the slots and the entity that spawns them
    map.Entity("crowd", {});
    map_source noisy = map;
    noisy.entities.pop_back();
    noisy.Entity("noise", {});
    folder.Write("maps/noisy.bsp", BuildMap(noisy).bsp);
    StartLevel(R"(
entity Thing(float n)
{
    entity e = Spawn();
    SetModel(e, BOX_MODEL);
    e.frame = 2;
    e.skin = 1;
    e.angles = [0, 90, 0];
    SetOrigin(e, [-900, -900, 100] + [1, 0, 0] * (n & 1023) + [0, 1, 0] * (n - (n & 1023)));
    return e;
}

void crowd()
{
    for (float n = 0; n < 400; n++)
        MakeStatic(Thing(n));
    for (float n = 0; n < 1900; n++)
        Thing(n);
}

void noise()
{
    for (float n = 0; n < 32768; n++)
        WriteByte(TO_SIGNON, 1);
    Thing(7);
}
)");
    const struct {
        const char* map;
        int filled;   // bytes before the baselines
        int things;   // with a model, beside the world and the slots
        int written;  // baselines, in the order of entity numbers
    } CASES[] = {
        {"hall", STATICS * STATIC_SIZE, CROWD, (SIGNON_SIZE - STATICS * STATIC_SIZE) / BASELINE_SIZE},
        {"noisy", SIGNON_SIZE, 1, 0},
    };
    for (const auto& [map_name, filled, things, written] : CASES) {
        const std::string output = Run(std::string("map ") + map_name);
        ASSERT_TRUE(sv.active) << map_name << ":\n" << output;
        ASSERT_EQ(sv_entities.num_edicts, FIRST_OF_CROWD + things) << map_name;
        EXPECT_TRUE(Contains(output, COM_Format("The sign-on buffer is full: %i entities go without a baseline\n",
                                                FIRST_OF_CROWD - 1 + things - written)))
            << output;
        EXPECT_EQ(sv.signon.cursize, filled + written * BASELINE_SIZE) << map_name;

        // The world, the slots and the crowd have baselines, in that order, as far as there is room.
        const auto is_written = [&](int number) { return number - (number >= FIRST_OF_CROWD) < written; };
        for (const edict_t& entity : sv_entities.All()) {
            if (entity.number == FIRST_OF_CROWD - 1 || is_written(entity.number))
                continue;
            EXPECT_EQ(entity.baseline.model_index, 0) << map_name << " " << entity.number;
            EXPECT_EQ(entity.baseline.origin, vec3{}) << map_name << " " << entity.number;
            EXPECT_EQ(entity.baseline.colormap, 0) << map_name << " " << entity.number;
        }

        // The datagram has room for a few of the crowd: the first, the last written, the first left out, the last.
        const int last = FIRST_OF_CROWD + things - 1;
        const std::vector<int> kept{FIRST_OF_CROWD, written, written + 1, last};
        for (edict_t& entity : sv_entities.After(FIRST_OF_CROWD - 1)) {
            if (!entity.is_free && std::find(kept.begin(), kept.end(), entity.number) == kept.end())
                ED_Release(&entity);
        }
        const std::string player_name = std::string("ann_of_") + map_name;
        protocol_client& ann = Join(player_name);
        EXPECT_EQ(std::ssize(ann.level.baselines), written) << map_name;
        if (written > 0) {
            EXPECT_EQ(ann.level.baselines.rbegin()->first, written) << map_name;
        }

        const int player_model = SV_ModelIndex(BOX_MODEL);
        const seen_entity& self = ann.Self();
        EXPECT_EQ(self.model, player_model) << map_name;
        EXPECT_EQ(self.colormap, ann.level.view_entity) << map_name;
        EXPECT_LT(VectorLength(self.origin - EntityOf(ann)->fields.origin), COORD_STEP) << map_name;
        for (const int number : kept) {
            if (number < FIRST_OF_CROWD || number > last)
                continue;
            const seen_entity& seen = ann.level.entities.at(number);
            EXPECT_EQ(seen.model, player_model) << map_name << " " << number;
            EXPECT_EQ(seen.frame, 2) << map_name << " " << number;
            EXPECT_EQ(seen.skin, 1) << map_name << " " << number;
            EXPECT_EQ(seen.origin, EDICT_NUM(number)->fields.origin) << map_name << " " << number;
            EXPECT_EQ(seen.angles, (vec3{0, 90, 0})) << map_name << " " << number;
            EXPECT_EQ((seen.flags & UPD_MODEL) != 0, !is_written(number)) << map_name << " " << number;
        }
        Run("kick " + player_name);  // so that the next level need not wait for her
    }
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
