// The built-ins, called from game logic.
#include "server/vm/builtins.h"

#include <algorithm>

#include "core/command.h"
#include "core/cvar.h"
#include "core/filesystem.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/scope_exit.h"
#include "core/text.h"
#include "server/entity_kinds.h"
#include "server/server.h"
#include "server/vm/strings.h"
#include "server/vm/upcalls.h"
#include "tests/server/vm/machine_test.h"

namespace {

// The declarations are game-logic source that goes in front of what a test runs. Tests append to
// them, or assign to them where they need neither Box nor Player.
class Builtins : public machine_test {
protected:
    Builtins()
    {
        // Box has its middle 4 units above its origin, (-24 + 32) / 2, which the distances in
        // later tests count on. Player gives the first entity after the world, number 1, which
        // belongs to the first client slot.
        declarations = R"(
            entity Box(vector origin) {
                entity box = Spawn();
                box.solid = SOLID_SLIDEBOX;
                box.take_damage = DAMAGE_AIM;
                SetSize(box, [-16, -16, -24], [16, 16, 32]);
                SetOrigin(box, origin);
                return box;
            }
            entity Player() { return NextEntity(world); })";
    }

    struct message_case {
        std::string statements;
        std::vector<int> bytes;
    };

    // Runs each case on a level of its own and compares all that the buffer holds afterwards. The
    // buffer is cleared between Start and Call, so that nothing written while the level starts is
    // counted.
    void ExpectAppended(sizebuf& (*buffer)(), const std::vector<message_case>& cases)
    {
        for (const auto& [statements, bytes] : cases) {
            Start(declarations + "void Test() {" + statements + "}");
            SZ_Clear(buffer());
            Call("Test");
            EXPECT_EQ(Numbers(buffer().Contents()), bytes) << statements;
        }
    }
};

TEST_F(Builtins, TheTableHasItsOperationsInTheDocumentedSlots)
{
    // An empty slot holds the same entry as slot 0, so comparing with that entry tells which slots
    // are free. This list has to change together with the table.
    const auto is_free = [](int slot) {
        return slot == 0 || slot == 5 || slot == 33 || slot == 39 || slot == 42 || slot == 50 ||
               (slot >= 60 && slot <= 66) || slot == 71 || slot == 98 || slot == 119 || (slot >= 184 && slot <= 399) ||
               slot == 404 || slot >= 434;
    };
    for (int slot = 0; slot < BUILTIN_COUNT; ++slot)
        EXPECT_EQ(pr_builtins[slot] == pr_builtins[0], is_free(slot)) << slot;

    const std::string declared = ReadProjectFile("sample/game/rules/engine/builtins.logic");
    const std::string described = ReadProjectFile("docs/game-logic.md");
    for (int slot = 1; slot < BUILTIN_COUNT; ++slot) {
        const std::string number = std::to_string(slot);
        const bool repeats_another = std::count(pr_builtins.begin(), pr_builtins.end(), pr_builtins[slot]) > 1;
        if (!is_free(slot) && !repeats_another) {
            EXPECT_NE(declared.find("builtin " + number + " "), declared.npos) << slot;
            // The document has two layouts: slots 121 to 172 give the number and then the name,
            // and the others are rows of a table.
            EXPECT_NE(described.find(number + (slot > 120 && slot < 173 ? " `" : " | `")), described.npos) << slot;
        }
    }
}

TEST_F(Builtins, Mathematics)
{
    // A vertical vector has yaw 0, and about -0.06 degrees also gives 0, not 359.94. Halves round
    // away from zero. The angle of 1e30 cannot be brought into range a turn at a time, because
    // taking 360 from so large a float leaves it unchanged and such a loop would never end. The
    // 2000 random vectors have to come within 0.05 of both -1 and 1.
    ExpectOutcomes({
        {"Show(VectorToYaw([0, 0, 5])); Show(VectorToYaw([0, -1, 0])); Show(VectorToYaw([1, -0.001, 0]));", "0 270 0 "},
        {"ShowVector(VectorToAngles([0, 0, -1])); ShowVector(VectorToAngles([0, 1, 1]));", "270 0 0 45 90 0 "},
        {"Show(Round(2.5)); Show(Round(-2.5)); Show(Floor(-0.5)); Show(Ceil(0.5)); Show(Abs(-3));", "3 -3 -1 1 3 "},
        {"Show(AngleDifference(10, 350)); Show(AngleDifference(180, -20)); Show(AngleDifference(-20, 180));"
         "Show(AngleDifference(730, 30)); Show(Abs(AngleDifference(1e30, 0)) <= 181); Show(AngleMod(-90));",
         "20 160 160 -20 1 270 "},
        {"ShowVector(Normalize([0, 0, 0])); ShowVector(Normalize([0, -4, 0])); Show(Length([3, 0, 4]));",
         "0 0 0 0 -1 0 5 "},
        {"AngleVectors([0, 90, 0]); Show(Round(forward_vec.y)); Show(Round(right_vec.x)); Show(Round(up_vec.z));",
         "1 1 1 "},
        {"VectorVectors([0, 5, 0]); ShowVector(forward_vec); Show(right_vec * forward_vec);", "0 1 0 0 "},
        {"float low = 9, high = -9; for (float n = 0; n < 2000; n++) { float z = RandomVector().z;"
         "if (z < low) low = z; if (z > high) high = z; } Show(Round(low * 10)); Show(Round(high * 10));",
         "-10 10 "},
    });
}

