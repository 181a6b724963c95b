// Loading game-logic files, refusing damaged ones, and calls between progsets.
#include "server/vm/progset.h"

#include <random>

#include "core/host_state.h"
#include "core/hunk.h"
#include "core/text.h"
#include "server/server.h"
#include "server/vm/calls.h"
#include "server/vm/upcalls.h"
#include "tests/server/vm/machine_test.h"
#include "tests/support/failing_allocation.h"

namespace {

class Progsets : public machine_test {
protected:
    int Load(byte_span file)
    {
        folder.Write("extra.dat", file);
        TakeOutput();
        return PR_LoadProgset("extra.dat", extra);
    }

    ~Progsets() override { PR_ClearProgset(extra); }

    progset_t extra;
};

TEST_F(Progsets, VersionAndLayoutDecideWhetherAFileLoads)
{
    Start("");
    progs_image image = Compile("");
    EXPECT_GT(Load(image.FileBytes()), 0);
    EXPECT_EQ(TakeOutput(), " *Loaded extra.dat occupy " + std::to_string(image.FileBytes().size() / 1024) + "K.\n");
    // The loader adds one function of its own behind those of the file. Its first statement is
    // -120, so it stands for built-in 120.
    EXPECT_EQ(extra.functions.size(), image.functions.size() + 1);
    EXPECT_EQ(extra.functions.back().first_statement, -120);
    // The added function bears the same name as the file's last one, and a search by name has to
    // find the file's own.
    EXPECT_EQ(ED_FunctionNamed(extra.NameOf(extra.functions.back())), &extra.functions.back() - 1);

    image.crc = PROGS_CRC_ENHANCED;
    EXPECT_GT(Load(image.FileBytes()), 0);
    EXPECT_EQ(TakeOutput(), "Enhanced Vantorel Mod found. CRC is 65093.\n");
}

// On purpose, a file of another version or layout ends only the game and is named; each used to end the program.
// Without a player's side, the game's end stops the server, saying that a Host_Error did.
TEST_F(Progsets, AFileOfAnotherVersionOrLayoutEndsOnlyTheGameAndIsLeftOut)
{
    Start("");
    const std::pair<void (*)(progs_image&), const char*> refusals[] = {
        {[](progs_image& image) { image.version = 7; }, "extra.dat has wrong version number (7 should be 6)"},
        {[](progs_image& image) { image.crc = 12345; }, "extra.dat: Unknowm mod."},
        {[](progs_image& image) { image.field_defs[1].type |= DEF_SAVEGLOBAL; },
         "extra.dat: PR_LoadProgset: pr_fielddefs[i].type & DEF_SAVEGLOBAL"},
    };
    for (const auto& [change, message] : refusals) {
        // A fresh image for each row keeps one change from hiding behind another.
        progs_image image = Compile("");
        change(image);
        EXPECT_EQ(ErrorOf([&] { Load(image.FileBytes()); }), "Host_Error: " + std::string(message) + "\n");
        EXPECT_FALSE(extra.IsLoaded()) << message;
    }

    folder.Remove("progs.dat");
    EXPECT_EQ(ErrorOf(PR_LoadGameLogic), "Host_Error: PR_LoadProgset: couldn't load progs.dat\n");
    EXPECT_TRUE(Contains(TakeOutput(), "Can't load progs.dat gamelogic\n"));
}

// Each level loads its game programs onto its own memory: one larger than what is free there ends only the game and is
// named, and the next map loads.
TEST_F(Progsets, AGameProgramLargerThanTheLevelsFreeMemoryEndsOnlyTheGame)
{
    constexpr int SPARE = 64 * 1024;
    Start("");
    // What the running hall occupies above the host's own part of the hunk is the measure of the
    // memory a level needs.
    const int level_size = Hunk_LowMark() - host_state.hunk_level;
    LeaveLevelsOnly(level_size + SPARE);
    const progs_image image = Compile("");
    for (const char* name : {"clogic.dat", "svhud.dat", "progs.dat"}) {
        // The room left is the level's size plus 64K, and the file is the level's size plus 128K,
        // so it cannot fit even before the map has taken its share.
        folder.WriteSparse(name, level_size + 2 * SPARE);
        EXPECT_EQ(ErrorOf([&] { Run("map hall"); }),
                  COM_Format("Host_Error: COM_LoadFile: not enough space for %s\n", name));
        EXPECT_FALSE(sv.active);

        // A proper program replaces the oversized one, both to show that the next map loads and to
        // let the loop reach the following name.
        folder.Write(name, image.FileBytes());
        Run("map hall");
        EXPECT_TRUE(sv.active) << name;
    }
}

// On purpose, a file whose tables the memory that is free cannot hold is named and left unloaded, with the level's
// memory back at its mark, wherever the memory runs out; it used to end the program, or to stay half-read and count
// as loaded.
TEST_F(Progsets, AFileThatRunsOutOfMemoryEndsOnlyTheGameAndIsLeftOut)
{
    Start("");
    folder.Write("extra.dat", Compile("").FileBytes());
    const int mark = Hunk_LowMark();
    // One undisturbed load counts the allocations. The loop then lets 0, 1, 2 and so on of them
    // succeed before one is refused, so the failure visits each point of the load in turn.
    const std::int64_t allocations = CountAllocations([&] { PR_LoadProgset("extra.dat", extra); });
    ASSERT_TRUE(extra.IsLoaded());
    int refused = 0;
    for (std::int64_t allowed = 0; allowed < allocations; allowed++) {
        // Every round must begin as the counted load did, without the progset and with the hunk at
        // its mark, or the allocation numbers would no longer fit.
        PR_ClearProgset(extra);
        Hunk_FreeToLowMark(mark);
        std::string error;
        int entity_size = 0;
        try {
            // The failure lasts to the end of this block, so the checks below can allocate again.
            const failing_allocation failure(allowed);
            error = ErrorOf([&] { entity_size = PR_LoadProgset("extra.dat", extra); });
        } catch (const std::bad_alloc&) {
            error = "while the file was looked for";
        }
        // Sorting makes do without its buffer.
        if (entity_size > 0) {
            EXPECT_TRUE(extra.IsLoaded() && pr_current == &extra) << allowed;
            continue;
        }
        refused += error == "Host_Error: extra.dat is too large for the memory that is free\n";
        EXPECT_FALSE(extra.IsLoaded()) << allowed << ": " << error;
        EXPECT_EQ(Hunk_LowMark(), mark) << allowed;
        EXPECT_NE(pr_current, &extra) << allowed;
    }
    // Without this the test could pass although no round got as far as the loader's own refusal.
    EXPECT_GT(refused, 0);
}

// On purpose, a damaged file is named and left unloaded, and the machine stays as it was.
TEST_F(Progsets, DamagedFilesAreRefusedWithTheReason)
{
    Start("");
    // Each row damages one thing in a sound image and gives part of the reason expected. Some
    // values also strain the loader's arithmetic: 0x7fffffff locals leave no room for adding a
    // start, and 1 << 30 words of four bytes make 2^32 bytes.
    const std::pair<void (*)(progs_image&), const char*> damages[] = {
        {[](progs_image& image) {
             // The operand -1 lies just below the first global.
             image.statements[1] = {OP_ADD_F, 0, -1, 0};
         },
         "statement 1 uses global -1"},
        {[](progs_image& image) {
             // Here it is the result that lies out of range, so targets of a write are covered as
             // well as operands.
             image.statements[1] = {OP_NOT_F, 0, 0, 30000};
         },
         "uses global 30000"},
        {[](progs_image& image) {
             // Jumps are relative: from statement 1, an offset of -2 leads to statement -1.
             image.statements[1] = {OP_GOTO, -2};
         },
         "jumps out of the code"},
        {[](progs_image& image) {
             // From the last statement, an offset of 1 leads just past the end.
             image.statements.back() = {OP_IF, 0, 1};
         },
         "jumps out of the code"},
        {[](progs_image& image) { image.functions.back().first_statement = 99999; }, "starts outside the code"},
        {[](progs_image& image) { image.functions.back().parm_count = 9; }, "bad parameters or locals"},
        {[](progs_image& image) { image.functions.back().parm_start = -1; }, "bad parameters or locals"},
        {[](progs_image& image) { image.functions.back().local_count = 0x7fffffff; }, "bad parameters or locals"},
        {[](progs_image& image) { image.functions.back().name = 999999; }, "lies outside the file"},
        {[](progs_image& image) { image.functions.clear(); }, "no functions"},
        {[](progs_image& image) { image.field_defs[1].offset = 5000; }, "model_index lies at word 5000"},
        {[](progs_image& image) { image.global_defs[1].offset = 5000; }, "self lies at word 5000"},
        {[](progs_image& image) { image.entity_field_count = 1 << 30; }, "words of entity fields"},
    };
    const int mark = Hunk_LowMark();
    for (const auto& [damage, reason] : damages) {
        progs_image image = Compile("");
        damage(image);
        EXPECT_EQ(Load(image.FileBytes()), 0) << reason;
        const std::string output = TakeOutput();
        EXPECT_TRUE(Contains(output, "extra.dat is damaged: "));
        EXPECT_TRUE(Contains(output, reason));
    }

    // Cut files cover an empty one, one with a few bytes and one that breaks off in the middle.
    const std::vector<byte> whole = Compile("").FileBytes();
    for (const std::size_t size : {std::size_t{0}, std::size_t{59}, whole.size() / 2})
        EXPECT_EQ(Load(std::span(whole).first(size)), 0) << size;
    EXPECT_EQ(pr_current, &pr_main_progset);
    EXPECT_EQ(Hunk_LowMark(), mark);
}

// Whatever passes the loader may end the game, but not the process. This one earns its keep under the sanitizers.
TEST_F(Progsets, RandomCodeAndValuesStayInsideTheMachine)
{
    // A fixed seed makes a failing round come back in the next run.
    std::mt19937 random(1);
    const progs_image sound = Compile("vector scratch @ 200; void Test() {}");
    constexpr int SLOTS_THAT_LEAVE[] = {46, 70, 86, 175};  // commands and files
    for (int round = 0; round < 400; ++round) {
        progs_image image = sound;
        // Two passes of 200 rounds cover slots 1 to 183 twice. The last 17 rounds of a pass go to
        // the higher slots: round 183 gives 401 and round 199 gives 417, while the second pass
        // covers 418 to 434.
        const int slot = 1 + round % 200 + (round % 200 < 183 ? 0 : 217 + round / 200 * 17);
        if (std::count(std::begin(SLOTS_THAT_LEAVE), std::end(SLOTS_THAT_LEAVE), slot))
            continue;

        // The size of one entity's block in bytes serves as a reference to the entity after the
        // world. It and 0 are listed twice, so that valid entities turn up more often than the
        // wild values: 1.0, not a number and infinity as float bits, -1 and a random word.
        const int block = ED_FieldBlockWords(image.entity_field_count) * WORD_SIZE;
        const std::int32_t values[] = {0,          0,          1,          block, block,
                                       0x3f800000, 0x7fc00000, 0x7f800000, -1,    static_cast<int>(random())};
        for (int word = FIRST_PARM_WORD; word < RESERVED_WORDS; ++word)
            image.globals.push_back(values[random() % std::size(values)]);
        // The function's number is the present size of the table, because the built-in is appended
        // right behind this line.
        image.globals.push_back(static_cast<int>(image.functions.size()));
        image.functions.push_back({.first_statement = -slot});
        image.functions.push_back(
            {.first_statement = static_cast<int>(image.statements.size()), .name = image.StringOffset("Raw")});

        const auto callee = static_cast<std::int16_t>(image.globals.size() - 1);
        // This picks one of the 24 words in front of the callee, which are the random values
        // appended above.
        const auto any_value = [&] { return static_cast<std::int16_t>(callee - 1 - random() % 24); };
        // All parameters are stored as vectors, which fills their three words whatever type the
        // built-in reads.
        for (int parm = 0; parm < MAX_PARMS; ++parm)
            image.statements.push_back({OP_STORE_V, any_value(), static_cast<std::int16_t>(ParmWord(parm))});
        image.statements.push_back({OP_CALL8, callee});
        for (int count = 0; count < 8; ++count)
            image.statements.push_back(
                {static_cast<std::uint16_t>(random() % OP_IF), any_value(), any_value(), any_value()});

        Start(image);
        const std::string outcome = Call("Raw");
        // A round may end in a Host_Error; if it does not, the game's progset must be the current
        // one.
        EXPECT_TRUE(outcome.find("Host_Error") != outcome.npos || pr_current == &pr_main_progset) << slot << outcome;
    }
}

TEST_F(Progsets, CallsByNameRunInTheirOwnProgsetAndComeBack)
{
    // Both programs have a Where, so the printed word tells which of them ran.
    Start("void Where() { Print(\"main\"); }");
    Load(Compile("void Where() { Print(\"extra\"); } void Echo(string text) { Print(text); }").FileBytes());
    TakeOutput();
    EXPECT_TRUE(PR_RunProgsetFunction("Where", extra));
    EXPECT_FALSE(PR_RunProgsetFunction("Missing", extra));
    EXPECT_EQ(TakeOutput(), "extra");
    EXPECT_EQ(Call("Where"), "main");

    // Parameters go into the globals of the current progset, so the switch has to come before the
    // string is set.
    PR_SwitchProgset(extra);
    PR_SetParmString(0, std::string(300, 'x'));
    PR_RunProgsetFunction("Echo", extra);
    // The text of 300 characters arrives cut to 199.
    EXPECT_EQ(TakeOutput(), std::string(199, 'x'));

    const progs_function_t* show = PR_FindProgsetFunction("Show", extra);
    // The lookup remembers the function found last, here Echo from the call above, and searches
    // anew when the name differs.
    EXPECT_TRUE(Contains(TakeOutput(), "Search for Show function, cache is Echo.\n"));
    EXPECT_TRUE(PR_RunProgsetFunctionArg(show, extra, 7));
    EXPECT_EQ(TakeOutput(), "7 ");
    // The test itself had switched to the extra progset, yet the calls leave the game's current.
    EXPECT_EQ(pr_current, &pr_main_progset);

    // A progset that was not loaded runs nothing, and switching to it returns 0 and changes
    // nothing.
    progset_t empty;
    EXPECT_FALSE(PR_RunProgsetFunction("Where", empty));
    EXPECT_EQ(PR_SwitchProgset(empty), 0);
    EXPECT_EQ(pr_current, &pr_main_progset);
}

TEST_F(Progsets, MapProgsetSpawnsWhatTheGameLacksAndSharesItsTexts)
{
    folder.Write("clogic.dat", Compile(R"(void statue() { Print(self.message); self.net_name = "named by clogic"; }
                                          void known() { Print("not this one"); })")
                                   .FileBytes());
    // Just the map's logic knows a statue, while both programs define known, so the output shows
    // that the game's function comes first.
    map.Entity("statue", {0, 0, 9}, {{"message", "from the map"}}).Entity("known", {0, 0, 9});
    const std::string output = Start("void known() {}");
    EXPECT_TRUE(Contains(output, "from the map"));
    EXPECT_FALSE(Contains(output, "not this one"));
    // Deliberately, strings that the map's logic writes into entities are converted into the game's texts.
    EXPECT_STREQ(PR_String(Find("statue")->fields.net_name), "named by clogic");
}

}  // namespace
