// Quick menus, their presets and their editor.
#include "ui/quick_menu.h"

#include <algorithm>

#include "core/keys.h"
#include "tests/support/screen_test.h"
#include "ui/level_list.h"

namespace {

class QuickMenu : public screen_test {
protected:
    void SetUp() override { StartScreen(); }

    static std::string Value(const char* variable) { return Cvar_VariableString(variable); }
};

TEST_F(QuickMenu, TheSelectionGoesRoundAndRunsItsItemOnlyWhileShown)
{
    Run("additem one \"echo first\"; additem two \"echo second\"");
    EXPECT_EQ(Run("menu_mode 1; menu_exec"), "");
    EXPECT_EQ(Run("menu_up; menu_exec"), "second \n");
    EXPECT_EQ(Run("menu_down; menu_exec"), "first \n");
    EXPECT_EQ(Run("menu_mode 0; menu_exec"), "");

    for (int item = 3; item <= 10; item++)
        Run("additem more \"echo title\"");
    EXPECT_EQ(Value("menu_0"), "more");
    EXPECT_EQ(Run("menu_mode 1; menu_select 10; menu_exec"), "");
}

TEST_F(QuickMenu, AModalMenuTakesTheKeysUntilEscapeOrSpace)
{
    Run("qmenumode eyecandy");
    Press({K_DOWNARROW, K_LEFTARROW, K_ENTER});
    EXPECT_EQ(Value("gl_far"), "4000");
    Press(K_ESCAPE);
    EXPECT_EQ(key_dest, key_destination::game);
    EXPECT_TRUE(menu_mode.Enabled());

    Run("qmodal");
    Press(K_SPACE);
    EXPECT_EQ(key_dest, key_destination::game);
    EXPECT_FALSE(menu_mode.Enabled());
}

TEST_F(QuickMenu, ItIsDrawnAtItsScaleWithTheSelectionInWhite)
{
    Run("qmenu main; qmenu single; menu_down");
    Paint(QMenu_Draw);
    EXPECT_TRUE(SameColor(InkAt(65, 20), {128, 255, 128}));
    EXPECT_TRUE(SameColor(InkAt(65, 44), {102, 255, 102}));
    EXPECT_EQ(TextAt(65, 56), "Load");
    EXPECT_EQ(GlyphAt(57, 56), 141);
    EXPECT_TRUE(SameColor(InkAt(65, 80), {0, 0, 0}));

    Run("menu_big");
    Paint(QMenu_Draw);
    EXPECT_TRUE(SameColor(Pixel(97 + 60, 74 + 12), {255, 255, 255}));
    for (const char* scale : {"1e30", "-99999999999999", "99999999999999"}) {
        Run(std::string("menu_scale ") + scale);
        Paint(QMenu_Draw);
    }
}

TEST_F(QuickMenu, AtAFractionalScaleEachRowIsCutToAWholePixel)
{
    // At scale 2.25 the rows are 13.5 pixels apart: cut one by one, the items stand at 33 + 13n, and the ninth at 150
    // and not at 155. The left edge is at 73, the glyphs stay 8 pixels.
    Run("menu_clear; menu_items 0; menu_scale 2.25");
    for (int item = 1; item <= 9; item++)
        Run("additem ITEM" + std::to_string(item) + " \"\"");
    Paint(QMenu_Draw);
    for (const int y : {46, 59, 150}) {
        EXPECT_TRUE(SameColor(Pixel(76, y + 6), {102, 255, 102})) << y;
        EXPECT_TRUE(SameColor(Pixel(76, y + 12), {0, 0, 0})) << y;
    }

    // The selection and its mark 4 × scale to its left are placed in one step, from the selection's value.
    const struct {
        const char* scale;
        const char* select;
        screen_point at;
        int mark_x;
        const char* text;
    } selections[] = {
        {"2.25", "2", {73, 60}, 64, "ITEM2"},
        {"2", "1.5", {65, 50}, 57, "ITEM1"},
        {"2", "12", {65, 176}, 57, ""},
    };
    for (const auto& [scale, select, at, mark_x, text] : selections) {
        Run(std::string("menu_scale ") + scale + "; menu_select " + select);
        Paint(QMenu_Draw);
        EXPECT_EQ(TextAt(at.x, at.y), text) << select;
        EXPECT_EQ(GlyphAt(mark_x, at.y), 141) << select;
    }
}

TEST_F(QuickMenu, EffectPresetsNameOnlyRealVariablesAndKeepTheRest)
{
    for (const std::string preset : {"fxOff", "fxufast", "fxfast", "fxnormal", "fxeyecandy", "fxueye"})
        EXPECT_EQ(Run("qmenu " + preset), "") << preset;
    EXPECT_EQ(Value("gl_xrayblast"), "2");
    EXPECT_EQ(Value("r_efflies"), "2");
    EXPECT_FALSE(menu_mode.Enabled());
    EXPECT_TRUE(Contains(Run("qmenu fxoff"), "Available QuickMenus:"));
}

TEST_F(QuickMenu, DeathmatchMapsComeFromTheLastEpisode)
{
    folder.Write("scripts/levels.txt", "episode A level a A episode B level d1 One level d2 Two level d3 Three level "
                                       "d4 Four level d5 Five level d6 Six");
    Run("qmenu dmmaps");
    EXPECT_EQ(Value("menu_items") + Value("menu_3") + Value("menu_4"), "4ThreeSix");
    EXPECT_EQ(Value("xmenu_4"), "menu_mode 0;map d6");

    folder.Remove("scripts/levels.txt");
    Run("qmenu dmmaps");
    EXPECT_EQ(Value("menu_items") + Value("xmenu_1"), "1menu_mode 0;map start");
}

// On purpose, a list that is mostly mistakes reports a few of them and counts the rest; it used to print a line for
// each word of it, and hold the menu for minutes.
TEST_F(QuickMenu, ALevelListFullOfMistakesReportsTheFirstAndCountsTheRest)
{
    std::string list = "episode A level ~ Bad";
    for (int word = 0; word < 1000; word++)
        list += " stray";
    folder.Write("scripts/levels.txt", list + " level d1 One");
    TakeOutput();
    const std::vector<episode_entry> episodes = Menu_ReadEpisodes();
    ASSERT_EQ(episodes.size(), 1u);
    ASSERT_EQ(episodes[0].levels.size(), 1u);
    EXPECT_EQ(episodes[0].levels[0].map, "d1");

    std::string expected = "scripts/levels.txt: \"~\" is not a map name\n";
    for (int line = 1; line < 16; line++)
        expected += "scripts/levels.txt: unexpected \"stray\"\n";
    EXPECT_EQ(TakeOutput(), expected + "scripts/levels.txt: 985 more mistakes not shown\n");
}

TEST_F(QuickMenu, TheEditorSavesAFileThatLoadsBack)
{
    Run("emenus");
    Press(K_DOWNARROW, 6);
    Press(K_ENTER);
    Type(std::string(45, 'x'));
    EXPECT_EQ(Value("menu_3"), "");
    Press(K_BACKSPACE);
    EXPECT_EQ(Value("menu_3"), std::string(39, 'x'));
    Press({K_ENTER, K_DOWNARROW, K_ENTER});
    Type("echo a\";echo escaped");
    Press(K_ENTER);
    Press(K_UPARROW, 8);
    Press(K_ENTER);
    EXPECT_TRUE(Contains(TakeOutput(), "Saved edit settings."));
    EXPECT_EQ(std::ranges::count(folder.Read("new.menu.txt"), '\n'), 25);

    Run("qmenu main; menu_mode 0");
    EXPECT_FALSE(Contains(Run("menu new"), "escaped"));
    EXPECT_EQ(Value("menu_items") + Value("menu_mode") + Value("menu_1"), "31");
    // Deliberately, a value cannot break out of its quotes in the saved file and run as a command.
    EXPECT_EQ(Value("xmenu_3"), "echo a';echo escaped");
}

// On purpose, "Saved" is printed only once the file was written.
TEST_F(QuickMenu, TheEditorDoesNotClaimAFileThatItCouldNotWrite)
{
    folder.Write("new.menu.txt/in_the_way", "");
    Run("emenus");
    Press({K_UPARROW, K_ENTER});
    EXPECT_EQ(TakeOutput(), folder.Path("new.menu.txt") + "--\n\nCouldn't save edit settings.\n");
    EXPECT_EQ(key_dest, key_destination::game);
}

}  // namespace
