// Triggers, macros and locations.
#include "client/items.h"
#include "client/macros.h"
#include "tests/client/client_test.h"

using Triggers = client_test;

TEST_F(Triggers, MacrosExpand)
{
    Join();
    // Until cl_parsesay is set, the text comes back unchanged.
    EXPECT_STREQ(CL_ParseMacroString("%h"), "%h");
    Run("cl_parsesay 1");
    cl.items = IT_YELLOW_ARMOR | IT_RED_ARMOR | IT_QUAD | IT_INVISIBILITY | IT_ROCKET_LAUNCHER | IT_NAILGUN;
    // In the order of the stats: health 100, ammo 3, armor 40, shells 6, nails 7, rockets 0, cells
    // 9, and the weapon in hand.
    cl.stats = {100, 0, 0, 3, 40, 0, 6, 7, 0, 9, IT_SUPER_SHOTGUN};

    // The rocket launcher is owned but has no rockets, so the nailgun with its 7 nails is the best
    // weapon. An unknown name after $ disappears, while an unknown letter after % stays with its
    // sign. A single $ at the end is dropped.
    for (const auto& [text, expanded] : {std::pair{"%h %a %A %W %w", "100 40 ya 3 ssg"},
                                         {"%s%n%r%c %p", "6709 quad/ring"},
                                         // On purpose, the longest macro name wins and macro names are tried before
                                         // glyph codes, or `$armortype` would not work.
                                         {"$armortype $armor $armors $ammo $cells", "ya 40 40s 3 9"},
                                         {"$bestweapon:$bestammo", "ng:7"},
                                         {"$a$0$9$$", "\x83\x12\x1b$"},
                                         {"x$nothing1 50%! %q%", "x1 50%! %q%"},
                                         {"%l %d %x$", "somewhere somewhere something"}})
        EXPECT_STREQ(CL_ParseMacroString(text), expanded);

    // Deliberately, an over-long expansion is cut; it used to be fatal.
    EXPECT_EQ(CL_ParseMacroString((std::string(1020, '.') + "%h%h").c_str()), std::string(1020, '.') + "10");
}

TEST_F(Triggers, TheNewestMatchingMessageTriggerRuns)
{
    Join();
    Run("alias one \"echo 1\"; alias two \"echo 2\"; msg_trigger one flag; msg_trigger two \"red flag\"; cl_triggers "
        "1");
    // A trigger's alias runs in the frame after the print, so only that frame's output is
    // returned.
    const auto reaction_to = [this](const char* text) {
        Deliver(Packet().Text(svc_print, text));
        return RunFrames(1);
    };
    EXPECT_EQ(reaction_to("the red flag"), "") << "the server has not allowed them";
    Run("sv_triggers 1");
    // Both triggers match this text, but only the one added last runs.
    EXPECT_EQ(reaction_to("the red flag"), "2 \n");
    EXPECT_EQ(reaction_to("the blue flag"), "1 \n");

    EXPECT_EQ(Run("msg_trigger one " + std::string(64, 'x')), "trigger string too long\n");
    EXPECT_EQ(Run("msg_trigger " + std::string(32, 'x') + " y"), "trigger name too long\n");
    EXPECT_EQ(Run("msg_trigger three"), "trigger \"three\" not found\n");
    // The list starts with the newest trigger and shows that the refused ones left nothing behind.
    EXPECT_EQ(Run("msg_trigger"), "two : \"red flag\"\none : \"flag\"\n");
}

TEST_F(Triggers, DeathRespawnAndTheEndOfTheMapRunTheirAliases)
{
    Join();
    Run("cl_triggers 1; alias f_death \"echo died\"; alias f_respawn \"echo back\"; alias f_mapend \"echo over\"");
    std::string output;
    // The two updates without health count as one death, and only the step from there to 30 is a
    // respawn.
    for (const int health : {50, 0, -10, 30})
        output += Tick(Packet().Player(health));
    output += Tick(Packet({svc_intermission}));
    EXPECT_EQ(output + RunFrames(1), "died \nback \nover \n");
}

TEST_F(Triggers, LocationsNameWhereThePlayerIsAndAims)
{
    folder.Write("locs/room.loc", "// places\r\n  -800\t0 192 west end\r\n1 2x 3 bad\n\n1-2 3 4 bad\n4000 0 192 " +
                                      std::string(40, 'e'));
    Start();
    EXPECT_EQ(Run("loadloc none"), "Could not load locs/none.loc\n");
    EXPECT_EQ(Run("loadloc room"),
              "Error in loc file on line #3\nError in loc file on line #5\nLoaded locs/room.loc (2 locations)\n");
    Run("cl_parsesay 1");
    EXPECT_STREQ(CL_ParseMacroString("%l"), "somewhere");

    Join();
    // The player stands nearer to the first place but looks along x at the far wall, which is
    // nearer to the second. Its name of 40 characters is cut to 31.
    EXPECT_EQ(CL_ParseMacroString("$location|%y"), "west end|" + std::string(31, 'e'));
    Tick(Packet().Player(0));
    EXPECT_STREQ(CL_ParseMacroString("[%L][%d]"), "[][]");

    // With the file gone, the new level has nothing to load, so any name still found would come
    // from the old level.
    folder.Remove("locs/room.loc");
    Join();
    EXPECT_STREQ(CL_ParseMacroString("%l"), "somewhere") << "a new level forgets the old one's";
}

TEST_F(Triggers, TheServersSettingsCanBePushedToItsClients)
{
    StartClient();
    EnterMap("start");
    // The settings are sent while gravity is 300. The later 500 is overwritten when that message
    // arrives, which shows that the value came through the message.
    Run("sv_gravity 300; sv2cl_settings; sv_gravity 500");
    RunFrames(3);
    EXPECT_EQ(Cvar_VariableValue("sv_gravity"), 300);

    // The last argument limits the repeats: 20 frames have time for more than two.
    Run("setcrono 0.1 \"echo tick\" 2");
    EXPECT_EQ(RunFrames(20), "tick \ntick \n");
}
