// The options screen and the screens of settings under it: rows that each show and change a console variable.
#include <algorithm>

#include "client/chase.h"
#include "client/variables.h"
#include "client/view.h"
#include "core/host_state.h"
#include "core/text.h"
#include "render/screen.h"
#include "render/variables.h"
#include "server/variables.h"
#include "sound/sound.h"
#include "ui/menu_drawing.h"
#include "ui/menu_screen.h"

namespace {

// Labels are padded on the left to this width, so they end in one column. The format does not cut
// a longer one, which would run on towards the cursor.
constexpr int LABEL_COLUMNS = 22;
constexpr int CURSOR_X = 200;
constexpr int VALUE_X = 220;

// Always Run tells the two speeds apart by a strict comparison: 200 still counts as walking,
// anything above it as running.
constexpr float WALKING_SPEED = 200;
constexpr float RUNNING_SPEED = 400;
constexpr float MAX_FOG_DISTANCE = 4096;
constexpr float MIN_FOG_DEPTH = 500;

// A link opens another screen, a slider has a step, and any other row is a switch.
struct setting_row {
    const char* label;
    const cvar* variable = nullptr;
    const menu_screen* link = nullptr;

    // The ends of a slider; switches and links ignore them. They must differ for a slider, because
    // DrawRow divides by their difference.
    float min = 0;
    float max = 1;
    float step = 0;  // for the right arrow; where it is negative, max is on the left
    // Applied after the clamp to min and max, so it has the last word on the value stored.
    float (*limit)(float value) = nullptr;
    vec3 color = COLOR_WHITE;

