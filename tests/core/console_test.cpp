// The console's ring, key events, bindings and the line editor.

#include "core/console.h"

#include "core/command.h"
#include "core/file_writer.h"
#include "core/keys.h"
#include "core/line_editor.h"
#include "render/video.h"
#include "tests/support/engine_test.h"

namespace {

// Each test starts with the core already up, as the constructor calls StartCore. The helpers drive
// the console from outside: keys go in as down and up events, what they queue runs at the next
// Run, and the ring is read back through a dump file.
class Console : public engine_test {
protected:
    Console() { StartCore(); }

    static void SetColumns(int columns)
    {
        // Two columns of 8 pixels stay free as margins, so 10 columns take a width of 96. The ring
        // takes up the new width in Con_CheckResize, not in the assignment.
        vid.width = (columns + 2) * 8;
        Con_CheckResize();
    }

    std::string Dump()
    {
        Run("condump");
        std::string text = folder.Read("condump00000.txt");
        // Without the removal, a later dump that failed could pass on this one's text.
        folder.Remove("condump00000.txt");
        return text;
    }

    static void Press(std::initializer_list<int> keys)
    {
        for (const int key : keys) {
            Key_Event(key, true);
            Key_Event(key, false);
        }
    }

    static void Type(std::string_view text)
    {
        for (const char character : text)
            Press({character});
    }
};

TEST_F(Console, TextWrapsAtWords)
{
    SetColumns(10);
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"hello there\n\nend\n", "hello\nthere\n\nend\n"},
        // On purpose, a word longer than a row splits at the row's end instead of running off it.
        {"ab 0123456789xyz\n", "ab 0123456\n789xyz\n"},
        {"abc\rde\n", "de\n"},
        {"\2&f9000 hi\n", "&f9000 hi\n"},
    };
    for (const auto& [text, rows] : cases) {
        // Clearing first keeps the rows of the previous case out of this dump.
        Run("clear");
        Con_Print(text);
        EXPECT_EQ(Dump(), rows) << text;
    }
    // The leading byte 2 of the last case adds 128 to the characters in the ring, though the dump
    // shows them plain: '&' is 38 and is stored as 166. The cast is needed because a signed char
    // would hold that as a negative number.
    EXPECT_EQ(static_cast<byte>(con.Row(con.current)[0]), '&' + 128);
}

TEST_F(Console, ResizingKeepsTheNewestLines)
{
    for (int line = 0; line < 2000; line++)
        Con_Print("line-" + std::to_string(line) + "\n");
    EXPECT_TRUE(Dump().starts_with("line-1160\n")) << "840 rows of 78";
    // Narrowing cuts rows for good: "line-1998" and "line-1999" both lose their ninth character,
    // and widening again does not bring it back.
    SetColumns(8);
    SetColumns(200);
    EXPECT_TRUE(Dump().ends_with("line-199\nline-199\n"));
}

TEST_F(Console, ButtonsArePressedAndReleasedOnce)
{
    Cmd_AddCommands(
        {{"+go", [] { Con_Printf("+go %s\n", Cmd_Args()); }}, {"-go", [] { Con_Printf("-go %s\n", Cmd_Args()); }}});
    Run("bind w +go;bind mouse4 \"echo once\"");
    Key_Event('w', true);
    // The second press without a release is a repeat and must not run +go again. The commands
    // receive the key number, 119 for w.
    Key_Event('w', true);
    Press({K_MOUSE4});
    // The release must still send -go after the keys have moved to the console, or the button
    // would stay down.
    key_dest = key_destination::console;
    Key_Event('w', false);
    EXPECT_EQ(Run(""), "+go 119\nonce \n-go 119\n");

    key_dest = key_destination::game;
    key_count = -1;
    Key_Event(K_MOUSE4, true);
    EXPECT_EQ(Run(""), "") << "a prompt has the next key to itself";
    EXPECT_EQ(key_lastpress, K_MOUSE4);
}

TEST_F(Console, KeysHaveNames)
{
    const std::pair<int, const char*> names[] = {{32, "SPACE"},     {59, ";"},     {146, "F12"},   {153, "NUMLOCK"},
                                                 {167, "KP_ENTER"}, {206, "JOY4"}, {238, "AUX32"}, {250, "MOUSE10"}};
    for (const auto& [key, name] : names) {
        EXPECT_STREQ(Key_KeynumToString(key), name);
        EXPECT_EQ(Key_StringToKeynum(name), key);
    }
    EXPECT_STREQ(Key_KeynumToString(170), "<UNKNOWN KEYNUM>");
    // KP_9 and KP_PGUP name one key, and listings use the latter. After unbind the key keeps an
    // empty text, which bindlist skips, while a key that was never bound is reported as not bound.
    EXPECT_EQ(Run("bind f13 x;bind kp_9 x;bindlist;unbind KP_PGUP;bindlist;bind kp_9;bind a"),
              "\"f13\" isn't a valid key\nKP_PGUP \"x\"\n\"kp_9\" = \"\"\n\"a\" is not bound\n");
}

