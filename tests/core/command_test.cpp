// The command buffer, aliases, scripts and variables.

#include "core/command.h"

#include "core/cvar.h"
#include "core/host_state.h"
#include "tests/support/engine_test.h"
#include "tests/support/failing_allocation.h"

namespace {

struct script_case {
    const char* script;
    const char* output;
};

class Commands : public engine_test {
protected:
    void ExpectOutputs(std::initializer_list<script_case> cases)
    {
        for (const auto& [script, output] : cases)
            EXPECT_EQ(Run(script), output) << script;
    }

    std::string NextFrame()
    {
        Cbuf_Execute();
        return TakeOutput();
    }
};

TEST_F(Commands, LinesEndOutsideQuotes)
{
    StartCore();
    ExpectOutputs({
        {"echo a;ECHO b", "a \nb \n"},
        {"echo \"a;b\" c", "a;b c \n"},
        {"echo \"a\nb\"", "a b \n"},
        {"echo 'a' \"b;echo c", "' a ' b \nc \n"},
        {"# remark\n// remark\necho a // b\r\necho c", "a \nc \n"},
        // On purpose, a quote inside a // comment opens no text: it used to swallow the lines after it.
        {"// the player's keys\necho a // 5\" long\necho b", "a \nb \n"},
        {"nonsense 1;OnConnect", "Unknown command \"nonsense\"\n"},
    });
    EXPECT_EQ(Run("echo " + std::string(2000, 'x') + ";echo next"), std::string(1018, 'x') + " \nnext \n");

    std::string many_words;
    for (int i = 0; i < 90; i++)
        many_words += "w ";
    Cmd_TokenizeString(many_words.c_str());
    EXPECT_EQ(Cmd_Argc(), 80);
    Cmd_TokenizeString("say  \"raw\"  text");
    EXPECT_STREQ(Cmd_Args(), "\"raw\"  text");
}

TEST_F(Commands, WaitHoldsTheRestForLaterFrames)
{
    StartCore();
    // Deliberately, a count of 0 or less waits one frame: such a count never ran down and held the buffer for ever.
    for (const std::string wait : {"wait", "wait 1", "wait 0", "wait -5", "wait x"}) {
        EXPECT_EQ(Run("echo a;" + wait + ";echo b;echo c"), "a \n") << wait;
        EXPECT_EQ(NextFrame(), "b \nc \n") << wait;
    }
    EXPECT_EQ(Run("wait 3;echo a;echo b;echo c;echo d"), "");
    for (const char* frame : {"a \n", "b \n", "c \nd \n"})
        EXPECT_EQ(NextFrame(), frame);
}

TEST_F(Commands, AliasesRunAheadOfWhatWaits)
{
    StartCore();
    ExpectOutputs({
        {"alias a \"echo 1;b\";alias b echo 2;A;echo 3", "1 \n2 \n3 \n"},
        {"alias a echo new;alias", "Current alias commands:\nb : echo 2\n\na : echo new\n\n"},
        {"unalias B;b;unalias b;b;a", "2 \nUnknown command \"b\"\nnew \n"},
        {"alias 12345678901234567890123456789012 x", "Alias name is too long\n"},
        {"unaliasall;a", "Unknown command \"a\"\n"},
    });
}

// Deliberately stopped: a script that calls itself without a wait would otherwise hang the frame for ever.
TEST_F(Commands, WhatCallsItselfWithoutAWaitIsStopped)
{
    folder.Write("self.cfg", "exec self");
    StartCore();
    for (const std::string start : {"alias a a;a", "alias a \"a;a\";a", "exec self"})
        EXPECT_TRUE(Run(start + ";echo after").ends_with("calls itself without a wait\nafter \n")) << start;

    // On purpose, a quote that runs on out of a text that calls itself is no harm: the buffer used to be read from
    // before its start, once texts finished out of order.
    EXPECT_EQ(Run("alias again \"again 'x\";alias outer \"again; ' ; echo tail\";outer"),
              "Stopped at \"again 'x \": an alias or script calls itself without a wait\n");
    EXPECT_EQ(Run("echo next"), "next \n");

    Run("alias tick \"inc temp1;wait;tick\";tick");
    for (int frame = 1; frame < 5000; frame++)
        Cbuf_Execute();
    EXPECT_EQ(temp1.value, 5000) << "a loop that waits may run for ever";
}

// Deliberately not fatal: inserting into a full buffer used to end the program on an overflow.
TEST_F(Commands, AFullBufferDropsTheNewText)
{
    StartCore();
    Cbuf_AddText(std::string(32000, ';') + "echo kept\n");
    Cbuf_InsertText("echo lost\n" + std::string(1000, ';'));
    EXPECT_EQ(NextFrame(), "Cbuf_AddText: overflow\nkept \n");
}

// On purpose, text inserted as memory runs out is left out whole; it used to stay in the buffer unrecorded, where the
// check for texts that call themselves took it for the text around it.
TEST_F(Commands, TextInsertedAsMemoryRunsOutIsLeftOutWhole)
{
    StartCore();
    Cbuf_Clear();
    Cbuf_AddText("echo kept\n");
    {
        const failing_allocation failure;
        EXPECT_THROW(Cbuf_InsertText("echo lost\n"), std::bad_alloc);
    }
    EXPECT_EQ(NextFrame(), "kept \n");
    EXPECT_TRUE(Run("alias a a;a;echo after").ends_with("calls itself without a wait\nafter \n"));
}

TEST_F(Commands, ScriptsComeFromTheGameFoldersOnly)
{
    folder.Write("outer.cfg", "exec inner\necho outer");
    folder.Write("inner.cfg", "echo inner");
    folder.Write("notes.txt", "a\tb\r\nend");
    folder.Write("menu/deep.menu.txt", "echo deep");
    folder.Write("../secret.txt", "echo secret");
    StartCore();
    ExpectOutputs({
        // On purpose, a script without a final newline ends its own last line instead of running into "echo last".
        {"exec outer;echo last", "inner \nouter \nlast \n"},
        {"exec none", "couldn't exec none.cfg\n"},
        {"exec ../secret.txt", "couldn't exec ../secret.txt\n"},
        {"printtxt notes", "\na       b\nend\n\n"},
        // Deliberately confined: printtxt could otherwise show any file of the machine.
        {"printtxt ../secret", "ERROR: couldn't open ../secret.txt\n"},
        // On purpose, `menu NAME` also finds menu/NAME.menu.txt in the search path, where the menus are kept.
        {"set menu_mode 0;menu deep;menu_mode", "deep \n\"menu_mode\" is \"1\"\n"},
    });
}

// On purpose, printtxt reads a line at a time and a long line in pieces, so that no file takes memory in proportion to
// its length; the pieces show as one line, with each tab where the whole line puts it.
TEST_F(Commands, PrintedTextShowsLongLinesWhole)
{
    const std::string piece(255, 'x');
    const std::pair<std::string, std::string> CASES[] = {
        {std::string(1000, 'x') + "\nend", std::string(1000, 'x') + "\nend"},
        {piece + "\tz\n", piece + " z\n"},
        {"\t" + piece.substr(1) + "\tz", std::string(8, ' ') + piece.substr(1) + "  z"},
        {piece + "\r\nnext\r\n", piece + "\nnext\n"},
        {piece.substr(1) + "\r\r\nlast\r", piece.substr(1) + "\r\nlast"},
        {"", ""},
    };
    StartCore();
    for (const auto& [file, shown] : CASES) {
        folder.Write("long.txt", file);
        EXPECT_EQ(Run("printtxt long"), "\n" + shown + "\n\n") << file;
    }

    // Sixteen times the 64 KB that the console holds is shown; one byte more is refused by name.
    std::string most;
    while (most.size() < std::size_t{1} << 20)
        most += std::string(63, 'x') + '\n';
    folder.Write("long.txt", most);
    EXPECT_EQ(Run("printtxt long"), "\n" + most + "\n\n");
    folder.Write("long.txt", most + "x");
    EXPECT_EQ(Run("printtxt long"), "long.txt is too large: 1048577 bytes, where 1048576 fit\n");
}

// Deliberately, only a sign that starts a word ends a command: `+map my-map` and `+echo -5` used to lose their tails.
TEST_F(Commands, PlusWordsOfTheCommandLineBecomeCommands)
{
    StartCore({"+echo", "my-map", "c++", "-5", "-option", "value", "+echo", "-.5"});
    EXPECT_EQ(Run("stuffcmds"), "my-map c++ -5 \n-.5 \n");
}

TEST_F(Commands, NamesAreRegisteredOnce)
{
    StartCore();
    static cvar like_a_command{.name = "echo", .string = "1"};
    static cvar like_a_variable{.name = "skill", .string = "1"};
    Cvar_RegisterVariables({&like_a_command, &like_a_variable});
    Cmd_AddCommands({{"skill", nullptr}, {"echo", nullptr}});
    EXPECT_EQ(TakeOutput(),
              "Cvar_RegisterVariable: echo is a command\nCan't register variable skill, allready defined\n"
              "Cmd_AddCommand: skill already defined as a var\nCmd_AddCommand: echo already defined\n");
    EXPECT_EQ(Run("cmdlist unal"), "   unaliasall\n   unalias\n2 commands beginning with \"unal\"\n");
}

TEST_F(Commands, VariablesAreShownAndSet)
{
    StartCore();
    ExpectOutputs({
        {"skill 2 3;skill", "\"skill\" is \"2\"\n"},
        {"Skill", "Unknown command \"Skill\"\n"},
        {"coop 1;deathmatch 1;coop;coop 0;deathmatch", "\"coop\" is \"0\"\n\"deathmatch\" is \"1\"\n"},
        {"set max_fps a\\b", "invalid info cvar value\n"},
        {"set x 1 u", "flags can only be 'a' or 's'\n"},
        {"inc none;add none 1;inc", "'none' not found\n'none' or not found\nusage: inc <variable>\n"},
    });
    EXPECT_TRUE(Run("set a 1;set b 2 a;set c 3 s;cvarlist").starts_with(" S  c \"3\"\n*   b \"2\"\n  U a \"1\"\n"));

    Run("temp1 0x10;set hex 0x10;set exponent 1e2;set odd nan");
    EXPECT_EQ(temp1.value, 16);
    for (auto [name, value] : {std::pair{"hex", 0}, {"exponent", 100}, {"odd", 0}})
        EXPECT_EQ(Cvar_FindVar(name)->value, value) << name;
}

TEST_F(Commands, ScriptsComputeOnVariables)
{
    StartCore();
    const script_case cases[] = {
        {"set v 2.7;inc v", "3"},
        {"set v 2.7;dec v", "1"},
        {"set v 0;dec v", "0"},
        {"set v -1;dec v;set v 0;mov v temp2", "-2"},
        {"set v 1;set w 0.5;add v w;mul v 3", "4.500000"},
        {"set v -5;bound v", "0.000000"},
        {"set v 9;bound v 1 4", "4.000000"},
        {"set v 5;accum v 33;reset v 0", "6"},
        {"set v a;set w b;concat v w;concat v !", "ab!"},
        {"showvar v skill", "skill 1"},
        {"set w 7;link w v;link w", "7"},
        {"set v 0;toggle v", "1"},
        {"set v 2;toggle v 3;toggle v 3", "0.000000"},
        {"set v \"a b\";toggletext v", "\xe1 \xe2"},
        {"set v \"a b\";toggletext v;toggletext v", "a b"},
        {"set w 1;combobox v one!two_words!three w", "two words"},
        {"combobox v one!two 2", ""},
        {"set w 5;slider v w", "\x80\x81\x81\x81\x81\x83\x81\x81\x81\x82"},
    };
    for (const auto& [script, result] : cases) {
        EXPECT_EQ(Run(script), "") << script;
        EXPECT_STREQ(Cvar_VariableString("v"), result) << script;
    }
}

}  // namespace
