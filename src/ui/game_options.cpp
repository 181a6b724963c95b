// The game options screen, from which a network game is started.
#include <algorithm>

#include "core/arguments.h"
#include "core/command.h"
#include "core/host_state.h"
#include "core/text.h"
#include "net/upcalls.h"
#include "render/screen.h"
#include "ui/level_list.h"
#include "ui/menu_drawing.h"
#include "ui/menu_screen.h"

// Sets up a network game and queues the console commands that start it. Menu_OpenGameOptions loads
// the episodes once and settles the number of players; Draw and Key then work through OPTIONS,
// whose rows carry functions for their text and their change. Game type, teamplay, skill and the
// two limits go straight into cvars, while the number of players, the episode and the level stay
// in variables here until BeginGame puts them into commands.
int menu_maxplayers = 0;

namespace {

constexpr int CURSOR_X = 144;
constexpr int VALUE_X = 160;
constexpr int BEGIN_Y = 40;
constexpr int MAP_NAME_Y = 128;

constexpr int MIN_PLAYERS = 2;
constexpr double WARNING_SECONDS = 5;
constexpr int WARNING_Y = 138;
constexpr menu_message PLAYER_LIMIT_WARNING{"  More than 4 players   ", " requires using command ",
                                            "line parameters; please ", "   see techinfo.txt.    "};

// The standard game knows only the first three.
constexpr const char* TEAM_MODES[] = {"Off",          "No Friendly Fire", "Friendly Fire", "Tag", "Capture the Flag",
                                      "One Flag CTF", "Three Team CTF"};
constexpr int STANDARD_TEAM_MODES = 3;

constexpr const char* SKILLS[] = {"Easy difficulty", "Normal difficulty", "Hard difficulty", "Nightmare difficulty"};
constexpr int HIGHEST_SKILL = std::size(SKILLS) - 1;

std::vector<episode_entry> episodes;
int episode = 0;
int level = 0;
int cursor = 0;  // 0 begins the game; the options follow
double warning_end_time = 0;

// Null in the episode of extra maps, which has none.
const level_entry* ChosenLevel()
{
    // Needs at least one episode in the list, which LoadEpisodes provides.
    const std::vector<level_entry>& levels = episodes[episode].levels;
    return levels.empty() ? nullptr : &levels[level];
}

int TeamModeCount()
{
    return drovan_game ? std::size(TEAM_MODES) : STANDARD_TEAM_MODES;
}

const char* TeamModeText()
{
    // A value outside the modes of the current game reads as "Off" but is left in the cvar: in the
    // standard game a teamplay of 4 does so.
    return TEAM_MODES[teamplay.Int() >= 0 && teamplay.Int() < TeamModeCount() ? teamplay.Int() : 0];
}

const char* SkillText()
{
    // Compares exact values, so anything else, such as 1.5 or 7, reads as the nightmare
    // difficulty.
    const bool listed = skill.value == 0 || skill.value == 1 || skill.value == 2;
    return SKILLS[listed ? skill.Int() : HIGHEST_SKILL];
}

void ChangePlayers(int step)
{
    if (menu_maxplayers + step > SV_ClientSlotLimit())
        warning_end_time = host_state.real_time + WARNING_SECONDS;
    // The minimum is applied last and so wins over the limit. With a limit of 4, a step up from 4
    // stays at 4 and only brings up the warning.
    menu_maxplayers = std::max(std::min(menu_maxplayers + step, SV_ClientSlotLimit()), MIN_PLAYERS);
}

// Past either end it goes round to the other.
void Cycle(const cvar& variable, int step, int highest)
{
    const float value = variable.value + static_cast<float>(step);
    // Going round lands on the end itself and drops the excess. With steps of 10 up to 100, both
    // 100 and 95 go up to 0, and 0 goes down to 100.
    Cvar_SetValue(variable, value > static_cast<float>(highest) ? 0 : value < 0 ? static_cast<float>(highest) : value);
}

void ChangeSkill(int step)
{
    // Unlike the values that go through Cycle, skill stops at its ends: a step up from 3 stays at
    // 3.
    Cvar_SetValue(skill, std::clamp<float>(skill.value + static_cast<float>(step), 0, HIGHEST_SKILL));
}

void ChangeEpisode(int step)
{
    episode = Menu_Wrap(episode, step, static_cast<int>(episodes.size()));
    // The new episode may have fewer levels, and the old index could then lie past its end.
    level = 0;
}

void ChangeLevel(int step)
{
    level = Menu_Wrap(level, step, static_cast<int>(episodes[episode].levels.size()));
}

struct option_row {
    int y;
    const char* label;
    const char* (*text)();
    void (*change)(int step);
};

// The order of the rows is the order of the cursor, with the first row at cursor 1. A step is
// scaled by the row that takes it, so one key press moves the frag limit by 10 and the time limit
// by 5 minutes.
constexpr option_row OPTIONS[] = {
    {56, "      Max players", [] { return COM_TempFormat("%i", menu_maxplayers); }, ChangePlayers},
    {64, "        Game Type", [] { return coop.Enabled() ? "Cooperative" : "Deathmatch"; },
     [](int) { Cvar_SetValue(coop, coop.Enabled() ? 0 : 1); }},
    {72, "        Teamplay", TeamModeText, [](int step) { Cycle(teamplay, step, TeamModeCount() - 1); }},
    {80, "            Skill", SkillText, ChangeSkill},
    {88, "       Frag Limit", [] { return fraglimit.Enabled() ? COM_TempFormat("%i frags", fraglimit.Int()) : "none"; },
     [](int step) { Cycle(fraglimit, 10 * step, 100); }},
    {96, "       Time Limit",
     [] { return timelimit.Enabled() ? COM_TempFormat("%i minutes", timelimit.Int()) : "none"; },
     [](int step) { Cycle(timelimit, 5 * step, 60); }},
    {112, "         Episode", [] { return episodes[episode].title.c_str(); }, ChangeEpisode},
    {120, "           Level", [] { return ChosenLevel() ? ChosenLevel()->title.c_str() : "Extra Map"; }, ChangeLevel},
};

void BeginGame()
{
    // Tested before anything else, so that without a level the screen stays open and no command is
    // queued.
    if (!ChosenLevel())
        return;
    Menu_Close();
    if (SV_IsActive())
        Cbuf_AddText("disconnect\n");

    // The server listens anew, on the chosen port, when it gets more than one player.
    Cbuf_AddText("listen 0\n");
    Cbuf_AddText(COM_TempFormat("maxplayers %u\n", menu_maxplayers));
    SCR_ShowLoadingPlaque();
    // Queued last, so that the map starts with the number of players set before it.
    Cbuf_AddText(COM_Format("map %s\n", ChosenLevel()->map.c_str()));
}

void Draw()
{
    Menu_DrawPlaqueAndTitle(MULTIPLAYER_TITLE);
    Menu_DrawField(VALUE_X, BEGIN_Y, 10, "begin game");
    for (const option_row& option : OPTIONS) {
        Menu_DrawAltText(0, option.y, option.label);
        Menu_DrawAltText(VALUE_X, option.y, option.text());
    }
    if (ChosenLevel())
        Menu_DrawAltText(VALUE_X, MAP_NAME_Y, ChosenLevel()->map);
    // Cursor 3 means OPTIONS[2], the teamplay row at y = 72; 0 has no row there and needs its own
    // case.
    Menu_DrawCursor(CURSOR_X, cursor == 0 ? BEGIN_Y : OPTIONS[cursor - 1].y);
    if (host_state.real_time < warning_end_time)
        Menu_DrawMessage(WARNING_Y, PLAYER_LIMIT_WARNING);
}

void Key(int key)
{
    const int step = Menu_ChangeStep(key);
    if (key == K_ESCAPE) {
        Menu_OpenNetwork();
    } else if (step != 0 && cursor != 0) {
        // The cursor is at least 1 here, so the index below is valid. This branch is tried before
        // the one for Enter, so an Enter that counts as a step changes the option under the
        // cursor, and on row 0 it goes on to begin the game.
        S_LocalSound(key == K_ENTER ? MENU_ENTER_SOUND : MENU_CHANGE_SOUND);
        OPTIONS[cursor - 1].change(step);
    } else if (key == K_ENTER) {
        S_LocalSound(MENU_ENTER_SOUND);
        BeginGame();
    } else {
        // The extra place is for "begin game": eight options give the cursor the values 0 to 8.
        Menu_MoveCursor(key, cursor, std::size(OPTIONS) + 1);
    }
}

void LoadEpisodes()
{
    // Whatever is read, the list ends up with at least one episode. The extra maps are added only
    // to a list that was read, and only in the standard game.
    episodes = Menu_ReadEpisodes();
    if (episodes.empty())
        episodes.push_back(Menu_DefaultEpisode());
    else if (standard_game)
        episodes.push_back({.title = "Extra Maps"});
}

}  // namespace

const menu_screen GAME_OPTIONS_SCREEN{Draw, Key};

void Menu_OpenGameOptions()
{
    Menu_Open(GAME_OPTIONS_SCREEN);
    if (episodes.empty())
        LoadEpisodes();
    // 0 means that no number was settled yet, so a choice made earlier outlives closing the
    // screen.
    if (menu_maxplayers == 0)
        menu_maxplayers = SV_MaxClients();
    // A limit of one client, as in a single-player game, is raised to the most the server can
    // take, not to the minimum of 2.
    if (menu_maxplayers < MIN_PLAYERS)
        menu_maxplayers = SV_ClientSlotLimit();
}