// Deliberately unlike the old writer: the semicolon, apostrophe and quote keys and texts holding quotes
// used to be written so that they did not read back, and the bindings were lost at the next start.
TEST_F(Console, EveryBindingAndVariableReadsBackFromTheConfiguration)
{
    // Each key but q gets a text with its own number, so a binding read back to the wrong key
    // shows up.
    const auto command_for = [](int key) {
        return key == 'q' ? "odd\"quote" : "say it's " + std::to_string(key) + ";x";
    };
    for (int key = K_SPACE; key < KEY_COUNT; key++)
        Key_SetBinding(key, command_for(key));
    Run("set \"my name\" \"a; b\";max_fps 33");

    replacement_file config(folder.Path("config.cfg"));
    Key_WriteBindings(config);
    Cvar_WriteVariables(config);
    ASSERT_TRUE(config.Commit());

    // Bindings and values are changed first, so that what is found below can only come from the
    // file. The empty output shows that no line of it was refused.
    EXPECT_EQ(Run("unbindall;set \"my name\" 0;max_fps 1;exec config.cfg"), "");
    for (int key = K_SPACE; key < KEY_COUNT; key++)
        EXPECT_EQ(key_bindings[key], command_for(key));
    EXPECT_STREQ(Cvar_VariableString("my name"), "a; b");
    EXPECT_EQ(Cvar_VariableValue("max_fps"), 33);
}

TEST_F(Console, TheLineIsEditedInPlace)
{
    key_dest = key_destination::console;
    Type("echo abcd`");
    // The cursor moves back onto c. Insert switches the mode between x and y, so one of them is
    // inserted and the other overwrites; Delete then takes the d, leaving abxy.
    Press({K_LEFTARROW, K_LEFTARROW, 'x', K_INS, 'y', K_DEL});
    EXPECT_EQ(key_editor.Line(), "]echo abxy");
    // Shift is not released again: it turns 1 into ! here and the z keys below into Z.
    Key_Event(K_SHIFT, true);
    Press({K_BACKSPACE, '1', K_ENTER});
    EXPECT_EQ(Run(""), "abx! \n");

    // On purpose, an over-long line is cut at 255 characters; it used to wrap and run its tail as a command.
    Type(std::string(300, 'z'));
    EXPECT_EQ(key_editor.Line(), ']' + std::string(254, 'Z'));
}

TEST_F(Console, HistoryStepsOverEmptyLines)
{
    key_dest = key_destination::console;
    Type("one\r\rtwo\r");
    // On an empty line, the right arrow fetches the previous line one character at a time.
    Press({K_RIGHTARROW, K_RIGHTARROW});
    EXPECT_EQ(key_editor.Line(), "]tw");
    Press({K_UPARROW, K_UPARROW});
    EXPECT_EQ(key_editor.Line(), "]one");
    Press({K_DOWNARROW});
    EXPECT_EQ(key_editor.Line(), "]two");
}

TEST_F(Console, TabCompletesOrLists)
{
    SetColumns(78);
    key_dest = key_destination::console;
    Run("alias printer x");
    // One match is completed with a space after it, aliases included. No match leaves the line
    // alone, and so does "te", whose three matches share nothing further and are listed instead.
    for (auto [typed, line] : {std::pair{"slow", "]slowmo "}, {"print", "]printer "}, {"zz", "]zz"}, {"te", "]te"}}) {
        Key_ClearLine();
        Type(typed);
        Press({K_TAB});
        EXPECT_EQ(key_editor.Line(), line);
    }
    EXPECT_TRUE(Contains(TakeOutput(), "3 possible variables:\ntemp2               temp1               teamplay "));
}

TEST_F(Console, TheChatLineSendsItsText)
{
    Cmd_AddCommand("say_team", [] { Con_Printf("team: %s\n", Cmd_Argv(1)); });
    Run("messagemode");
    EXPECT_EQ(key_dest, key_destination::game) << "not connected";
    Run("messagemode3");
    // The text is used twice: as the single argument of say_team, and as a command whose echo
    // prints hi. The \x7f erases the surplus i.
    Type("echo hii\x7f\r");
    EXPECT_EQ(Run(""), "team: echo hi\nhi \n");
    EXPECT_EQ(key_dest, key_destination::game);
}

}  // namespace
