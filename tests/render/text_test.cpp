// Colour strings, the console's drawing and the centre print.
#include "client/state.h"
#include "core/console.h"
#include "core/keys.h"
#include "render/font.h"
#include "render/screen.h"
#include "render/screen_layers.h"
#include "tests/support/screen_test.h"

namespace {

constexpr rgba_color WHITE{255, 255, 255};
constexpr rgba_color BLACK{0, 0, 0};

// 35 % of the screen's 240 rows.
constexpr int CENTER_Y = 84;

// The font is written before the screen starts. Fading is off and the time is long, so a centre
// print is drawn plainly unless a test changes that.
class Text : public screen_test {
protected:
    void SetUp() override
    {
        WriteFont("gfx/newcharset");
        StartScreen();
        Run("centerfade 0; center_newfont 0; centerprint_blend 1; centeryoffset 0; scr_centertime 100");
        key_dest = key_destination::game;
    }

    // Starts the text at the current time, then moves the clock, so `age` is how long it has been
    // up when drawn. Only the centre text is painted.
    void CenterPrint(const std::string& text, double age = 0)
    {
        SCR_StartCenterPrint(text.c_str());
        cl.time += age;
        Paint(SCR_UpdateCenterText);
    }
};

// A colour digit runs from 0 to 9 and is scaled to 255, so 9, 3, 0 gives 255, 85, 0. An ampersand
// that starts no escape is drawn as text.
TEST_F(Text, EscapesColorTheTextAndTakeNoRoom)
{
    Paint([] { Draw_ColorString(0, 0, "a&f9301 b&rc&d"); });
    EXPECT_EQ(TextAt(0, 0), "a c&d");
    EXPECT_TRUE(SameColor(InkAt(8, 0), {255, 85, 0}));

    // An escape at the very end of the string must not leave any of its characters behind, so the
    // third cell stays black.
    for (const char* cut_short : {"ab&f90", "ab&f9001", "ab&r", "ab&rc"}) {
        Paint([&] { Draw_ColorString(0, 0, cut_short); });
        EXPECT_EQ(TextAt(0, 0), "ab") << cut_short;
        EXPECT_TRUE(SameColor(InkAt(16, 0), BLACK)) << cut_short;
    }
}

// The highlighted string uses the glyphs 128 places further on. The string at x = 288 breaks after
// three characters, before the edge at 320, and goes on 8 rows below at the same x.
TEST_F(Text, StringsAreHighlightedScaledAndContinuedBelow)
{
    Paint([] {
        Draw_AltColorString(0, 0, "A");
        Draw_ColorString(288, 20, "abcde");
        Draw_ScaledColorString(0, 100, "xx", 14, {0, 1, 0});
    });
    EXPECT_EQ(GlyphAt(0, 0), 'A' + 128);
    EXPECT_EQ(TextAt(288, 20), "abc");
    EXPECT_EQ(TextAt(288, 28), "de");
    EXPECT_TRUE(SameColor(Pixel(28, 112), {0, 255, 0}));
    EXPECT_TRUE(SameColor(Pixel(33, 112), BLACK));
}

// Deliberately, the font shadow takes effect and keeps the text's colours.
TEST_F(Text, TheShadowDarkensWhatLiesBelowAndRightOfTheGlyph)
{
    Run("con_3dfont 0.5");
    Paint([] {
        Draw_ColorString(10, 12, "x");
        Draw_FontChar(10, 11, 'y');
    });
    // With the shadow on, a glyph moves one pixel up and left, and its shadow keeps the place that
    // was asked for.
    EXPECT_EQ(GlyphAt(9, 10), 'y');
    // The shadow of "y" covers rows 11 to 18 and halves the white of the "x" beneath it to 128.
    // Row 19 is below the shadow and stays white.
    EXPECT_TRUE(SameColor(Pixel(13, 18), {128, 128, 128}));
    EXPECT_TRUE(SameColor(Pixel(13, 19), WHITE));
}

// From the bottom up come the version at 232, the input line at 224 and the newest lines from 216.
TEST_F(Text, TheConsoleShowsItsNewestLinesTheInputLineAndHowFarBackItIs)
{
    key_dest = key_destination::console;
    Con_Printf("older\nold\n&f0900 go&r on\n");
    Type("map");
    Look();
    EXPECT_EQ(Find("]map"), (screen_point{8, 224}));
    EXPECT_EQ(TextAt(8, 216), "  on");
    EXPECT_TRUE(SameColor(InkAt(8, 216), {0, 255, 0}));
    EXPECT_EQ(TextAt(8, 208), "old");
    EXPECT_EQ(GlyphAt(Find("Vantorel").x, 232), 'V' + 128);

    // One line back, the lowest text row gives way to the marks that show there is more below.
    con.backscroll = 1;
    Look();
    EXPECT_TRUE(TextAt(8, 216).starts_with("^   ^"));
    EXPECT_EQ(TextAt(8, 208), "");

    // The line now has 54 characters before "end", more than the 40 columns hold. It scrolls, and
    // "end" stands in columns 34 to 36.
    Type(std::string(50, '-') + "end");
    Look();
    EXPECT_EQ(Find("end"), (screen_point{8 + 34 * 8, 224}));
}

// When the lines are drawn, "early" is 62 frames old and "late" 21. The first has gone, the second
// moves up to the top row, and the chat line takes the row below.
TEST_F(Text, NotifyLinesGoAfterTheirTimeAndTheChatLineFollowsThem)
{
    Con_Printf("early\n");
    RunFrames(41);
    Con_Printf("late\n");
    RunFrames(21);
    key_dest = key_destination::chat;
    Type("hi");
    Paint(Con_DrawNotify);
    EXPECT_EQ(TextAt(8, 0), "late");
    EXPECT_TRUE(TextAt(8, 8).starts_with("say: hi"));
}

// Without a layout, a line is centred: four characters take 32 pixels, so they start at (320 - 32)
// / 2 = 144. Up to four lines begin at CENTER_Y, and longer texts begin at 48. A letter that names
// no layout is shown as text, slash included.
TEST_F(Text, CenterPrintsArePlacedByTheirLayout)
{
    const struct {
        const char* text;
        const char* shown;
        screen_point place;
    } cases[] = {
        {"four", "four", {144, CENTER_Y}},
        {"1\n2\n3\nfour", "four", {144, CENTER_Y + 24}},
        {"1\n2\n3\n4\nfive", "five", {144, 48 + 32}},
        {"/Aleft", "left", {36, CENTER_Y + 96}},
        {"/N25here", "here", {32 + 64, 120}},
        {"/Zall", "/Zall", {140, CENTER_Y}},
        {"/Yup", "p", {CENTER_Y, 144 + 24}},
    };
    for (const auto& [text, shown, place] : cases) {
        CenterPrint(text);
        EXPECT_EQ(Find(shown), place) << text;
    }

    // Of these 41 characters, 40 fit into 320 pixels, so the "c" is cut off.
    CenterPrint(std::string(39, 'a') + "bc");
    EXPECT_EQ(TextAt(0, CENTER_Y), std::string(39, 'a') + "b");
}

// On purpose, layout "H" and an over-wide centre line stay on the screen, and a missing scaled font falls back.
TEST_F(Text, TheScaledLayoutsAndTheLargeFontStayOnTheScreen)
{
    // A point in the white half of each text's last glyph.
    const struct {
        std::string text;
        screen_point ink;
    } cases[] = {
        {"/Dw", {2 * (32 + 20) + 12, CENTER_Y + 96 + 6}},           {"/Ht", {16 + 20 + 4, CENTER_Y + 96 + 12}},
        {"/O" + std::string(23, 'o'), {4 + 4, 2 * (96 + 12) + 12}}, {"big", {136 + 32 + 12, CENTER_Y + 12}},
        {std::string(30, 'w'), {40 + 29 * 8 + 4, CENTER_Y + 6}},
    };
    // In the large font, "big" takes three cells of 16 and starts at 136. Thirty characters would
    // need 480 pixels, so they are drawn 8 wide and start at 40.
    Run("center_newfont 1");
    for (const auto& [text, ink] : cases) {
        CenterPrint(text);
        EXPECT_TRUE(SameColor(Pixel(ink.x, ink.y), WHITE)) << text;
        // Six pixels further right is past the glyph's edge, so a glyph drawn too large fails
        // here: 4 + 6 = 10 lies outside a cell of 8.
        EXPECT_TRUE(SameColor(Pixel(ink.x + 6, ink.y), BLACK)) << text;
    }
}

TEST_F(Text, CenterPrintsAreTypedFadedAndEnded)
{
    CenterPrint("/T123456789", 1);
    // The two characters of the layout count in the centring: eleven take 88 pixels and start at
    // 116, and the visible text begins 16 further right.
    EXPECT_EQ(TextAt(116 + 16, CENTER_Y), "1234567");

    Run("centerfade 1");
    // A quarter of a second gives a quarter of 255, rounded to 64. At 1.5 seconds the text is
    // already half gone, although `scr_centertime` is 100.
    for (const auto& [age, level] : {std::pair<double, uint8_t>{0.25, 64}, {1, 255}, {1.5, 128}}) {
        CenterPrint("ab", age);
        EXPECT_TRUE(SameColor(InkAt(152, CENTER_Y), {level, level, level})) << age;
    }

    Run("centerfade 0; scr_centertime 0.01");
    CenterPrint("1234567890", 1);
    EXPECT_EQ(Find("1"), NOWHERE);
    // The same text, too old to be shown in play, comes back in the finale, where it is typed out:
    // nine of its ten characters after one second.
    cl.intermission = INTERMISSION_FINALE;
    Paint(SCR_UpdateCenterText);
    EXPECT_EQ(TextAt(120, CENTER_Y), "123456789");
}

}  // namespace
