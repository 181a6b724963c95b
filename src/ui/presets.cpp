// The built-in quick menus and the effect presets.
#include "ui/presets.h"

#include <algorithm>
#include <array>

#include "core/command.h"
#include "core/console.h"
#include "ui/level_list.h"
#include "ui/quick_menu.h"

namespace {

// Carries out the qmenu command by looking its argument up among the menus, then among the effect
// presets, and last as the deathmatch map list; a name that matches none prints a help text. A
// menu is built by StartMenu, which empties the items and resets the count, followed by one
// QMenu_AddItem for each row, so that order must be kept. An effect preset builds no menu: it
// writes one column of EFFECT_VALUES to the console variables.
constexpr std::size_t MAX_NAME_LENGTH = 254;

struct preset_item {
    const char* text;
    const char* command;
};

// Each command first sets menu_mode to 0, after which QMenu_Exec_f runs nothing more from this
// menu. A table may have at most QUICK_MENU_ITEMS rows: a tenth would be number 10, which
// QMenu_ItemCvars turns into the title's pair.
constexpr preset_item MAIN_ITEMS[] = {
    {"Singleplayer", "menu_mode 0;menu_singleplayer"},
    {"Multiplayer", "menu_mode 0;menu_multiplayer"},
    {"Options", "menu_mode 0;menu_options"},
    {"Keys", "menu_mode 0;menu_keys"},
    {"Sound", "menu_mode 0;menu_sound"},
    {"Video", "menu_mode 0;menu_video"},
    {"Toggle", "menu_mode 0;qmodal"},
    {"Quit", "menu_mode 0;quit"},
};

constexpr preset_item SINGLE_PLAYER_ITEMS[] = {
    {"New Game", "maxplayers 1;menu_mode 0;map start"},
    {"Load", "menu_mode 0;menu_load"},
    {"Save", "menu_mode 0;menu_save"},
};

// Choosing a preset here leaves menu_mode on, so one after another can be tried until the exit
// item turns it off. The words after qmenu must match EFFECT_PRESETS.
constexpr preset_item EFFECT_ITEMS[] = {
    {"All Off", "qmenu fxOff"},   {"Ultra Fast", "qmenu fxufast"},  {"Fast", "qmenu fxfast"},
    {"Normal", "qmenu fxnormal"}, {"Eyecandy", "qmenu fxeyecandy"}, {"Ultra Eye", "qmenu fxueye"},
    {"[Exit]", "menu_mode 0"},
};

constexpr preset_item BOT_ITEMS[] = {
    {"Spawn a bot", "i 100"},
    {"Remove a bot", "i 102"},
    {"Chase cam", "toggle chase_active"},
};

// Settings are separated by semicolons and run in order, with restart last so that they are in
// place when it runs. Unlike a plain menu_mode 0, qclose also gives the keys back to the game.
constexpr preset_item DIFFICULTY_ITEMS[] = {
    {"Lame Easy", "skill 0;mod_handicap 0;slowmo 0.95;mod_cityofangels 0;qclose;restart"},
    {"Very Easy", "skill 1;mod_handicap 0;qclose;slowmo 1;mod_cityofangels 0;restart"},
    {"Normal", "skill 2;mod_handicap 0;qclose;slowmo 1;mod_cityofangels 0;restart"},
    {"Normal Hard", "skill 3;mod_handicap 0;slowmo 1;qclose;mod_cityofangels 0;restart"},
    {"Nigthmare", "skill 3;mod_turbo 0.4;slowmo 1;mod_handicap 2;qclose;mod_cityofangels 0;restart"},
    {"Pain and Hell", "skill 3;mod_turbo 0.4;slowmo 1.2;mod_handicap 0;qclose;mod_cityofangels 0;restart"},
    {"Painfull Horror Alive", "skill 3;mod_turbo 0.4;slowmo 1.2;mod_handicap 0.5;qclose;mod_cityofangels 1;restart;"},
    {"Nosense Total Gibberist Battleground",
     "skill 3;mod_turbo 0.4;slowmo 1.5;mod_handicap 0.5;mod_cityofangels 666;qclose;restart"},
};

struct menu_preset {
    std::string_view name;
    const char* title;
    // A view of one of the tables above, whose lengths differ; it owns nothing and relies on their
    // static storage.
    std::span<const preset_item> items;
};

constexpr menu_preset MENU_PRESETS[] = {
    {"main", "Vantorel Main Menu", MAIN_ITEMS},    {"single", "Singleplayer", SINGLE_PLAYER_ITEMS},
    {"eyecandy", "Eyecandy Menu", EFFECT_ITEMS},   {"zorbots", "Zorbots Menu", BOT_ITEMS},
    {"hard", "Dificult Settup", DIFFICULTY_ITEMS},
};

// Of the last episode, counted from 0.
constexpr std::size_t DEATHMATCH_LEVELS[] = {0, 1, 2, 5};

// The place of a name here is its column in EFFECT_VALUES, so the two must be reordered together.
constexpr std::array<std::string_view, 6> EFFECT_PRESETS = {"fxOff",    "fxufast",    "fxfast",
                                                            "fxnormal", "fxeyecandy", "fxueye"};

// The preset leaves the variable alone.
constexpr const char* KEEP = nullptr;

struct effect_row {
    const char* variable;
    std::array<const char*, EFFECT_PRESETS.size()> values;
};

// One row for each variable, one column for each preset: fxnormal is column 3 and sets gl_far to
// 7000. A row with fewer than six values would be filled up with null pointers, which count as
// KEEP.
constexpr effect_row EFFECT_VALUES[] = {
    {"r_autofluor", {"0", "0", "0", "2", "3", "3"}},
    {"mod_extendedparticle", {"0", "0", "0", "0", "0", "0"}},
    {"gl_geocaustics", {"0", "0", "0", "0", "1", "1"}},
    {"extra_fx", {"0", "0", "0", "1", "1", "1"}},
    {"gl_detail", {"0", "0", "0", "0", "1", "1"}},
    {"gl_xrayblast", {"0", "0", "1", "1", "1", "2"}},
    {"gl_sun", {"0", "0", "0", "0", "0", "1"}},
    {"r_staticfx", {"0", "0", "0", "0", "0", "0"}},
    {"gl_caustics", {"0", "0", "0", "1", "1", "1"}},
    {"r_drawflares", {"0", "0", "0", "1", "1", "1"}},
    {"r_dynamic", {"0", "0", "1", "1", "1", "1"}},
    {"r_autobubbles", {"0", "0", "0", "1", "1", "1"}},
    {"r_autofoot", {"0", "0", "0", "2", "2", "2"}},
    {"r_autograss", {"0", "0", "0", "0", "0", "0"}},
    {"r_autofogwater", {"0", "0", "0", "1", "1", "1"}},
    {"r_autotele", {"0", "0", "0", "1", "1", "2"}},
    {"r_autolava", {"0", "0", "0", "1", "1", "1"}},
    {"r_autobubbleglobal", {"0", "0", "0", "1", "1", "1"}},
    {"gl_rocketStyle", {"0", "0", "0", "1", "1", "1"}},
    {"gl_particles", {"0", "0", "1", "1", "1", "1"}},
    {"r_autolightday", {"0", "0", "0", "0", KEEP, KEEP}},
    {"r_autohell", {"0", "0", "0", KEEP, KEEP, KEEP}},
    {"r_autosnow", {"0", "0", KEEP, KEEP, KEEP, KEEP}},
    {"r_efflies", {"0", "0", "0", "2", KEEP, KEEP}},
    {"gl_particledumb", {"1", "1", "1", "0", KEEP, KEEP}},
    {"r_shadows", {"0", "0", "0", "1", "1", "1"}},
    {"r_dosky", {"0", "1", "1", "1", "1", "1"}},
    {"gl_fogenable", {"0", "0", "0", KEEP, KEEP, "1"}},
    {"sv_triggers", {"0", KEEP, KEEP, KEEP, KEEP, KEEP}},
    {"cl_triggers", {"0", KEEP, KEEP, KEEP, KEEP, KEEP}},
    {"cl_fxprog", {"0", KEEP, KEEP, KEEP, KEEP, KEEP}},
    {"cl_parsesay", {"0", KEEP, KEEP, KEEP, KEEP, KEEP}},
    {"cl_loadlocs", {"0", KEEP, KEEP, KEEP, KEEP, KEEP}},
    {"env_engine", {"0", KEEP, KEEP, KEEP, KEEP, KEEP}},
    {"crosshair", {"0", KEEP, KEEP, KEEP, KEEP, KEEP}},
    {"cl_stepsound", {"0", KEEP, KEEP, KEEP, KEEP, KEEP}},
    {"cl_bobv2", {"0", "0", "2", "2", KEEP, KEEP}},
    {"mod_smartroute", {"0", "0", "1", "1", KEEP, KEEP}},
    {"r_wave", {"0", "0", "8", "8", "8", "8"}},
    {"gl_far", {"2000", "2500", "4000", "7000", "8000", "9000"}},
};

// Clearing comes first because it empties the title too. With the count at 0, the next
// QMenu_AddItem fills item 1, which is already the selected one.
void StartMenu(const char* title)
{
    QMenu_Clear_f();
    QMenu_SetItem(0, title, ".");
    Cvar_Set(menu_mode, "1");
    Cvar_Set(menu_items, "0");
    Cvar_Set(menu_select, "1");
    Cvar_Set(menu_image, "");
}

void ShowMenu(const menu_preset& preset)
{
    StartMenu(preset.title);
    for (const preset_item& item : preset.items)
        QMenu_AddItem(item.text, item.command);
}

void ShowDeathmatchMaps()
{
    // The last episode supplies the maps, or the default episode when none could be read. The
    // chosen levels are copied into a vector of their own.
    const std::vector<episode_entry> episodes = Menu_ReadEpisodes();
    const std::vector<level_entry> levels = episodes.empty() ? Menu_DefaultEpisode().levels : episodes.back().levels;

    StartMenu("Select DM Map");
    for (const std::size_t number : DEATHMATCH_LEVELS) {
        // An episode may be shorter than the list expects: with three levels, numbers 0, 1 and 2
        // are added and 5 is passed over. The items stay numbered without gaps, since
        // QMenu_AddItem does the counting.
        if (number < levels.size())
            QMenu_AddItem(levels[number].title.c_str(), ("menu_mode 0;map " + levels[number].map).c_str());
    }
}

void ApplyEffectPreset(std::size_t column)
{
    for (const effect_row& row : EFFECT_VALUES) {
        // Compares pointers, not text; a null one means that this preset has no say about the
        // variable, which keeps whatever an earlier preset or the player gave it.
        if (row.values[column] != KEEP)
            Cvar_Set(row.variable, row.values[column]);
    }
}

}  // namespace

void QMenu_f()
{
    const std::string_view name = Cmd_Argv(1);
    // An overlong name is dropped without the help text.
    if (name.size() > MAX_NAME_LENGTH)
        return;

    // Both searches run before either result is used, and a menu wins over an effect preset of the
    // same name. The distance from the start of EFFECT_PRESETS is the column to apply: fxfast
    // gives 2.
    const auto* menu = std::ranges::find(MENU_PRESETS, name, &menu_preset::name);
    const auto* effects = std::ranges::find(EFFECT_PRESETS, name);
    if (menu != std::end(MENU_PRESETS))
        ShowMenu(*menu);
    else if (effects != EFFECT_PRESETS.end())
        ApplyEffectPreset(effects - EFFECT_PRESETS.begin());
    else if (name == "dmmaps")
        ShowDeathmatchMaps();
    else
        Con_Printf("Available QuickMenus:\n dmmaps\n zorbots\n eyecandy\n hard\n");
}
