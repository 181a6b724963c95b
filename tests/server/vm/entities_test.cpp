// The entity table, and entities as text.
#include "core/file_writer.h"
#include "server/entity_kinds.h"
#include "server/server.h"
#include "server/vm/entity_text.h"
#include "server/vm/progset.h"
#include "tests/server/vm/machine_test.h"

namespace {

using Entities = machine_test;

// The engine reads entity fields and globals through C++ structs while programs address them by
// offset, so both layouts must agree to the byte.
TEST_F(Entities, TheSampleDeclarationsMatchTheEnginesLayout)
{
    Start("");
// One name serves both as the text to look up and as the struct member, so the two sides can't
// drift apart.
#define EXPECT_FIELD(name) EXPECT_EQ(ED_FieldOffset(#name), offsetof(entity_fields, name))
    EXPECT_FIELD(chain);
    EXPECT_FIELD(team);
    EXPECT_FIELD(noise);
    EXPECT_FIELD(pull_factor);
#undef EXPECT_FIELD

    // The format's own numbers.
    for (const auto& [name, word] : {std::pair{"origin", 10},
                                     {"classname", 28},
                                     {"think", 44},
                                     {"chain", 60},
                                     {"team", 78},
                                     {"follow_entity", 87},
                                     {"owner", 95},
                                     {"noise", 101}})
        EXPECT_EQ(ED_FieldOffset(name), word * WORD_SIZE) << name;
    // A definition's offset counts words while offsetof counts bytes, hence the factor WORD_SIZE
    // in the next check.
    EXPECT_EQ(ED_GlobalDefNamed("message_entity")->offset, 81);
    EXPECT_EQ(offsetof(progs_globals_t, message_entity), 81u * WORD_SIZE);
    EXPECT_EQ(ED_GlobalDefNamed("ChangeSpawnParms")->offset, 91);
}

// Moves sv.time by hand around a release to see when ED_Alloc hands the same number out again.
TEST_F(Entities, AFreedNumberRestsExceptEarlyInALevel)
{
    Start("");
    edict_t* first = ED_Alloc();
    // Number 0 is the world and the next max_clients numbers are kept for players, so the first
    // free one follows them.
    EXPECT_EQ(first->number, sv_persistent.max_clients + 1);
    first->fields.health = 5;
    // At 1.5 seconds the number comes back at once, and with cleared fields: the health of 5 must
    // not leak into the new entity.
    sv.time = 1.5;
    ED_Release(first);
    EXPECT_EQ(ED_Alloc(), first);
    EXPECT_EQ(first->fields.health, 0);

    // Later in the level a release at 10 still blocks the number at 10.4, so another one is given,
    // but no longer at 10.6.
    sv.time = 10;
    ED_Release(first);
    sv.time = 10.4;
    EXPECT_NE(ED_Alloc(), first);
    sv.time = 10.6;
    EXPECT_EQ(ED_Alloc(), first);
}

// Fills the table, makes a few entities expendable in different ways, and reads the order of
// sacrifice from the numbers that ED_Alloc returns.
TEST_F(Entities, AFullTableGivesUpTheLeastNeededFirst)
{
    Start("");
    // A late time keeps the leniency of a level's first seconds out of this test.
    sv.time = 50;
    while (sv_entities.num_edicts < MAX_EDICTS)
        ED_Alloc();
    // Number 100 only tosses and is never taken. Numbers 101 and 102 both fly as missiles, but the
    // effects value 8 on 101 spares it.
    EDICT_NUM(100)->fields.move_type = MOVETYPE_TOSS;
    EDICT_NUM(101)->fields.move_type = EDICT_NUM(102)->fields.move_type = MOVETYPE_FLYMISSILE;
    EDICT_NUM(101)->fields.effects = 8;
    EDICT_NUM(103)->fields.effects = 16;
    ED_Release(EDICT_NUM(105));
    // The clock moves on between the two releases, so 105 was freed earlier than the present
    // moment and 104 exactly at it.
    sv.time = 50.1;
    ED_Release(EDICT_NUM(104));

    // The number that is already free goes first, then the entity with effects 16, then the
    // missile without effects. Number 104 is not handed out even when nothing else is left, so the
    // fourth call fails.
    for (const int expected : {105, 103, 102})
        EXPECT_EQ(ED_Alloc()->number, expected);
    EXPECT_TRUE(Contains(ErrorOf(ED_Alloc), "ED_Alloc: no free edicts"));
}

// Feeds one map entity with awkward keys to the parser and checks the result through the text of
// ED_Dump.
TEST_F(Entities, MapKeysAreTranslatedAndStrayOnesPassedOver)
{
    // The key "light" is stored in light_lev, a field that the program has to declare itself.
    Start("field float light_lev;");
    edict_t* entity = ED_Alloc();
    // The text begins after the opening brace, and the returned pointer stands just behind the
    // closing one. Of two classnames the first is kept, "angle" becomes the middle number of
    // angles, the space after "health" is dropped and a missing third number of a vector is 0. In
    // a value, \n becomes a line break, while \t leaves only a backslash.
    const char* rest = ED_ParseEdictNew(R"("_color" "1 0 0" "classname" "lamp" "classname" "other" "angle" "90" // note
        "light" "300" "health " "7" "unknown" "1" "velocity" "1 2" "message" "a\nb\tc" "think" "_SelfCall_"
        "noise" "_SelfCall_" } after)",
                                        entity);
    EXPECT_STREQ(rest, " after");
    EXPECT_EQ(TakeOutput(), "Double classname!\n");
    ED_Dump(entity);
    // Fields come out in the order of the layout, not of the keys, and those still zero are left
    // out.
    EXPECT_EQ(TakeOutput(), "\nEDICT " + std::to_string(entity->number) +
                                ":\n"
                                "velocity       '  1.0   2.0   0.0'\n"
                                "angles         '  0.0  90.0   0.0'\n"
                                "classname      lamp\n"
                                "think          _SelfCall_\n"
                                "health           7.0\n"
                                "message        a\nb\\c\n"
                                "noise          _SelfCall_\n"
                                "light_lev      300.0\n");

    // Text without a single key frees the entity, although it was in use before.
    ED_ParseEdictNew("}", entity);
    EXPECT_TRUE(entity->is_free);
}