TEST_F(Builtins, Strings)
{
    // Results of FloatToString share one buffer, so lost reads 3 once another number is made,
    // while KeepString gave kept a copy. A result takes 127 characters: tripling ten characters
    // six times would give 7290 and stops at 127, and VerticalString, with a line break after each
    // letter, stops at 63 pairs, which is 126.
    declarations = "float level03; void Bar(string text) { Print(text); Print(\"|\"); }";
    // A Substring that starts past the end or below zero gives the last character, a negative
    // length gives nothing, and too great a length stops at the end. SetGlobalByName joins the
    // name and the number as two digits, so level and 3 make level03, and it returns 0 where no
    // such global exists.
    ExpectOutcomes({
        {"Show(-0.5); Show(100); Show(1e10); Show(2.000001);", "-0.5 100 10000000000.0 2.000001 "},
        {"Bar(VectorToString([1, -2, 300])); ShowVector(StringToVector(VectorToString([1, -2, 300])));",
         "'  1.0  -2.0 300.0'|1 -2 300 "},
        {R"(ShowVector(StringToVector("4")); Show(StringToFloat(" 2.5x")); Show(StringToFloat("x"));)", "4 0 0 2.5 0 "},
        {R"(Bar(Substring("hello", 1, 3)); Bar(Substring("hello", 9, 2)); Bar(Substring("hello", -3, 2));
            Bar(Substring("hello", 0, -1)); Bar(Substring("", 1, 1)); Bar(Substring(Substring("hello", 1, 9), 1, 9));)",
         "ell|o|o|||llo|"},
        {R"(Show(StartsWith("  \tabc", "ab")); Show(StartsWith("ab", "abc")); Bar(VerticalString("ab"));)",
         "1 0 a\nb\n|"},
        {R"(string s = "0123456789"; for (float n = 0; n < 6; n++) s = Concat(s, s, s);
            Show(StringLength(s)); Show(StringLength(VerticalString(s)));)",
         "127 126 "},
        {R"(string kept = KeepString(FloatToString(1)), lost = FloatToString(2); FloatToString(3); Bar(kept); Bar(lost);
            // Deliberately, FreeString frees only strings it made itself, and each once, so that a constant or a second free
            // cannot damage the zone.
            FreeString(kept); FreeString(kept); FreeString("constant"); FreeString(lost);)",
         "1|3|"},
        {R"(Show(SetGlobalByName("level", 3, "12")); Show(level03); Show(SetGlobalByName("level", 4, "1"));)",
         "1 12 0 "},
        {R"(Show(HasExtension("zr_rain")); Show(HasExtension("ZR_RAINY")); Show(HasExtension("RUK_SUN"));)", "1 0 1 "},
    });
}

// Texts that a level keeps never change, so one that is set again can share the copy that is kept already.
TEST_F(Builtins, ATextSetByNameAgainTakesNoMoreLevelMemory)
{
    // If each call kept a copy, the long text alone would take 100000 * 1001 bytes, about 100 MB.
    constexpr int TIMES = 100'000;
    folder.Write("long.txt", std::string(1000, 'x'));
    map.world_keys = {{"message", "title"}};
    for (const auto& [once, printed] : std::vector<logic_case>{
             {R"(SetGlobalByName("name", 1, long_text);)", std::string(1000, 'x') + "|"},
             {R"(SetGlobalByName("name", 1, "a\\nb");)", "a\nb|"},
             {R"(SetGlobalByName("name", 1, "one"); SetGlobalByName("name", 2, "two");
                 SetGlobalByName("name", 1, "two");)",
              "two|two|"},
             {R"(SetGlobalByName("name", 1, "title");)", "title|"},
         }) {
        Start(R"(string name01, name02, long_text; void Bar(string text) { if (text) { Print(text); Print("|"); } }
                 void Prepare() { LoadFileBuffer("long.txt"); long_text = SearchFileBuffer("x"); }
                 void Once() {)" +
              once + "} void Repeat() { for (float n = 0; n < " + std::to_string(TIMES) +
              "; n++) Once(); } void Test() { Bar(name01); Bar(name02); }");
        // Prepare and the first Once run while there is still room, since they may take level
        // memory. From then on the mark has to stand still.
        Call("Prepare");
        Call("Once");

        // With no room at all, only a text that is kept already can be set.
        FillHunkLeaving(0);
        const int mark = Hunk_LowMark();
        EXPECT_EQ(Call("Repeat") + Call("Test"), printed) << once;
        EXPECT_EQ(Hunk_LowMark(), mark) << once;
    }
}

