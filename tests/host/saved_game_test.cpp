// Saving a game and loading it back.

#include "client/state.h"
#include "core/host_state.h"
#include "core/text.h"
#include "tests/support/level_test.h"

namespace {

constexpr const char* RULES = R"(
    void RestoreGame() { Print("restored\n"); })";

class SavedGame : public level_test {
protected:
    void StartAlone()
    {
        map.Entity("thing", {200, 0, 50}, {{"solid", "2"}});
        StartLevel(RULES, 1);
    }

    static bool IsBlocked(const vec3& point) { return SV_Move(point, {}, {}, point, MOVE_NORMAL, nullptr).startsolid; }
};

TEST_F(SavedGame, APlayerGoesOnWhereItLeftOff)
{
    map.world_keys = {{"message", "Test Level"}};
    WriteTestLevel(folder, "hall", map, RULES);
    StartClient();
    Run("skill 2");
    EnterMap("hall");
    Place(EDICT_NUM(1), {300, -200, STANDING_HEIGHT});
    EDICT_NUM(1)->fields.health = 37;
    cl.stats[STAT_MONSTERS] = 5;
    cl.stats[STAT_TOTALMONSTERS] = 12;
    const double time = sv.time;
    EXPECT_TRUE(Run("skill 0; save one").ends_with("done.\n"));
    EXPECT_TRUE(folder.Read("one.sav").starts_with("5\nTest_Level____________kills:__5/_12____\n100.000000\n"));

    EnterMap("hall");
    EXPECT_TRUE(Contains(Run("load one"), "restored\n"));
    EXPECT_NEAR(sv.time, time, 1e-5);
    RunFrames(10);
    EXPECT_EQ(cls.signon, SIGNON_COMPLETE);
    EXPECT_FALSE(sv.paused);
    EXPECT_EQ(skill.value, 2);
    EXPECT_EQ(cl.stats[STAT_HEALTH], 37);
    EXPECT_TRUE(Near(CL_ViewEntity().origin, {300, -200, 24}, 0.2f));
}

// Deliberately unlike the old writer: braces, quotes and backslashes in strings, empty light styles and long
// level names are written so that they load back; they used to break the saved file.
TEST_F(SavedGame, AwkwardTextsLoadBack)
{
    StartAlone();
    const std::string awkward = "} a \"quoted\" back\\slash \\n {\nsecond line";
    Find("thing")->fields.message = PR_NewString(awkward);
    sv.light_styles[0] = "";
    sv.light_styles[1] = "a b";
    sv.light_styles[254] = "z";
    COM_StrCopy(cl.levelname, "A level name\nthat is far too long to fit");

    Run("save one.game; load one.game");
    ASSERT_TRUE(sv.active);
    EXPECT_EQ(PR_String(Find("thing")->fields.message), awkward);
    EXPECT_STREQ(sv.light_styles[0], "m");
    EXPECT_STREQ(sv.light_styles[1], "a b");
    EXPECT_STREQ(sv.light_styles[254], "z");
}

// On purpose, entities beyond the saved count leave the collision world too; they used to stay solid, unseen.
TEST_F(SavedGame, TheCollisionWorldHoldsWhatWasSavedAndNothingElse)
{
    StartAlone();
    ASSERT_TRUE(IsBlocked({200, 0, 50}));
    Run("save whole");
    ED_Release(Find("thing"));
    Run("save freed");
    AddBox({-300, 0, 50});
    AddBox({-400, 0, 50});
    Run("save grown");
    const std::string whole = folder.Read("whole.sav");
    folder.Write("short.sav", whole.substr(0, whole.rfind('{')));

    for (const auto& [name, thing_stands, box_stands] :
         {std::tuple{"whole", true, false}, {"freed", false, false}, {"grown", false, true}, {"short", false, false}}) {
        Run(std::string("load ") + name);
        EXPECT_EQ(IsBlocked({200, 0, 50}), thing_stands) << name;
        EXPECT_EQ(IsBlocked({-400, 0, 50}), box_stands) << name;
    }
    EXPECT_EQ(sv_entities.num_edicts, 2);
}