// Leading blanks of any of these lengths, digits beyond the range of a float and trailing letters
// must neither cut the number short nor stop the parser. The value of 2 followed by 100,000 zeros
// overflows to infinity and keeps its sign.
TEST_F(Entities, ANumberIsReadFromTheStartOfALongValue)
{
    Start("");
    for (const auto& [value, health] : {std::pair{std::string(300, ' ') + "4.5", 4.5f},
                                        {"\t-2" + std::string(100000, '0'), -std::numeric_limits<float>::infinity()},
                                        {"7" + std::string(100000, 'x'), 7.0f}}) {
        edict_t* entity = ED_Alloc();
        ED_ParseEdictNew(("\"health\" \"" + value + "\" }").c_str(), entity);
        EXPECT_EQ(entity->fields.health, health) << value.substr(0, 20);
    }
}

// Covers text that ends between pairs or within a value, a key without a value, an unknown
// function name and an entity number out of range.
TEST_F(Entities, BrokenTextIsReported)
{
    for (const auto& [text, message] : {std::pair{R"("health" "1")", "EOF without closing brace"},
                                        {R"("health" "1)", "EOF without closing brace"},
                                        {R"("health" })", "closing brace without data"},
                                        {R"("think" "Missing" })", "ED_ParseEdict: parse error"},
                                        {R"("enemy" "2048" })", "ED_ParseEdict: parse error"}}) {
        // Each round starts a new machine, so an entity left half filled by one error can't affect
        // the next.
        Start("");
        EXPECT_TRUE(Contains(ErrorOf([text = text] { ED_ParseEdictNew(text, ED_Alloc()); }), message)) << text;
    }
}