TEST_F(Builtins, AValueSetByNameEarlierGoesOnReadingItsOwnText)
{
    map.world_keys = {{"message", "title"}};
    declarations = "string name01, name02; void Bar(string text) { Print(text); Print(\"|\"); }";
    // Setting a name points it to another text and does not write over the old one, so name02, a
    // field or the world's message that shares the old text goes on reading it. The last case
    // takes its texts from FloatToString, whose buffer the second call uses again, so they have to
    // be copied.
    ExpectOutcomes({
        {R"(SetGlobalByName("name", 1, "old"); name02 = name01; SetGlobalByName("name", 1, "new"); Bar(name02);
            Bar(name01);)",
         "old|new|"},
        {R"(SetGlobalByName("name", 1, "old"); self = Spawn(); self.message = name01; SetGlobalByName("name", 1, "new");
            Bar(self.message); Bar(name01);)",
         "old|new|"},
        {R"(SetGlobalByName("name", 1, "title"); SetGlobalByName("name", 1, "other"); Bar(world.message); Bar(name01);)",
         "title|other|"},
        {R"(SetGlobalByName("name", 1, FloatToString(1)); SetGlobalByName("name", 2, FloatToString(2)); Bar(name01);
            Bar(name02);)",
         "1|2|"},
    });
}

// Game logic can make new texts without end; that fills level memory, and must end only the game.
TEST_F(Builtins, DistinctTextsSetByNameWithoutEndEndOnlyTheGame)
{
    // Less room than the texts that the loop makes before the runaway limit.
    constexpr int ROOM = 64 * 1024;
    Start(
        R"(string name01; void Test() { for (float n = 0; true; n++) SetGlobalByName("name", 1, FloatToString(n)); })");
    FillHunkLeaving(ROOM);
    const std::string outcome = Call("Test");
    EXPECT_TRUE(Contains(outcome, "PF_setglobalbyname: level memory is full\n"));
    EXPECT_TRUE(Contains(outcome, "Host_Error: "));
    EXPECT_FALSE(sv.active);

    // A new level starts with room again, so game logic runs as before after the error.
    Start("void Test() { Print(\"again\"); }");
    EXPECT_EQ(Call("Test"), "again");
}

// A conproc.dat's Loaded may ask for one name over and over, or for new ones until memory is full. Neither may end the
// program, though a client loads that file while the engine starts.
TEST_F(Builtins, ACommandNameThatIsTakenTakesNoMemoryAndANewOneWithoutRoomEndsOnlyTheGame)
{
    Start(R"(void Test() { for (float n = 0; n < 10000; n++) RegisterCommand("list"); }
             void Another() { RegisterCommand("another"); })");
    // RegisterCommand is refused once the engine has started, so the flag is taken back until the
    // end of this test.
    const auto starting = ScopedValue(host_state.host_initialized, false);
    Call("Test");
    const int mark = Hunk_LowMark();
    EXPECT_TRUE(Contains(Call("Test"), "Cmd_AddCommand: list already defined\n"));
    EXPECT_EQ(Hunk_LowMark(), mark);
    EXPECT_TRUE(Cmd_Exists("list"));

    FillHunkLeaving(0);
    const std::string outcome = Call("Another");
    EXPECT_TRUE(Contains(outcome, "CL_RegisterConprocCommand: memory is full\n"));
    EXPECT_TRUE(Contains(outcome, "Host_Error: "));
    EXPECT_FALSE(Cmd_Exists("another"));
}