TEST_F(SavedGame, RefusalsLeaveTheGameRunning)
{
    StartAlone();
    folder.Write("newer.sav", "6\n");
    folder.Write("stump.sav", "5\ncomment\n1.0\n");
    folder.Write("folder.sav/in_the_way", "");
    const std::pair<const char*, const char*> CASES[] = {
        {"save", "save <savename> : save a game\n"},
        {"save ../out", "Relative pathnames are not allowed.\n"},
        {"load /etc/passwd", "Relative pathnames are not allowed.\n"},
        // Deliberately, a save that could not be written says so and leaves any earlier file as it was.
        {"save folder", "Cant close save file!\n"},
        {"load none", "ERROR: couldn't open.\n"},
        // On purpose, a save's header is checked before the running game ends, so a bad file costs no game.
        {"load newer", "Savegame is version 6, not 5\n"},
        {"load stump", "stump.sav is damaged: its header is incomplete\n"},
    };
    for (const auto& [command, answer] : CASES) {
        EXPECT_TRUE(Contains(Run(command), answer));
        EXPECT_TRUE(sv.active && !sv.loadgame) << command;
    }

    EntityOf(Join("ann"))->fields.health = 0;
    EXPECT_EQ(Run("save one"), "Can't savegame with a dead player\n");
}

// Deliberately, a header line of a number or a map name is read up to 255 characters: a save of one long line used to
// be copied whole, and could take more memory than there was.
TEST_F(SavedGame, HeaderLinesOfNumbersAndNamesAreShort)
{
    StartAlone();
    Run("save good");
    const std::string good = folder.Read("good.sav");
    std::vector<std::string> lines;
    for (std::string_view text = good; !text.empty();)
        lines.emplace_back(COM_TakeLine(text));
    const auto with_line = [&lines](std::size_t number, const std::string& line) {
        std::string text;
        for (std::size_t index = 0; index < lines.size(); index++)
            text += (index == number ? line : lines[index]) + '\n';
        return text;
    };
    const std::string padded_parm = std::string(255 - lines[2].size(), '0') + lines[2];

    const std::pair<std::string, const char*> CASES[] = {
        {with_line(2, padded_parm), "restored\n"},
        {with_line(2, '0' + padded_parm), "a line of its header is too long\n"},
        {with_line(0, std::string(255, '0') + "5"), "a line of its header is too long\n"},
        {with_line(18, std::string(256, ' ') + "1"), "a line of its header is too long\n"},
        {with_line(19, std::string(256, 'm')), "a line of its header is too long\n"},
        {"5" + std::string(100000, '0'), "a line of its header is too long\n"},
        {"5\n" + std::string(100000, '0'), "its header is incomplete\n"},
    };
    for (const auto& [text, answer] : CASES) {
        folder.Write("odd.sav", text);
        EXPECT_TRUE(Contains(Run("load odd"), answer)) << answer;
        EXPECT_TRUE(sv.active);
    }
    EXPECT_EQ(sv_persistent.slots[0].spawn_parms[0], std::strtof(lines[2].c_str(), nullptr));
}

TEST_F(SavedGame, DamagedBlocksEndTheGameButNotTheProgram)
{
    StartAlone();
    Run("save good");
    const std::string good = folder.Read("good.sav");
    std::string crowded = good;
    for (int count = 0; count < MAX_EDICTS; count++)
        crowded += "{\n}\n";

    const std::pair<std::string, std::string> CASES[] = {
        {good + "word", "bad.sav is damaged: First token isn't a brace\n"},
        {good + "{\n\"health\" ", "bad.sav is damaged: ED_ParseEntity: EOF without closing brace\n"},
        {good + "{\n\"health\" }", "bad.sav is damaged: ED_ParseEntity: closing brace without data\n"},
        {crowded, "bad.sav is damaged: "},
    };
    for (const auto& [text, message] : CASES) {
        folder.Write("bad.sav", text);
        EXPECT_TRUE(Contains(Run("load bad"), message));
        EXPECT_FALSE(sv.active);
    }
    Run("load good");
    EXPECT_TRUE(sv.active);
}

}  // namespace
