// The hooks of fx.dat, clhud.dat and conproc.dat.
#include "tests/support/game_logic.h"

#include "tests/client/client_test.h"

using ClientLogic = client_test;

TEST_F(ClientLogic, ConprocHasItsHooksAndCommands)
{
    // Each hook prints a mark of its own, so the output shows which ran and how often. The file is
    // written before Start, so that it is there when the client loads it.
    folder.Write("conproc.dat", TestLogicFile(R"(
        void Loaded() { RegisterCommand("list"); }
        void NewMap() { Print("<new map>"); }
        void PrecacheClient() { Print("<precache>"); }
        void FrameSounds() { Print("<frame>"); }
        void list(string a, string b, string c, string d, string e, string f) { Print(Concat(a, b, c, d, e, f)); }
    )"));
    Start();
    Connect();
    std::string output = Deliver(SignOnPacket());
    EXPECT_TRUE(Contains(output, "<new map>"));
    EXPECT_FALSE(Contains(output, "<precache>") || Contains(output, "<frame>"));

    // NewMap runs without this setting, but PrecacheClient and FrameSounds wait for it. The
    // sign-on is delivered again because precaching belongs to it.
    Run("cl_fxprog 1");
    EXPECT_TRUE(Contains(Deliver(SignOnPacket()), "<precache>"));
    EXPECT_EQ(RunFrames(2), "<frame><frame>");

    Run("cl_fxprog 0");
    EnterMap("start");
    // The command takes six parameters, so the arguments 7 and 8 are dropped. The next call gives
    // one, and the other five must come as empty, not as what the last call left.
    EXPECT_EQ(Run("list 1 2 3 4 5 6 7 8"), "123456");
    EXPECT_EQ(Run("list 9"), "9");
    RunFrames(2);
    EXPECT_EQ(cls.signon, SIGNON_COMPLETE);
}

TEST_F(ClientLogic, TheHudHearsOfChangedStatistics)
{
    // The hook prints the number it was handed and then what GetStat reads, so "0=75" also proves
    // that the new value was stored before the hook ran.
    folder.Write("clhud.dat", TestLogicFile(R"(
        void StatUpdate(float stat) { Print(Concat(FloatToString(stat), "=")); Print(FloatToString(GetStat(stat))); }
    )"));
    Join();
    // A health of 100 is no change after Join, so the hook stays silent.
    EXPECT_EQ(Tick(Packet().Player(100)), "");
    EXPECT_EQ(Tick(Packet().Player(75)), "0=75");
    EXPECT_EQ(Tick(Packet().Stat(200, 4)), "200=4");
}

TEST_F(ClientLogic, EffectsAreHandedToFx)
{
    folder.Write("fx.dat", TestLogicFile(R"(
        void Te_Explosion(vector origin) { Print(FloatToString(origin.z)); }
        void Te_Rain(vector low, vector high) { Print(FloatToString(high.x - low.x)); }
        void Te_NetworkMessage() { Print("unknown"); }
    )"));
    Join();
    // The same packet is ticked before and after cl_fxprog is set, so the setting alone makes the
    // difference.
    const packet explosion = Packet({svc_temp_entity, TE_EXPLOSION}).Position({0, 0, 77});
    EXPECT_EQ(Tick(explosion), "");

    Run("cl_fxprog 1");
    EXPECT_EQ(Tick(explosion), "77");
    // Printing 25 - 5 = 20 shows that both corners arrive, and in the right order.
    EXPECT_EQ(Tick(Packet({svc_temp_entity, TE_RAIN}).Position({5, 0, 9}).Position({25, 9, 99}).Short(1)), "20");
    // The file has no hook for this effect, and that is passed over in silence. Te_NetworkMessage
    // is for effect numbers the client does not know, such as 30 below.
    EXPECT_EQ(Tick(Packet({svc_temp_entity, TE_PLASMA}).Position({})), "");
    EXPECT_EQ(Tick(Packet({svc_temp_entity, 30})), "unknown");
}

TEST_F(ClientLogic, NoneOfTheFilesIsNeeded)
{
    // Empty files offer no hooks. Joining, a gunshot and a changed health would each call one, and
    // must pass without output.
    for (const char* name : {"fx.dat", "clhud.dat", "conproc.dat"})
        folder.Write(name, "");
    Join();
    Run("cl_fxprog 1");
    EXPECT_EQ(Tick(Packet({svc_temp_entity, TE_GUNSHOT}).Position({0, 0, 9}).Player(5)), "");
}

// On purpose, a file that would end a game is left out while the engine starts, when there is no game to end: it used
// to end the program, and then to stop the demo loop. The others still load, and the client runs without it.
TEST_F(ClientLogic, AFileThatWouldEndAGameIsLeftOutAtStartUp)
{
    constexpr int VERSION_OFFSET = 0, LAYOUT_OFFSET = 4;
    std::vector<byte> effects = TestLogicFile("void Te_Explosion(vector origin) { Print(\"fx\"); }");
    std::vector<byte> hud = TestLogicFile("void StatUpdate(float stat) { Print(\"hud\"); }");
    // Each file is sound but for one patched number, so nothing else can be the reason it is
    // refused.
    PatchInt32(effects, VERSION_OFFSET, 7);
    PatchInt32(hud, LAYOUT_OFFSET, 12345);
    folder.Write("fx.dat", effects);
    folder.Write("clhud.dat", hud);
    // This one is well formed and fails later, while running: "loaded" in the log shows that
    // Loaded got as far as its Error call, after registering a command.
    folder.Write("conproc.dat", TestLogicFile(R"(
        void Loaded() { RegisterCommand("late"); Print("loaded"); Error("broken"); }
        void NewMap() { Print("<new map>"); }
    )"));
    Start();
    const std::string output = folder.Log();
    EXPECT_TRUE(Contains(output, "Host_Error: fx.dat has wrong version number (7 should be 6)\n"));
    EXPECT_TRUE(Contains(output, "Host_Error: clhud.dat: Unknowm mod.\n"));
    EXPECT_TRUE(Contains(output, "loaded"));
    EXPECT_TRUE(Contains(output, "Host_Error: Program error\n"));
    // An error that ended a game would have left NO_DEMO_LOOP here.
    EXPECT_EQ(cls.demo_number, 0);

    Join();
    Run("cl_fxprog 1");
    // The packet holds an explosion for fx.dat and a changed health for clhud.dat, so silence
    // shows that neither is in use.
    EXPECT_EQ(Tick(Packet({svc_temp_entity, TE_EXPLOSION}).Position({0, 0, 77}).Player(75)), "");
    EXPECT_FALSE(Contains(Deliver(SignOnPacket()), "<new map>"));
}