TEST_F(Builtins, Files)
{
    declarations = "void Bar(string text) { Print(text); Print(\"|\"); }";
    // The 200 characters come as 127 and 73. The first line of exact.txt just fills a part, and
    // its line end has to go with it, or an empty line would come before next. Of the 300 carriage
    // returns two calls drop 129 each, 127 + 2, and the third drops the last 42 and gives ab.
    folder.Write("lines.txt", "abc\r\n" + std::string(200, 'x') + "\nlast");
    folder.Write("exact.txt", std::string(127, 'x') + "\r\nnext");
    folder.Write("returns.txt", std::string(300, '\r') + "ab\n");
    // The key speed stands before, inside and after the section, and only the 10 inside counts.
    // The key range comes after [EndSection], so it belongs to neither section that is asked for
    // it.
    folder.Write("guns.ini", "speed 5 [Weapons] speed 10 [EndSection] speed 20 range 30\n[Open] size 1");
    ExpectOutcomes({
        // Deliberately, a line longer than the result comes in parts; the rest of it used to be read and lost.
        {R"(float file = FileOpen("lines.txt", FILE_READ); Bar(FileReadLine(file)); Show(StringLength(FileReadLine(file)));
            Show(StringLength(FileReadLine(file))); Bar(FileReadLine(file)); Bar(FileReadLine(file)); FileClose(file);)",
         "abc|127 73 last||"},
        {R"(float file = FileOpen("exact.txt", FILE_READ); Show(StringLength(FileReadLine(file))); Bar(FileReadLine(file));
            FileClose(file);)",
         "127 next|"},
        // Deliberately, the carriage returns that are dropped count among the bytes that one call reads, at most a
        // part and its line end; a run of them used to be read whole, however long.
        {R"(float file = FileOpen("returns.txt", FILE_READ); Bar(FileReadLine(file)); Bar(FileReadLine(file));
            Bar(FileReadLine(file)); FileClose(file);)",
         "||ab|"},
        {R"(float file = FileOpen("new.txt", FILE_WRITE); FileWrite(file, "a", "\n"); FileClose(file); FileWrite(file, "lost");
            // On purpose, append mode really appends; it used to empty the file first.
            file = FileOpen("new.txt", FILE_APPEND); FileWrite(file, "b"); FileClose(file);)",
         ""},
        {R"(Show(FileOpen("../out.txt", FILE_WRITE)); Show(FileOpen("/out.txt", FILE_WRITE));
            Show(FileOpen("missing", FILE_READ)); Show(FileOpen("no/folder", FILE_WRITE));)",
         "-1 -1 -1 -1 "},
        // Deliberately, game logic can use only the file handles it opened itself, not any of the engine's.
        {R"(for (float handle = -1; handle < 300; handle++) { FileWrite(handle, "x"); Print(FileReadLine(handle)); FileClose(handle); })",
         ""},
        {R"(Bar(ReadIniValue("guns.ini", "[weapons]", "SPEED")); Bar(ReadIniValue("guns.ini", "[weapons]", "range"));
            Bar(ReadIniValue("guns.ini", "[open]", "range")); Bar(ReadIniValue("none.ini", "a", "b"));)",
         // On purpose, a key that the file lacks gives "error", as a missing file does.
         "10|error|error|error|"},
    });
    EXPECT_EQ(folder.Read("new.txt"), "a\nb");
    EXPECT_FALSE(folder.Has("../out.txt"));

    // A search gives the text from the match to the end of the buffer. The second file is shorter
    // than the first, and what was loaded before must not be found behind it, so the search for
    // las fails and Show prints 1.
    const std::string searched = Outcome(R"(LoadFileBuffer("lines.txt"); Bar(SearchFileBuffer("las"));
                                            LoadFileBuffer("new.txt"); Show(!SearchFileBuffer("las"));)");
    EXPECT_TRUE(Contains(searched, "\nlast|3 : a\nb\nlas, 3 \n1 "));
}

// A file larger than memory can hold is game data that cannot be read: the game ends, with its name. The file buffer
// takes only what fits in it, and appending reads nothing.
TEST_F(Builtins, AFileTooLargeToReadEndsOnlyTheGame)
{
    // The first size is far beyond the limit, the second one byte over it. The file is sparse, so
    // only its first bytes are really written and the rest reads as zeros, which is why the text
    // printed below ends after the c.
    for (const std::int64_t size : {std::int64_t{1} << 40, MAX_GAME_FILE_SIZE + 1}) {
        folder.WriteSparse("big.ini", size, "[a] b c");
        ExpectErrors({
            {R"(ReadIniValue("big.ini", "[a]", "b");)",
             COM_Format("Host_Error: big.ini is too large: %lld bytes, where 2147483647 fit\n",
                        static_cast<long long>(size))},
        });
        EXPECT_FALSE(sv.active);
        EXPECT_EQ(Outcome(R"(LoadFileBuffer("big.ini"); float file = FileOpen("big.ini", FILE_APPEND); Show(file > 0);
                          FileClose(file);)"),
                  COM_Format("%d : [a] b c\n1 ", FILE_BUFFER_SIZE));
    }
}

TEST_F(Builtins, VariablesAndCommands)
{
    // QueueCommand only queues, so scratch2 still reads 0; ExecuteCommand runs what is queued as
    // well as its own text, which gives 4 and 5. The value of a variable may hold a semicolon, as
    // a;b shows, but not a quote, while a map name may hold neither a semicolon nor a line break.
    ExpectOutcomes({
        {R"(CvarSet("scratch1", "2.5 up"); Show(Cvar("scratch1")); Print(CvarString("scratch1")); Show(Cvar("none"));)",
         "2.5 2.5 up0 "},
        {R"(QueueCommand("scratch2 4\n"); Show(Cvar("scratch2")); ExecuteCommand("scratch3 5\n");
            Show(Cvar("scratch2")); Show(Cvar("scratch3"));)",
         "0 4 5 "},
        {R"(RegisterCvar("fresh", "a;b"); ExecuteCommand(""); Print(CvarString("fresh"));)", "a;b"},
        // Deliberately refused: a quote, semicolon or line break would let game logic run any console command.
        {R"(RegisterCvar("evil", "\";quit;"); ChangeLevel("a;quit"); ChangeLevel("a\nquit"); ExecuteCommand("");)",
         "PF_registercvar: bad name or value\nPF_changelevel: bad map name\nPF_changelevel: bad map name\n"},
        {"Show(GetStat(300)); Show(GetStat(-1));", "0 0 "},
    });

    // The second ChangeLevel in the same level is ignored. The mark that does this has to be
    // cleared by the new level, or no later change would work.
    Outcome(R"(ChangeLevel("hall"); ChangeLevel("missing");)");
    EXPECT_FALSE(Contains(RunFrames(2), "missing"));
    EXPECT_FALSE(sv_persistent.changelevel_issued) << "a new level has begun";
}