    // For a switch that is more than a variable holding 0 or 1.
    bool (*is_on)() = nullptr;
    // Goes with is_on: a row that sets one needs the other, since DrawRow and ChangeRow fall back
    // on the variable, which such a row may leave null.
    void (*flip)() = nullptr;
};

// The rows are a view of a constant table. The cursor changes, and as the pages live as long as
// the program, a screen reopens on the row where it was left.
struct settings_page {
    std::span<const setting_row> rows;
    int cursor = 0;
};

bool AlwaysRuns()
{
    return cl_forwardspeed.value > WALKING_SPEED;
}

void FlipAlwaysRun()
{
    // The speed is chosen before either variable is written, because the first write already
    // changes what AlwaysRuns answers. A speed in between, such as 300, counts as running and so
    // drops to 200.
    const float speed = AlwaysRuns() ? WALKING_SPEED : RUNNING_SPEED;
    Cvar_SetValue(cl_forwardspeed, speed);
    Cvar_SetValue(cl_backspeed, speed);
}

float BeforeFogEnd(float start)
{
    // Keeps the fog at least MIN_FOG_DEPTH deep when its start is moved: with the end at 1000, a
    // start of 550 becomes 500.
    return std::min(start, gl_fogend.value - MIN_FOG_DEPTH);
}

float BehindFogStart(float end)
{
    // The counterpart for the end: with the start at 1000, an end of 1450 becomes 1500. The bare
    // MIN_FOG_DEPTH matters when the start is negative, and keeps the end from falling below 500.
    return std::max({end, MIN_FOG_DEPTH, gl_fogstart.value + MIN_FOG_DEPTH});
}

// Each row here must be a link, because OptionsKey follows the pointer without checking it.
constexpr setting_row OPTION_ROWS[] = {
    {.label = "Controls", .link = &CONTROLS_SCREEN},
    {.label = "Sound", .link = &SOUND_SCREEN},
    {.label = "Video", .link = &VIDEO_SCREEN},
    {.label = "Misc", .link = &MISC_SCREEN},
};

// Always Run sets two variables at once, and Invert Mouse flips the sign of m_pitch while keeping
// its size, so both bring their own functions instead of naming a variable.
constexpr setting_row CONTROL_ROWS[] = {
    {.label = "Bind Keys", .link = &KEYS_SCREEN},
    {.label = "Mouse Speed", .variable = &sensitivity, .min = 1, .max = 11, .step = 0.5f},
    {.label = "Always Run", .is_on = AlwaysRuns, .flip = FlipAlwaysRun},
    {.label = "Invert Mouse",
     .is_on = [] { return m_pitch.value < 0; },
     .flip = [] { Cvar_SetValue(m_pitch, -m_pitch.value); }},
    {.label = "Lookspring", .variable = &lookspring},
    {.label = "Lookstrafe", .variable = &lookstrafe},
};

constexpr setting_row SOUND_ROWS[] = {
    {.label = "CD Music Volume", .variable = &bgmvolume, .step = 0.05f},
    {.label = "Sound Volume", .variable = &volume, .step = 0.05f},
};

constexpr setting_row VIDEO_ROWS[] = {
    {.label = "Screen size", .variable = &viewsize, .min = 30, .max = 120, .step = 10},
    {.label = "Brightness", .variable = &brightness, .min = 0.5f, .step = -0.05f},
    {.label = "Shadows", .variable = &r_shadows},
    {.label = "Water Alpha", .variable = &r_wateralpha, .step = 0.05f},
    {.label = "Console Alpha", .variable = &con_alpha, .step = 0.05f},
    {.label = "Status Bar Alpha", .variable = &sbar_alpha, .step = 0.05f},
    {.label = "Glows", .variable = &gl_glows},
    {.label = "Fullbrights", .variable = &gl_fbr},
    {.label = "Enviroment Mapping", .variable = &gl_envmap},
    {.label = "Underwater Caustics", .variable = &gl_caustics},
    {.label = "Fading CenterPrints", .variable = &centerfade},
    {.label = "Fog", .variable = &gl_fogenable},
    {.label = "Fog Start", .variable = &gl_fogstart, .max = MAX_FOG_DISTANCE, .step = 50, .limit = BeforeFogEnd},
    {.label = "Fog End", .variable = &gl_fogend, .max = MAX_FOG_DISTANCE, .step = 50, .limit = BehindFogStart},
    {.label = "Red Fog", .variable = &gl_fogred, .step = 0.05f, .color = COLOR_RED},
    {.label = "Green Fog", .variable = &gl_foggreen, .step = 0.05f, .color = COLOR_GREEN},
    {.label = "Blue Fog", .variable = &gl_fogblue, .step = 0.05f, .color = COLOR_BLUE},
    {.label = "Crosshair", .variable = &crosshair, .max = 10, .step = 1},
    {.label = "GeoCaustic", .variable = &gl_geocaustics},
    {.label = "AutoLavaFire", .variable = &r_autolava},
    {.label = "AutoTeleport", .variable = &r_autotele},
    {.label = "AutoFogwater", .variable = &r_autofogwater},
    {.label = "ExtraFX Level", .variable = &extra_fx, .max = 10, .step = 1},
    {.label = "Particle Near Limit", .variable = &gl_particle_limiter, .max = 20, .step = 0.5f},
    {.label = "Weapon Bobing Style", .variable = &cl_bobv2, .max = 4, .step = 0.5f},
    {.label = "Sky Flat", .variable = &sv_skyflattern, .max = 64, .step = 0.5f},
    {.label = "Sky Speed", .variable = &sv_skyspeedscale, .max = 64, .step = 0.5f},
    {.label = "Sky Size", .variable = &sv_skydim, .max = 64, .step = 0.5f},
    {.label = "Sky Slow", .variable = &sv_skyvalue, .max = 64, .step = 0.5f},
};

constexpr setting_row MISC_ROWS[] = {
    {.label = "Improved Aiming", .variable = &impaim},
    {.label = "Chase Camera", .variable = &chase_active},
    {.label = "Clear Clip Area", .variable = &gl_clear},
    {.label = "Show Weapon", .variable = &r_drawviewmodel},
    {.label = "Mouse Look", .variable = &in_mlook},
    {.label = "Fps Counter", .variable = &show_fps},
    {.label = "Boobing Items", .variable = &r_bobbing},
    {.label = "Wave Size", .variable = &r_wave, .max = 20, .step = 1},
    {.label = "MapShots", .variable = &mapshots},
};

// These cannot be const, since the cursor moves. They are objects of the namespace, so that the
// templates below can take them as arguments.
settings_page options_page{OPTION_ROWS};
settings_page controls_page{CONTROL_ROWS};
settings_page sound_page{SOUND_ROWS};
settings_page video_page{VIDEO_ROWS};
settings_page misc_page{MISC_ROWS};

void DrawRow(const setting_row& row, int y)
{
    Menu_DrawAltText(LABEL_X, y, COM_TempFormat("%*s", LABEL_COLUMNS, row.label));
    // The step is tested before the link, and a link shows its label alone. In the last case the
    // variable is read only if the row has no is_on.
    if (row.step != 0) {
        const float share = (row.variable->value - row.min) / (row.max - row.min);
        // A negative step mirrors the slider. Brightness runs from 0.5 to 1, so 0.6 is a share of
        // 0.2 and is drawn at 0.8; the right arrow lowers the value and still moves the knob to
        // the right.
        Menu_DrawSlider(VALUE_X, y, row.step > 0 ? share : 1 - share, row.color);
    } else if (!row.link) {
        Menu_DrawOnOff(VALUE_X, y, row.is_on ? row.is_on() : row.variable->Int() != 0);
    }
}

// The direction matters to sliders only; a link opens and a switch flips whichever way the row is
// changed.
void ChangeRow(const setting_row& row, int direction)
{
    if (row.link) {
        Menu_Open(*row.link);
    } else if (row.step != 0) {
        // The clamp lets a last, partial step reach the end exactly: a screen size of 115 goes to
        // 120, not 125.
        const float value =
            std::clamp(row.variable->value + row.step * static_cast<float>(direction), row.min, row.max);
        Cvar_SetValue(*row.variable, row.limit ? row.limit(value) : value);
    } else if (row.flip) {
        row.flip();
    } else {
        Cvar_SetValue(*row.variable, row.variable->Enabled() ? 0 : 1);
    }
}

// Taking the page as a template argument makes each instance a function without parameters, which
// is what a menu_screen is given at the end.
template <settings_page& PAGE>
void DrawPage()
{
    for (int number = 0; const setting_row& row : PAGE.rows)
        DrawRow(row, Menu_RowY(number++));
    Menu_DrawCursor(CURSOR_X, Menu_RowY(PAGE.cursor));
}

template <settings_page& PAGE>
void PageKey(int key)
{
    if (key == K_ESCAPE) {
        Menu_Open(OPTIONS_SCREEN);
    } else if (const int direction = Menu_ChangeStep(key)) {
        menu_entersound |= key == K_ENTER;
        S_LocalSound(MENU_CHANGE_SOUND);
        ChangeRow(PAGE.rows[PAGE.cursor], direction);
    } else {
        Menu_MoveCursor(key, PAGE.cursor, static_cast<int>(PAGE.rows.size()));
    }
}

void DrawOptions()
{
    Menu_DrawPlaqueAndTitle("gfx/p_option.lmp");
    DrawPage<options_page>();
}

// This screen has its own handler because Escape leads up to the main menu and there are no values
// to change: of the keys that change a row elsewhere, Enter alone opens one here.
void OptionsKey(int key)
{
    if (key == K_ESCAPE)
        Menu_Main_f();
    else if (key == K_ENTER)
        Menu_Open(*OPTION_ROWS[options_page.cursor].link);
    else
        Menu_MoveCursor(key, options_page.cursor, std::size(OPTION_ROWS));
}

}  // namespace

// The tables above hold the addresses of these objects, which are valid before the objects are set
// up, so screens and rows can refer to each other in a circle.
const menu_screen OPTIONS_SCREEN{DrawOptions, OptionsKey};
const menu_screen CONTROLS_SCREEN{DrawPage<controls_page>, PageKey<controls_page>};
const menu_screen SOUND_SCREEN{DrawPage<sound_page>, PageKey<sound_page>};
const menu_screen VIDEO_SCREEN{DrawPage<video_page>, PageKey<video_page>};
const menu_screen MISC_SCREEN{DrawPage<misc_page>, PageKey<misc_page>};
