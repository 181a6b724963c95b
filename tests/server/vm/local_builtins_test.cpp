// The built-ins that reach the client, the screen and the speakers of their own process.
#include "core/cvar.h"
#include "server/vm/progset.h"
#include "tests/support/engine_test.h"
#include "tests/support/game_logic.h"

namespace {

using LocalBuiltins = engine_test;

TEST_F(LocalBuiltins, ServeAClientsGameLogicWithAndWithoutALevel)
{
    std::string effects, calls;
    for (int slot = 121; slot <= 172; ++slot) {
        const std::string name = "Effect" + std::to_string(slot);
        effects += "builtin " + std::to_string(slot) + " void " + name + "(vector origin);";
        calls += name + "([0, 0, 64]);";
    }
    folder.Write("conproc.dat", TestLogicFile(effects + "void show_off() {" + calls + R"(
            ColoredLine([0, 0, 0], [9, 9, 9], [255, 0, 0]);
            LocalSound("missing.wav", 1, 1);
            SetMenuEntry("Fly", "noclip", 3);
            Print(Concat("health ", FloatToString(GetStat(STAT_HEALTH)), "\n"));
            PrintPrecache();
        }
        void meddle() { Spawn().health = 1; }
        void Loaded() { RegisterCommand("show_off"); RegisterCommand("meddle"); })"));
    StartClient();

    EXPECT_TRUE(Contains(Run("show_off"), "health 0\nActual precache is:  \n"));
    EXPECT_STREQ(Cvar_VariableString("xmenu_3"), "noclip");
    EXPECT_TRUE(Contains(Run("meddle"), "Host_Error: ED_Alloc: no free edicts"));

    EnterMap("start");
    RunFrames(2);
    const std::string output = Run("show_off");
    EXPECT_TRUE(Contains(output, "health 100\nActual precache is: progs/"));
    EXPECT_EQ(pr_current, &pr_main_progset);
    EXPECT_FALSE(Contains(RunFrames(5), "Error"));
}

}  // namespace