TEST_F(Builtins, Searches)
{
    // The classname of c comes from Concat, so it is another string with equal characters, and a
    // search has to compare the text and not the reference.
    declarations += R"(
        field float chat_time; field entity target1, target2, target5;
        entity a, b, c;
        void Three() {
            a = Box([0, 0, 100]); b = Box([50, 0, 100]); c = Box([0, 0, 300]);
            a.frags = 1; b.frags = 2; c.frags = 3; a.classname = "x"; c.classname = Concat("x");
        }
        void Chain(entity e) { while (e) { Show(e.frags); e = e.chain; } })";
    // Chains run from the last match to the first, so c (3) comes before a (1), and an empty text
    // matches nothing. Distances go to the middle of a box: from [0, 0, 104] a is 0 away and b
    // exactly 50, which still counts. With a radius of 49 b drops out, and a does because it is no
    // longer solid. Removing b leaves a free slot, which CountEntities(0) counts and
    // CountEntities(1) does not.
    ExpectOutcomes({
        {R"(Three(); Show(Find(world, .classname, "x").frags); Show(Find(a, .classname, "x").frags);
            Show(!Find(c, .classname, "x"));)",
         "1 3 1 "},
        {R"(Three(); Chain(FindChain(.classname, "x")); Chain(FindChain(.classname, "")); Chain(FindChainFloat(.frags, 2));)",
         "3 1 2 "},
        {"Three(); Chain(FindInRadius([0, 0, 104], 50)); a.solid = SOLID_NOT; Chain(FindInRadius([0, 0, 104], 49));",
         "2 1 "},
        {"Three(); Remove(b); Show(NextEntity(a).frags); Show(!NextEntity(c)); Show(CountEntities(0) - "
         "CountEntities(1));",
         "3 1 1 "},
        {"Three(); CopyEntity(c, a); Show(a.frags); Show(CountEntities(3));", "3 4 "},
        {"Three(); a.target2 = b; a.target5 = c; a.chat_time = 1; Show(TargetCheck(a, b)); a.chat_time = 2;"
         "Show(TargetCheck(a, b)); Show(TargetCheck(a, c)); Show(TargetCheck(a, world));",
         "1 2 0 0 "},
    });
}

TEST_F(Builtins, ModelsGiveTheirBoundsAndFlamesGiveWayToFire)
{
    AddModel("progs/flame.mdl");
    AddModel("progs/fire.mdl");
    // The model's name is built by Concat, and the next Concat overwrites that result, so the
    // check of model_precache below shows that the server holds a copy of its own. The world takes
    // number 1, so player, fire and flame are 2, 3 and 4.
    declarations = R"(void worldspawn() { PrecacheModel(Concat("progs/", "player.mdl")); Concat("overwritten");
                                          PrecacheModel("progs/fire.mdl"); PrecacheModel("progs/flame.mdl"); })";
    const std::string dress =
        R"(entity e = Spawn(); SetModel(e, "progs/flame.mdl"); Print(e.model); Show(e.model_index);
                                 Show(e.size.x > 0); SetModel(e, ""); Show(e.model_index); ShowVector(e.size);)";
    EXPECT_EQ(Outcome(dress), "progs/flame.mdl4 1 0 0 0 0 ");
    gl_particle_fire.value = 1;
    EXPECT_EQ(Outcome(dress), "progs/fire.mdl3 1 0 0 0 0 ");
    EXPECT_STREQ(sv.model_precache[2], "progs/player.mdl");

    // worldspawn runs inside Start, so an error there comes out of Start and not out of a Call.
    // ErrorOf catches it, and the text is then read from the output.
    const auto spawn_error = [this](const std::string& statements) {
        ErrorOf([&] { Start("void worldspawn() {" + statements + "}"); });
        return TakeOutput();
    };
    EXPECT_TRUE(Contains(spawn_error(R"(PrecacheSound(" x");)"), "Bad string"));
    EXPECT_TRUE(Contains(spawn_error("for (float n = 0; n < 256; n++) PrecacheSound(FloatToString(n));"),
                         "PF_precache_sound: overflow"));
}

