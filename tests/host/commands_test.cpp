// The host's commands for players, cheats, scripts and listings.

#include "client/locations.h"
#include "client/state.h"
#include "core/command.h"
#include "core/cvar.h"
#include "core/filesystem.h"
#include "core/host_state.h"
#include "core/text.h"
#include "render/video_modes.h"
#include "sample/writers/models.h"
#include "tests/support/level_test.h"
#include "ui/level_list.h"

namespace {

// Gives commands to the host, as a player's client sends them and as they are typed at the
// console, and compares the answers and the effects on the game. Ask sends a command through a
// protocol client, plays three frames and returns what that client was told since; Run uses the
// console and returns its output. The tests start a level with joined clients, a dedicated server
// without a level, or a full client. Steps within a test often build on the state that earlier
// ones left, so their order matters.
class HostCommand : public level_test {
protected:
    // What the client is told in answer.
    std::string Ask(protocol_client& client, std::string_view command)
    {
        const std::size_t known = client.printed.size();
        client.Command(command);
        Play(3);
        return client.printed.substr(known);
    }
};

TEST_F(HostCommand, ChatReachesEverybodyATeamOrOnePlayer)
{
    StartLevel();
    protocol_client& ann = Join("ann");
    protocol_client& bob = Join("bob");
    protocol_client& cy = Join("cy");
    Ask(cy, "color 15 20");
    // The colour 15 is held to 13 and 20 comes out as 4, its low four bits; both share one byte,
    // the first in the upper half. The team is the second colour plus one, so 5.
    EXPECT_EQ(ann.level.players[2].colors, 13 * 16 + 4);
    EXPECT_EQ(EntityOf(cy)->fields.team, 5);

    const struct {
        const char* setting;
        std::string command, bob_reads, cy_reads;
    } CASES[] = {
        {"teamplay 0", "say \"100%s sure\"\n", "\1ann: 100%s sure\n", "\1ann: 100%s sure\n"},
        {"teamplay 0", "say_team go", "\1ann: go\n", "\1ann: go\n"},
        {"teamplay 1", "say_team go", "\1ann: go\n", ""},
        {"teamplay 1", "tell CY psst", "", "ann: CY psst\n"},
        {"teamplay 1", "say_team " + std::string(300, 'x'), "\1ann: " + std::string(248, 'x') + "\n", ""},
        {"teamplay 1", "say \"", "\1ann: \n", "\1ann: \n"},
    };
    // Ann and bob never chose colours and so share a team, while cy is in team 5: with teamplay
    // on, `say_team` passes cy by, but `tell` reaches across teams and ignores case. Of the 300
    // letters 248 are left, which with the 6 characters before them and the line's end make 255.
    for (const auto& row : CASES) {
        Run(row.setting);
        Play(2);
        // Emptied after the frames that follow the setting, so that nothing printed because of the
        // change is taken for chat.
        bob.printed = cy.printed = "";
        Ask(ann, row.command);
        EXPECT_EQ(bob.printed, row.bob_reads) << row.command;
        EXPECT_EQ(cy.printed, row.cy_reads) << row.command;
    }

    Run("hostname Keep; say_team closing");
    // Teamplay is still on from the last row, yet a `say_team` from the console reaches cy too,
    // under the host's name instead of a player's.
    cy.WaitForText("\1<Keep> closing\n");
}

// Deliberately, escape bytes never reach the dedicated terminal: a player's chat could otherwise move, clear
// or reprogram the operator's screen.
TEST_F(HostCommand, ChatCannotSteerTheOperatorsTerminal)
{
    StartLevel();
    protocol_client& ann = Join("ann");
    // Starts after the join, whose own output would otherwise be part of the comparison.
    testing::internal::CaptureStdout();
    Ask(ann, "say wipe\x1b[2J");
    // Just the escape byte is dropped. The printable rest of the sequence stays in the line as
    // text.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ann: wipe[2J\n");
}

TEST_F(HostCommand, NamesAreCutAndShownInStatusAndPing)
{
    StartLevel();
    protocol_client& ann = Join("ann");
    Ask(ann, "name Ann of the Long Name");
    // The name needs no quotes although it has blanks, and it is cut to 15 characters. The
    // client's copy and the game's own field must agree.
    EXPECT_EQ(ann.level.players[0].name, "Ann of the Long");
    EXPECT_STREQ(PR_String(EntityOf(ann)->fields.net_name), "Ann of the Long");

    EntityOf(ann)->fields.frags = 7;
    // The answer must be the same whether it goes to a player or to the console. The text stops
    // short of the seconds, which depend on how long the test has played.
    for (const std::string& status : {Ask(ann, "status"), Run("status")})
        EXPECT_TRUE(Contains(status, "map:     hall\nplayers: 1 active (4 max)\n\n#1  Ann of the Long     7   0:00:"));
    EXPECT_EQ(Ask(ann, "ping"), "Client ping times:\n   0 Ann of the Long\n");
}

TEST_F(HostCommand, PauseStopsTheClockWhereItIsAllowed)
{
    StartLevel();
    protocol_client& ann = Join("ann");
    EXPECT_EQ(Ask(ann, "pause"), "ann paused the game\n");
    // Taken when the pause is already in force, so three more frames must leave it exactly as it
    // is.
    const double time = sv.time;
    Play(3);
    EXPECT_TRUE(ann.level.paused && sv.time == time);
    EXPECT_EQ(Ask(ann, "pause"), "ann unpaused the game\n");
    EXPECT_GT(sv.time, time);
    Run("pausable 0");
    EXPECT_EQ(Ask(ann, "pause"), "Pause not allowed.\n");
}

TEST_F(HostCommand, WhoCanKickWhom)
{
    StartLevel();
    protocol_client& ann = Join("ann");
    protocol_client& bob = Join("bob");
    // None of these may remove anybody. Ann means herself by name and as number 1, numbers
    // counting from one; 0 and 99 lie outside the four slots, slot 3 is free, and the last two
    // name no player.
    for (const char* command : {"kick ann", "kick # 1", "kick # 0", "kick # 3", "kick # 99", "kick nobody", "kick"})
        Ask(ann, command);
    // In deathmatch a player may not kick another, so the same command that works below must do
    // nothing here.
    pr_globals->deathmatch = 1;
    Ask(ann, "kick bob");
    EXPECT_FALSE(ann.disconnected || bob.disconnected);

    pr_globals->deathmatch = 0;
    // The name is matched without regard to case, and the words behind it become the reason.
    Ask(ann, "kick BOB too slow");
    EXPECT_TRUE(bob.disconnected && bob.printed.ends_with("Kicked by ann: too slow\n"));
    // The console may kick by number. The two blanks before the reason do not show up in the
    // message.
    Run("kick # 1  closing time");
    Play(1);
    EXPECT_TRUE(ann.disconnected && ann.printed.ends_with("Kicked by Console: closing time\n"));
}

TEST_F(HostCommand, CheatsToggleAndGiveOutsideDeathmatch)
{
    StartLevel();
    protocol_client& ann = Join("ann");
    const entity_fields& fields = EntityOf(ann)->fields;
    for (const auto& [command, word] :
         {std::pair{"god", "godmode"}, {"notarget", "notarget"}, {"noclip", "noclip"}, {"fly", "flymode"}}) {
        // Some of these cheats show in the flags and others in the way of moving, so both are
        // compared. The second call must bring back exactly what was there before the first.
        const std::pair before{fields.flags, fields.move_type};
        EXPECT_EQ(Ask(ann, command), word + std::string(" ON\n"));
        EXPECT_NE(before, std::pair(fields.flags, fields.move_type));
        EXPECT_EQ(Ask(ann, command), word + std::string(" OFF\n"));
        EXPECT_EQ(before, std::pair(fields.flags, fields.move_type));
    }

    for (const char* gift : {"h 200", "2", "9", "1", "0", "n 30", "l 99", "s 5", ""})
        Ask(ann, std::string("give ") + gift);
    // The items are 1 + 128, the bits of the weapons 2 and 9: the bit moves up one place with each
    // digit, and 9 - 2 makes seven places. The digits 1 and 0 add nothing.
    EXPECT_EQ(std::tuple(fields.health, fields.items, fields.ammo_nails, fields.ammo_shells),
              std::tuple(200, 129, 30, 5));

    pr_globals->deathmatch = 1;
    // The three answers are joined, so each of them has to be empty. The health checked next shows
    // that the gift was refused too, and not merely left without an answer.
    EXPECT_EQ(Ask(ann, "god") + Ask(ann, "give h 1") + Run("cheatme"), "");
    EXPECT_EQ(fields.health, 200);

    Ask(ann, "vcexec PlayerKill");
    EXPECT_EQ(fields.health, 200) << "only for developers";
    Ask(ann, "kill");
    EXPECT_EQ(Ask(ann, "kill"), "Can't suicide -- allready dead!\n");
}

TEST_F(HostCommand, TheMissionPacksHaveGiftsOfTheirOwn)
{
    StartLevel("field float ammo_nails1, ammo_lava_nails;", 4, {"-drovan", "-selvane", "-game", GAME_FOLDER});
    protocol_client& ann = Join("ann");
    edict_t* player = EntityOf(ann);
    // Has to be set before the gifts, because the weapon in hand decides which ammunition counts
    // as the current one: here `l 20` shows up in ammo_nails, while `n 30` goes to ammo_nails1 and
    // leaves ammo_nails alone.
    player->fields.weapon = 4096;
    for (const char* gift : {"l 20", "n 30", "6a", "6", "0"})
        Ask(ann, std::string("give ") + gift);
    EXPECT_EQ(pr_fields.ammo_nails1.Get(player), 30);
    EXPECT_EQ(player->fields.ammo_nails, 20);
    // One bit for each of the last three gifts: `6` gives 1 << (6 - 2), which is 16, and `6a` and
    // `0` give 65536 and 128.
    EXPECT_EQ(player->fields.items, 65536 + 16 + 128);
    // The client is sent the place of the weapon's bit and not its value: 4096 is 1 << 12.
    EXPECT_EQ(ann.level.stats[STAT_ACTIVEWEAPON], 12);
}

TEST_F(HostCommand, TheLocalCheatsActOnSelf)
{
    StartLevel();
    edict_t* player = EntityOf(Join("ann"));
    // These cheats act on the game's `self` and not on a client that sent them, so it has to be
    // pointed at the player first.
    pr_globals->self = player->reference;
    EXPECT_EQ(Run("cheatme; cheat_jump"), "Cheater! ann\nCheater! ann\n");
    EXPECT_EQ(std::pair(player->fields.health, player->fields.velocity.z), std::pair(101.0f, 500.0f));

    player->fields.origin = {1, 2, 3};
    // The first call only remembers the place. The next one brings the player back to it, and
    // `teleclear` forgets it, so that the call after that drops a new landing.
    EXPECT_EQ(Run("telecheat"), "[ann] Drop teleport landing!\n");
    player->fields.origin = {};
    EXPECT_EQ(Run("telecheat"), "[ann] Teleported! 1.000000 2.000000 3.000000\n");
    EXPECT_EQ(player->fields.origin, (vec3{1, 2, 3}));
    EXPECT_EQ(Run("teleclear; telecheat"), "[ann] Drop teleport landing!\n");
}

TEST_F(HostCommand, RefusalsAtTheConsole)
{
    StartDedicated();
    const std::pair<const char*, const char*> CASES[] = {
        {"prespawn", "prespawn is not valid from the console\n"},
        {"spawn", "spawn is not valid from the console\n"},
        {"begin", "begin is not valid from the console\n"},
        // On purpose, `upgrade` typed with no client does nothing; it used to reach for a client that is not there.
        {"upgrade NcskuXw6", ""},
        {"restart; telecheat; cheatme; trigger door; demos; stopdemo", ""},
        {"changelevel", "changelevel <levelname> : continue game on a new level\n"},
        {"changelevel hall", "Only the server may changelevel\n"},
        {"god", "Can't \"god\", not connected\n"},
        {"savemapcfg", "No map loaded.\n"},
        {"viewnext", "No viewthing on map\n"},
    };
    for (const auto& [command, answer] : CASES)
        EXPECT_EQ(Run(command), answer) << command;
}

TEST_F(HostCommand, TriggersAreListedAndFiredByName)
{
    map.Entity("thing", {200, 0, 50}, {{"targetname", "gate"}, {"touch", "Count"}});
    map.Entity("thing", {300, 0, 50}, {{"targetname", "lamp"}});
    StartLevel();
    // The numbers 0 to 4 belong to the world and the four player slots, so the entities of the map
    // begin at 5.
    EXPECT_EQ(Run("triggerlist"), "5:gate\n6:lamp\n");
    EXPECT_EQ(Run("trigger gate; trigger lamp"), "5:gate Touch!\n6:lamp\n");
    // Of the two things only the gate has a touch function. Its single run shows in the frags of
    // entity 1, the first player's slot, although nobody has joined.
    EXPECT_EQ(EDICT_NUM(1)->fields.frags, 1);
}

TEST_F(HostCommand, SettingsAreSavedAsScriptsAndFailuresSaySo)
{
    StartLevel();
    EXPECT_TRUE(Contains(Run("sv_skydim 5; savemapcfg; savemenucfg"), "\nSaved map settings.\n"));
    const std::string script = folder.Read("maps/cfgs/hall.cfg");
    EXPECT_EQ(std::count(script.begin(), script.end(), '\n'), 28);
    EXPECT_TRUE(Contains(script, "gl_fogred\t\t\t0.6\n"));
    EXPECT_TRUE(Contains(script, "sv_skydim\t\t\t5\n"));
    // The user's own script is run last, so what it sets wins over the saved settings.
    EXPECT_TRUE(script.ends_with("exec  hall.user.cfg\n"));
    EXPECT_TRUE(Contains(folder.Read("hall.txt"), "menu_clear\nmenu_0\t\""));
    EXPECT_TRUE(Contains(folder.Read("hall.txt"), "\nxmenu_9\t\""));

    folder.Remove("maps/cfgs/hall.cfg");
    // Writing below the script's name makes a folder of that name, so the script cannot be opened
    // for writing. The file saved above has to be removed first.
    folder.Write("maps/cfgs/hall.cfg/in_the_way", "");
    EXPECT_TRUE(Run("savemapcfg").ends_with("--\n\nCouldn't save map settings.\n"));
}

TEST_F(HostCommand, ListingsHaveThreeColumns)
{
    for (const char* name : {"a", "b_of_sixteen_", "c", "d"})
        folder.Write(std::string("maps/") + name + ".bsp", "");
    // Lies one folder above the game's own, and `cfglist` has to find it there as well.
    folder.Write("../notes.cfg", "");
    StartDedicated();
    // Columns are 16 wide. The second name has 17 characters with its ending and is not cut, so
    // the third follows without a blank; the fourth begins a new row.
    EXPECT_TRUE(Contains(Run("maplist"), "\n\na.bsp           b_of_sixteen_.bspc.bsp\nd.bsp           \n"));
    EXPECT_TRUE(Run("modlist").ends_with("\n\nvantorel        \n"));
    EXPECT_TRUE(Run("cfglist").ends_with("\n\nnotes.cfg       \n"));
    EXPECT_EQ(Run("hr"), '\x1d' + std::string(26, '\x1e') + "\x1f\n");
}

TEST_F(HostCommand, AClientStartsAMapViewsAModelAndChangesLevel)
{
    map.Entity("viewthing", {200, 0, 50});
    WriteTestLevel(folder, "hall", map, "void viewthing() { thing(); }");
    model_mesh mesh = BoxMesh(PLAYER_MINS, PLAYER_MAXS);
    mesh.frames.push_back({"second", mesh.frames[0].poses});
    folder.Write("progs/pair.mdl", WriteAliasModel(mesh, {{indexed_image(8, 8)}}));
    StartClient();
    EnterMap("hall red blue");
    EXPECT_STREQ(cls.map_string, "map hall red blue \n");
    EXPECT_STREQ(cls.spawn_parameters, "red blue ");

    EXPECT_TRUE(Contains(Run("viewmodel none.mdl"), "Can't load none.mdl\n"));
    // The mesh has the frames 0 and 1, so the second `viewnext` stays at the last one.
    EXPECT_TRUE(Run("viewmodel progs/pair.mdl; viewnext; viewnext").ends_with("frame 1: second\nframe 1: second\n"));
    // Deliberately, a negative `viewframe` is clamped to the first frame; it used to index before the model's frames.
    for (const auto& [command, frame] : {std::pair{"viewframe -5", 0}, {"viewframe 9", 1}, {"viewprev; viewprev", 0}}) {
        Run(command);
        EXPECT_EQ(Find("viewthing")->fields.frame, frame) << command;
    }

    // On purpose, a step is clamped by the frames of the mesh that is read: one read again from a file with fewer
    // frames used to be indexed past its end.
    model_mesh three = mesh;
    three.frames.push_back({"third", mesh.frames[0].poses});
    for (const char* step : {"viewnext", "viewprev"}) {
        // Written anew in each pass, since the pass before left the file with a single frame.
        folder.Write("progs/pair.mdl", WriteAliasModel(three, {{indexed_image(8, 8)}}));
        Run("flush; viewmodel progs/pair.mdl; viewframe 2");
        folder.Write("progs/pair.mdl", WriteAliasModel(BoxMesh(PLAYER_MINS, PLAYER_MAXS), {{indexed_image(8, 8)}}));
        // The flush makes the step read the file with one frame while the entity still stands at
        // frame 2. Going to 3 or to 1, the step must end at frame 0 in both cases.
        EXPECT_EQ(Run(COM_Format("flush; %s", step)), "frame 0: box\n") << step;
        EXPECT_EQ(Find("viewthing")->fields.frame, 0) << step;
    }

    // The console takes the keys, and a lone player's game stands still.
    const double time = sv.time;
    Run("toggleconsole");
    RunFrames(2);
    EXPECT_EQ(sv.time, time);

    EXPECT_TRUE(
        Contains(Run("startdemos 1 2 3 4 5 6 7 a_name_of_many_letters 9"), "Max 8 demos in demoloop\n\n8 demo(s)"));
    // The eighth name is the last one kept, cut to 15 characters; the ninth is dropped.
    EXPECT_STREQ(cls.demos[7], "a_name_of_many_");

    // Closes the console again, as the game stood still while it was open.
    Run("toggleconsole");
    // Set on the server just before the change, so that the client's count afterwards shows that
    // the player's state was carried into the new level.
    EDICT_NUM(1)->fields.health = 42;
    Run("changelevel hall");
    RunFrames(10);
    EXPECT_EQ(cls.signon, SIGNON_COMPLETE);
    EXPECT_EQ(cl.stats[STAT_HEALTH], 42);

    Run("changelevel nowhere");
    RunFrames(2);
    // A level that cannot be found ends the game. Drawing, which is held back during a change,
    // must be switched on again, or the screen would stay as it was.
    EXPECT_FALSE(CL_IsConnected() || screen_updates_disabled);
}

// Deliberately, a command refuses a file too large for what it reads it into and the game goes on; each of these used
// to end the program, or the game, for want of memory.
TEST_F(HostCommand, ACommandRefusesAFileTooLargeForItAndTheGameGoesOn)
{
    map.Entity("viewthing", {200, 0, 50});
    WriteTestLevel(folder, "hall", map, "void viewthing() { thing(); }");
    StartClient();
    EnterMap("hall");

    const struct {
        const char* file;
        std::string command;
        std::int64_t limit;
    } CASES[] = {
        {"big.cfg", "exec big.cfg", MAX_SCRIPT_SIZE},
        {"big", "exec big", MAX_SCRIPT_SIZE},
        {"big.menu.txt", "menu big", MAX_SCRIPT_SIZE},
        {"menu/deep.menu.txt", "menu deep", MAX_SCRIPT_SIZE},
        {"zones/big.cfg", "loadzone big", MAX_SCRIPT_SIZE},
        // Sixteen times what the console holds, so that one command holds the frame for a moment only.
        {"big.txt", "printtxt big", std::int64_t{1} << 20},
        {"locs/big.loc", "loadloc big", MAX_GAME_FILE_SIZE},
        {"progs/big.mdl", "viewmodel progs/big.mdl", MAX_GAME_FILE_SIZE},
        {"big.sav", "load big", MAX_GAME_FILE_SIZE},
        {"maps/hall.pts", "pointfile", MAX_GAME_FILE_SIZE},
    };
    for (const auto& row : CASES) {
        // A size far beyond any memory is tried first, and then the smallest one that has to be
        // refused, a single byte over the limit.
        for (const std::int64_t size : {std::int64_t{1} << 40, row.limit + 1}) {
            // The file is sparse, so its terabyte takes hardly any room on the disk. It begins
            // with a command whose output would show that a part of it was run after all.
            folder.WriteSparse(row.file, size, "echo lost\n");
            const std::string refusal = COM_Format("%s is too large: %lld bytes, where %lld fit\n", row.file,
                                                   static_cast<long long>(size), static_cast<long long>(row.limit));
            // The second command shows that the refusal ends neither the line nor the game.
            const std::string printed = Run(row.command + "; echo next");
            EXPECT_TRUE(Contains(printed, refusal)) << row.command;
            EXPECT_TRUE(printed.ends_with("\nnext \n")) << printed;
            // Besides the `lost` from the file's head, this looks for pieces of other failure
            // messages: the refusal has to be the only complaint.
            EXPECT_FALSE(Contains(printed, "lost") || Contains(printed, "couldn") || Contains(printed, "no.. "))
                << printed;
            RunFrames(1);
            EXPECT_TRUE(sv.active && cls.signon == SIGNON_COMPLETE) << row.command;
        }
        // Each row must meet its own file alone, and `big` and `big.cfg` are close enough to be
        // taken for each other.
        folder.Remove(row.file);
    }

    // A map's own locations, the level list and the saved video mode are only a help: without them all goes on.
    folder.WriteSparse("locs/hall.loc", std::int64_t{1} << 40);
    folder.WriteSparse("scripts/levels.txt", std::int64_t{1} << 40);
    folder.WriteSparse("scripts/startup.txt", std::int64_t{1} << 40);
    Run("cl_loadlocs 1");
    // Marks the end of the log, so that just what entering the map adds to it is searched.
    const std::size_t logged = folder.Log().size();
    EnterMap("hall");
    EXPECT_TRUE(Contains(folder.Log().substr(logged), "locs/hall.loc is too large: "));
    EXPECT_TRUE(Menu_ReadEpisodes().empty());
    EXPECT_FALSE(VID_ReadStartupMode());
    // The two calls above did not go through Run, so what they printed is still waiting to be
    // collected.
    const std::string printed = TakeOutput();
    EXPECT_TRUE(Contains(printed, "scripts/levels.txt is too large: "));
    EXPECT_TRUE(Contains(printed, "scripts/startup.txt is too large: "));
}

}  // namespace