// Deliberately unlike the old writer: field-typed values, names like stage_2 and texts with quotes are saved so
// that they load back; they used to be lost or to break the file.
TEST_F(Entities, WhatIsSavedLoadsBack)
{
    // The motto holds braces, quotes, backslashes and line breaks, all of which mean something in
    // the saved text and so need escaping. Fill also sets a function, a field and an entity, which
    // are saved in readable form.
    Start(R"(field field which; field float stage_2, lone_x; string motto; vector spot; entity chosen;
             void Fill() {
                 chosen = Spawn(); motto = "} \"quoted\" back\\slash\\n\nnext {"; spot = [1, 2.5, -3];
                 chosen.message = motto; chosen.enemy = chosen; chosen.think = Fill; chosen.which = .frags;
                 chosen.stage_2 = 2; chosen.lone_x = 3; chosen.velocity = [0, 0, 0.5];
             }
             void Wipe() { motto = ""; spot = [0, 0, 0]; chosen = world; }
             void Report() { Print(motto); ShowVector(spot); Show(chosen.stage_2); })");
    Call("Fill");
    // Fill spawned its entity last, so it stands at the end of the table.
    edict_t* entity = &sv_entities.All().back();
    entity->fields.touch = function_t::self_call;
    entity->fields.noise = PR_NewString(std::string(3000, 'n'));
    // The dump and the report are taken before saving and serve as the reference for the loaded
    // state.
    ED_Dump(entity);
    const std::string dump = TakeOutput();
    const std::string report = Call("Report");

    replacement_file file(folder.Path("saved"));
    ED_SaveGlobals(file);
    ED_Write(file, entity);
    // The file is read back under its final name, so it has to be committed first.
    ASSERT_TRUE(file.Commit());
    const std::string saved = folder.Read("saved");
    EXPECT_TRUE(
        Contains(saved, "\"velocity\" \"0.000000 0.000000 0.500000\"\n\"touch\" \"_SelfCall_\"\n\"think\" \"Fill\"\n"));

    // Clearing the globals first proves that what Report prints later came from the saved text.
    Call("Wipe");
    // Both parsers expect to start behind an opening brace. The 1 skips the first brace; the 2
    // skips the line break and the brace between the two blocks.
    const char* rest = ED_ParseGlobals(saved.c_str() + 1);
    EXPECT_STREQ(ED_ParseEdictNew(rest + 2, entity), "\n");
    ED_Dump(entity);
    EXPECT_EQ(TakeOutput(), dump);
    EXPECT_TRUE(Contains(dump, "which          .frags\nstage_2          2.0\nlone_x           3.0\n"));
    EXPECT_EQ(std::strlen(PR_String(entity->fields.noise)), 3000u);
    EXPECT_EQ(Call("Report"), report);
}

// The table holds the world, 8 player slots, a and b, which makes 11 entities. Removing b leaves
// 10 active but does not shrink the table.
TEST_F(Entities, ConsoleCommandsCountAndShowThem)
{
    Outcome("entity a = Spawn(), b = Spawn(); a.solid = SOLID_BBOX; a.move_type = MOVETYPE_STEP; Remove(b);");
    ASSERT_EQ(sv_persistent.max_clients, 8);
    EXPECT_EQ(Run("edictcount"), "num_edicts: 11\nactive    : 10\nview      :  1\ntouch     :  2\nstep      :  1\n");
    // Number 10 is the removed b. Number 11 is the first one past the end, so it is refused just
    // like a negative one.
    EXPECT_EQ(Run("edict 10; edict 11; edict -1"), "FREE\nBad edict number\nBad edict number\n");
    EXPECT_TRUE(Run("edicts").starts_with("11 entities\n\nEDICT 0:\n"));
}

}  // namespace