TEST_F(Builtins, TracesSightAndSteps)
{
    // The wall begins at x = 100, so the first trace stops half way and 110 is inside it. The box
    // at 50 stops a normal trace but not one that ignores monsters. SettleToFloor reaches the
    // floor from 176 units above the resting height of 24, but not from 276. StepMove fails at
    // 24.1, before the box has settled on the ground. The turn from 350 to 10 goes the short way:
    // 15 more is 365, which is 5, and then only the remaining 5.
    ExpectOutcomes({
        {"TraceLine([0, 0, 50], [200, 0, 50], MOVE_NORMAL, world); Show(Round(trace_fraction * 100));"
         "Show(Round(trace_end.x)); ShowVector(trace_normal); Show(trace_in_open); Show(PointContents([110, 0, 50]));",
         "50 100 -1 0 0 1 -2 "},
        {"entity e = Box([50, 0, 50]); TraceLine([0, 0, 50], [90, 0, 50], MOVE_NORMAL, Player()); Show(trace_entity == "
         "e);"
         "TraceLine([0, 0, 50], [90, 0, 50], MOVE_NOMONSTERS, Player()); Show(trace_fraction);",
         "1 1 "},
        {"self = Box([0, 0, 50]); Show(Visible(Box([200, 0, 50]))); Show(VisibleFrom(Box([200, 200, 50]), self));",
         "0 1 "},
        {"self = Box([0, 0, 300]); Show(SettleToFloor()); SetOrigin(self, [0, 0, 200]); Show(SettleToFloor());"
         "Show(Round(self.origin.z)); Show(self.flags); Show(OnSolidGround(self));",
         "0 1 24 512 1 "},
        {"self = Box([0, 0, 24.1]); Show(StepMove(90, 10)); SettleToFloor(); Show(StepMove(90, 10)); "
         "Show(Round(self.origin.y));"
         "Show(StepMove(0, 100));",
         "0 1 10 0 "},
        // A half turn by the step's own value of two pi lands 5e-7 radians past it, so 16 units leave 8e-6 aside.
        {"self = Box([0, 0, 25]); SettleToFloor(); Show(StepMove(180, 16)); Show(Round(self.origin.x));"
         "Show(Round(self.origin.y * 1000000));",
         "1 -16 -8 "},
        {"self = Box([0, 0, 25]); SettleToFloor(); self.goal_entity = Box([-300, 0, 25]); self.ideal_yaw = 180;"
         "self.angles.y = 180; StepTowardGoal(8); Show(Round(Length([self.origin.x, self.origin.y, 0])));",
         "8 "},
        {"self = Spawn(); self.angles.y = 350; self.ideal_yaw = 10; self.yaw_speed = 15;"
         "TurnToIdealYaw(); Show(Round(self.angles.y)); TurnToIdealYaw(); Show(Round(self.angles.y));",
         "5 10 "},
        {"self = Box([0, 0, 50]); Show(!VisibleClient());", "1 "},
        {"self = Box([0, 0, 50]); entity p = NextEntity(Player()); p.health = 1; p.origin = [0, 99, 50]; "
         "Show(VisibleClient() == p);",
         "1 "},
    });
}

TEST_F(Builtins, AimBendsTowardsATargetWithinTheCone)
{
    // The target is 400 back and 300 up, so the straight line to it is (-0.8, 0, 0.6), and its
    // cosine with the forward direction is about 0.8. The default sv_aim asks for more than that,
    // so the aim stays level; 0.7 lets it bend. With teamplay 1 a target of the shooter's own team
    // is passed over.
    const std::string aim = R"(entity shooter = Box([0, 0, 50]), target = Box([-400, 0, 350]);
        shooter.team = 1; target.team = 1; forward_vec = [-1, 0, 0];
        vector aim = AutoAim(shooter, 0) * 10; ShowVector([Round(aim.x), aim.y, Round(aim.z)]);)";
    ExpectOutcomes({{aim, "-10 0 0 "},
                    {R"(CvarSet("sv_aim", "0.7");)" + aim, "-8 0 6 "},
                    {R"(CvarSet("teamplay", "1");)" + aim, "-10 0 0 "}});
}

// On purpose, the three entities reach the damage function as entity values, which it can compare and use.
TEST_F(Builtins, RadiusDamageFallsOffAndStopsAtWalls)
{
    // The points are noted only if both entities compare equal to the ones passed in, so a wrong
    // argument would show as 0 for every victim.
    declarations += R"(entity bomb, thrower;
        void Hurt(entity victim, entity inflictor, entity attacker, float points) {
            if (inflictor == bomb && attacker == thrower) victim.damage_take = points;
        })";
    // Damage falls by half a point for each unit from the bomb to the middle of the box. At 40
    // units that leaves 100 - 20 = 80, of which the thrower and the shambler get half. The box
    // hidden is behind the wall at 100. The box far, 150 away, would still get 25 by that rule,
    // but it is out of reach.
    const std::string outcome = Outcome(R"(
        bomb = Spawn(); bomb.origin = [60, 0, 104]; thrower = Box([60, 40, 100]);
        entity near = Box([20, 0, 100]), tough = Box([60, -40, 100]), hidden = Box([150, 0, 100]), far = Box([-90, 0, 100]);
        tough.classname = "monster_shambler";
        RadiusDamage(bomb, thrower, 100, world, Hurt);
        Show(near.damage_take); Show(thrower.damage_take); Show(tough.damage_take); Show(hidden.damage_take); Show(far.damage_take);)");
    EXPECT_TRUE(outcome.ends_with("\n80 40 40 0 0 ")) << outcome;
}

// Deliberately, the coloured explosion and the beam kinds write all that a client reads (the colour count from
// parm2, the world as the entity); shorter, they made every client misread what follows.
TEST_F(Builtins, EffectsAndPicturesAreWrittenAsClientsReadThem)
{
    // Coordinates are 16-bit eighths with the low byte first: 8 is 64, 0 and -16 is -128, so 128,
    // 255. On an axis that the anchor centres, a picture's place is counted from 8000, so -32 is
    // 7968 and 16 is 8016; with the left anchor x stays 5. For kind 30 TempEntity writes only the
    // place, and game logic can add more bytes itself. StaticEffect writes the kind 99 as 1.
    ExpectAppended(
        []() -> sizebuf& { return sv.datagram; },
        {
            {"EffectSpike([8, -16, 0.5]);", {23, 0, 64, 0, 128, 255, 4, 0}},
            {"EffectColoredExplosion([1, 0, 0], 100, 8);", {23, 12, 8, 0, 0, 0, 0, 0, 100, 8}},
            {"EffectBolt2(Player(), [1, 0, 0], [2, 0, 0]);", {23, 6, 1, 0, 8, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0}},
            {R"(TempEntity(TE_MODELBEAM, [1, 0, 0], [2, 0, 0], 3, "m");)",
             {23, 48, 0, 0, 8, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 3, 'm', 0}},
            {"TempEntity(TE_SNOW, [1, 0, 0], [2, 0, 0], 300);", {23, 14, 8, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 44, 1}},
            {"TempEntity(30, [1, 0, 0]); WriteByte(TO_ALL, 9);", {23, 30, 8, 0, 0, 0, 0, 0, 9}},
            {"StaticEffect([1, 0, 0], [2, 0, 0], 99, 1, 2, 3, 4, 5);",
             {23, 49, 1, 8, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5}},
            {"ParticleBurst([1, 0, 0], [1, 0, 0], 73, 20);", {18, 8, 0, 0, 0, 0, 0, 16, 0, 0, 20, 73}},
            {R"(ShowPicture("t", "p", -32, 16, ANCHOR_CENTER);)",
             {41, 4, 't', 0, 'p', 0, 7968 % 256, 7968 / 256, 8016 % 256, 8016 / 256}},
            {R"(MovePicture("t", 5, 0, ANCHOR_LEFT); HidePicture("t");)",
             {43, 't', 0, 7, 5, 0, 8000 % 256, 8000 / 256, 36, 't', 0}},
            {R"(WriteChar(0, -1); WriteShort(0, 258); WriteLong(0, 65536); WriteCoord(0, 1); WriteAngle(0, 90);
            WriteString(0, "s"); WriteEntity(0, Player());)",
             {255, 2, 1, 0, 0, 1, 0, 8, 0, 64, 's', 0, 1, 0}},
        });
}

TEST_F(Builtins, OrdersForOneClientGoToItsReliableMessage)
{
    // The text is sent as it stands, so %s reaches the client unchanged. PrintTo for the world,
    // which is no client, writes nothing and is no error, unlike ClientCommand for an entity that
    // is not a client.
    ExpectAppended([]() -> sizebuf& { return sv_persistent.slots[0].message; },
                   {
                       {R"(PrintTo(Player(), "a", "%s"); CenterPrint(Player(), "c"); PrintTo(world, "x");)",
                        {8, 'a', '%', 's', 0, 26, 'c', 0}},
                       {R"(ClientCommand(Player(), "a"); ClientExecute(Player(), "b");)", {9, 'a', 0, 39, 'b', 0}},
                       {"message_entity = Player(); WriteByte(TO_ONE, 30);", {30}},
                       {R"(ShowPictureTo("t", "p", 1, 2, 3, Player()); MovePictureTo("t", 4, 5, 0, Player());
            ChangePictureTo("t", "q", Player()); HidePictureTo("t", Player());)",
                        {41, 3, 't', 0, 'p', 0, 1, 0, 2, 0, 43, 't', 0, 0, 4, 0, 5, 0, 44, 't', 0, 'q', 0, 36, 't', 0}},
                   });
    ExpectAppended([]() -> sizebuf& { return sv.reliable_datagram; }, {{"SetColors(Player(), 0x2b);", {17, 0, 43}}});
}

TEST_F(Builtins, SoundsAndStaticEntities)
{
    declarations +=
        R"(void worldspawn() { PrecacheModel("progs/player.mdl"); PrecacheSound("a.wav"); PrecacheSound("b.wav"); })";
    // Volume and channel are fitted into their bits: 1.5 * 255 is 382, whose low byte is 126, and
    // channel 12 leaves 4 in the three bits below entity 1, which counts 8.
    ExpectAppended([]() -> sizebuf& { return sv.datagram; },
                   {{R"(Sound(Player(), 12, "b.wav", 1.5, 1);)", {6, 1, 126, 8 + 4, 0, 2, 0, 0, 0, 0, 0, 0}}});
    // The volume 0.5 * 255 is cut to 127, and the attenuation 3 * 64 is 192. No level here
    // precaches c.wav, so its sound leaves no bytes.
    ExpectAppended(
        []() -> sizebuf& { return sv.signon; },
        {
            {R"(StaticSound([1, 0, 0], "b.wav", 0.5, 3); StaticSound([0, 0, 0], "c.wav", 1, 1);)",
             {29, 8, 0, 0, 0, 0, 0, 2, 127, 192}},
            {R"(entity e = Spawn(); e.model = "progs/player.mdl"; e.frame = 3; e.skin = 4; e.origin.x = 1; e.angles.y = 90; MakeStatic(e);)",
             {20, 2, 3, 0, 4, 8, 0, 0, 0, 0, 64, 0, 0, 0}},
        });
}

// On purpose, a full datagram loses the effects whole, never half a message; it used to end the server.
TEST_F(Builtins, AFullDatagramDropsEffectsWholeAndIsNotFatal)
{
    // HidePicture would need only three bytes, 36, t and 0, and is left out like the longer ones,
    // so the size stays at 7990.
    EXPECT_EQ(Outcome(R"(for (float n = 0; n < 7990; n++) WriteByte(TO_ALL, 1);
                         TempEntity(TE_SPIKE, [0, 0, 0]); TempEntity(30, [0, 0, 0]); StaticEffect([0, 0, 0], [0, 0, 0], 0, 0, 0, 0, 0, 0); HidePicture("t");)"),
              "");
    EXPECT_EQ(sv.datagram.cursize, 7990);
    EXPECT_EQ(Outcome("for (float n = 0; n < 5000; n++) EffectExplosion([0, 0, 0]);"), "");
    EXPECT_EQ(RunFrames(2), "");
    EXPECT_TRUE(sv.active);
}

// Deliberately, a string is cut at 2046 characters, so that clients can read what was written.
TEST_F(Builtins, ATextTooLongForAnyMessageIsCutToWhatClientsRead)
{
    folder.Write("long.txt", std::string(70000, 'x'));
    Outcome(R"(LoadFileBuffer("long.txt"); WriteString(TO_ALL, SearchFileBuffer("x"));)");
    EXPECT_EQ(AsText(sv.datagram.Contents()), std::string(2046, 'x') + '\0');
}

TEST_F(Builtins, MisuseEndsTheGameWithTheReason)
{
    // Slot 404 is one of the empty ones, so Free runs the entry that all of them share.
    declarations +=
        "builtin 404 void Free(); builtin 103 void Blast(entity a, entity b, float c, entity d, float number);";
    // The remainder of -9 by 8 keeps its sign, which gives channel -1, and -0.5 * 255 is cut to
    // -127. Attenuation 4 is still accepted elsewhere, so 4.01 is just over the limit. The loops
    // without end go on until the buffer or the zone is full, and have to be stopped by that
    // error. RegisterCommand is refused because the engine counts as started here.
    ExpectErrors({
        {"Free();", "unimplemented builtin"},
        {R"(Error("a", "b", "c");)", "======SERVER ERROR in Test:\nabc\n"},
        {R"(self = Spawn(); self.frags = 3; ObjectError("why");)",
         "======OBJECT ERROR in Test:\nwhy\n\nEDICT 9:\nfrags "},
        {"Remove(world);", "Tries to remove world!\n"},
        {"SetSize(Spawn(), [0, 1, 0], [0, 0, 0]);", "backwards mins/maxs"},
        {R"(SetModel(Spawn(), "other.mdl");)", "no precache: other.mdl"},
        {R"(PrecacheModel("progs/player.mdl");)", "Precache can only be done in spawn functions"},
        {R"(LightStyle(255, "m");)", "bad light style"},
        {R"(RegisterCommand("late");)", "only while the engine starts"},
        {"LoadSpawnParms(world);", "Entity is not a client"},
        {"WriteByte(TO_ONE, 0);", "WriteDest: not a client"},
        {"WriteByte(4, 0);", "WriteDest: bad destination"},
        // These are deliberately program errors, ending only the game: a full sign-on buffer or zone, a bad attenuation
        // and a late command registration used to end the whole program.
        {"while (true) WriteLong(TO_SIGNON, 0);", "the sign-on buffer is full"},
        {"while (true) MakeStatic(Spawn());", "the sign-on buffer is full"},
        {R"(HidePictureTo("t", world);)", "WriteDest: not a client"},
        {R"(ClientCommand(Spawn(), "x");)", "Parm 0 not a client"},
        {R"(Sound(world, 0, "a.wav", 1, 4.01);)", "SV_StartSound: attenuation = 4.01"},
        // The sender's own checks would end the program.
        {R"(Sound(world, -9, "a.wav", 1, 1);)", "SV_StartSound: channel = -1, volume = 255"},
        {R"(Sound(world, 0, "a.wav", -0.5, 1);)", "SV_StartSound: channel = 0, volume = -127"},
        {R"(entity e = Spawn(); e.model = "other.mdl"; MakeStatic(e);)", "no precache: other.mdl"},
        {R"(while (true) KeepString("forever");)", "the zone is full"},
    });
}

}  // namespace
