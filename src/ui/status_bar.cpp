// The status bar: which of its pieces show, the main bar with armour, face, health and ammunition, and the heartbeat.
#include "ui/status_bar.h"

#include <algorithm>

#include "client/items.h"
#include "client/state.h"
#include "client/temp_entities.h"
#include "client/variables.h"
#include "core/arguments.h"
#include "core/host_state.h"
#include "render/screen.h"
#include "render/view.h"
#include "server/variables.h"
#include "sound/sound.h"
#include "ui/bar_drawing.h"

namespace {

// Each icon is followed by its number.
constexpr int ARMOR_X = 0;
// Shared by the face, the team score that may replace it, and the health number beside it.
constexpr int FACE_X = 112;
constexpr int AMMO_X = 224;
constexpr int ICON_WIDTH = 24;
constexpr int PLACES = 3;

// Numbers up to these are shown in the alarming digits.
constexpr int LOW_ARMOR = 25;
constexpr int LOW_HEALTH = 25;
constexpr int LOW_AMMO = 10;

constexpr int INVULNERABLE_ARMOR = 666;
constexpr int HEALTH_PER_FACE = 20;

// Item bits.
constexpr int FIRST_AMMO = 8;
constexpr int FIRST_ARMOR = 13;
constexpr int DROVAN_FIRST_AMMO = 7;
constexpr int DROVAN_FIRST_ARMOR = 23;
constexpr int DROVAN_FIRST_POWERED_AMMO = 26;

// A health of 100 gives a beat each 0.8 seconds, a health of 25 one each 0.2 seconds.
constexpr double BEAT_SECONDS_PER_HEALTH = 0.008;
// Slack for a beat that was set while health was higher. Falling from 100 to 10 shortens the
// interval to 0.08 seconds with a beat still up to 0.8 ahead, which must not pass for a new
// level's clock.
constexpr double MAX_BEAT_LEAD_SECONDS = 5;
constexpr float QUIETEST_BEAT = 0.3f;
constexpr int NO_ENTITY = -1;

double next_beat_time = 0;

// The lower the health, the faster and louder.
void Heartbeat()
{
    const int health = cl.stats[STAT_HEALTH];
    const double interval = health * BEAT_SECONDS_PER_HEALTH;

    // The clock starts anew with every level.
    if (next_beat_time > cl.time + interval + MAX_BEAT_LEAD_SECONDS)
        next_beat_time = 0;
    if (!r_hearthbeat.Enabled() || !cl_effect_sounds.heartbeat || health <= 0 || next_beat_time >= cl.time)
        return;

    // The inner division is between integers, so loudness moves in steps of ten health: 57 gives
    // 0.5, anything below 10 gives 1, and from 70 upwards the floor of 0.3 holds.
    const float loudness = std::max(1 - static_cast<float>(health / 10) / 10, QUIETEST_BEAT);
    S_RemoveLoop(cl_effect_sounds.heartbeat);
    S_StartSound(NO_ENTITY, 0, cl_effect_sounds.heartbeat, view_origin, loudness, 1);
    // Counted from the present time and not from the beat that was due, so beats missed during a
    // pause in drawing are not made up in a burst.
    next_beat_time = cl.time + interval;
}

void DrawAmount(int icon_x, int amount, int places, bool alarming)
{
    Sbar_DrawNumber(icon_x + ICON_WIDTH, 0, amount, places, alarming ? bar_pics.alarming_digits : bar_pics.digits,
                    Sbar_DrawPic);
}

void DrawArmor()
{
    // The disc and the fixed number take the place of the real armour, which stays hidden until
    // the item runs out.
    if (cl.items & IT_INVULNERABILITY) {
        DrawAmount(ARMOR_X, INVULNERABLE_ARMOR, PLACES, true);
        Sbar_DrawPic(ARMOR_X, 0, draw_disc);
        return;
    }
    if (drovan_game || !mod_kiu.Enabled())
        DrawAmount(ARMOR_X, cl.stats[STAT_ARMOR], PLACES, cl.stats[STAT_ARMOR] <= LOW_ARMOR);
    // Goes from the highest grade down and stops at the first one held, so one icon is drawn at
    // most. The index is signed because the loop ends at -1.
    for (int grade = std::size(bar_pics.armor) - 1; grade >= 0; grade--) {
        if (Sbar_HasItem((drovan_game ? DROVAN_FIRST_ARMOR : FIRST_ARMOR) + grade)) {
            Sbar_DrawPic(ARMOR_X, 0, bar_pics.armor[grade]);
            return;
        }
    }
}

const pic_t& FacePicture()
{
    // The order decides which face wins: the pair of items comes before quad, and quad before
    // either item alone.
    if (cl.items & IT_INVISIBILITY && cl.items & IT_INVULNERABILITY)
        return bar_pics.invisible_invulnerable_face;
    if (cl.items & IT_QUAD)
        return bar_pics.quad_face;
    if (cl.items & IT_INVISIBILITY)
        return bar_pics.invisible_face;
    if (cl.items & IT_INVULNERABILITY)
        return bar_pics.invulnerable_face;

    // A health of 59 gives band 2. The clamp puts health beyond the last band, as after a bonus,
    // on the last face.
    const int band = std::clamp<int>(cl.stats[STAT_HEALTH] / HEALTH_PER_FACE, 0, std::size(bar_pics.faces) - 1);
    return cl.face_animation_time >= cl.time ? bar_pics.faces[band].in_pain : bar_pics.faces[band].calm;
}

void Sbar_DrawFace()
{
    // True for the modes 4, 5 and 6.
    const bool capturing_flags = teamplay.value > 3 && teamplay.value < 7;
    if (drovan_game && cl.maxclients > 1 && capturing_flags)
        Sbar_DrawTeamScore(FACE_X);
    else
        Sbar_DrawPic(FACE_X, 0, FacePicture());
}

// False when none of the kinds is in use.
bool DrawAmmoIcon(int first_bit, std::span<const pic_t> kinds)
{
    for (int kind = 0; kind < std::ssize(kinds); kind++) {
        if (Sbar_HasItem(first_bit + kind)) {
            Sbar_DrawPic(AMMO_X, 0, kinds[kind]);
            return true;
        }
    }
    return false;
}

void DrawAmmo()
{
    // The powered kinds are tried only when no ordinary kind is in use, so the two icons cannot be
    // drawn over each other.
    if (drovan_game && !DrawAmmoIcon(DROVAN_FIRST_AMMO, bar_pics.ammo))
        DrawAmmoIcon(DROVAN_FIRST_POWERED_AMMO, bar_pics.drovan.ammo);
    // Leaves before the number; only the icon drawn above for drovan_game remains.
    if (mod_kiu.Enabled())
        return;
    if (!drovan_game)
        DrawAmmoIcon(FIRST_AMMO, bar_pics.ammo);
    DrawAmount(AMMO_X, cl.stats[STAT_AMMO], PLACES, cl.stats[STAT_AMMO] <= LOW_AMMO);
}

// That game's weapons take the keys' place in the inventory.
void DrawSelvaneKeys()
{
    constexpr int KEYS_X = 209;
    constexpr int KEY_Y[] = {3, 12};
    for (int key = 0; key < std::ssize(KEY_Y); key++) {
        if (Sbar_HasItem(FIRST_KEY_BIT + key))
            Sbar_DrawPic(KEYS_X, KEY_Y[key], bar_pics.keys[key]);
    }
}

void DrawMainBar()
{
    Sbar_DrawPic(0, 0, bar_pics.main_bar);
    if (selvane_game)
        DrawSelvaneKeys();
    DrawArmor();
    if (!mod_kiu.Enabled())
        Sbar_DrawFace();
    // Drawn even where mod_kiu hides the face, and with as many places as mod_hdigits asks for.
    DrawAmount(FACE_X, cl.stats[STAT_HEALTH], mod_hdigits.Int(), cl.stats[STAT_HEALTH] <= LOW_HEALTH);
    DrawAmmo();

    if (mod_rpg.Enabled()) {
        for (const auto& [x, label] : {std::pair{8, "{ Ammo }"}, {120, "{ Life }"}, {264, "{ Mana }"}})
            Sbar_DrawString(x, -8, label);
    }
}

}  // namespace

void Sbar_Draw()
{
    // The console covers the whole screen. Returning here also skips the heartbeat, which sounds
    // only while the bar gets its turn to draw.
    if (screen.console_height == static_cast<float>(vid.height))
        return;
    Heartbeat();

    if (screen.status_lines > STATUS_BAR_LINES) {
        Sbar_DrawInventory();
        if (cl.maxclients != 1)
            Sbar_DrawFrags();
    }

    // Death brings up the scoreboard even when status_lines is 0 and the main bar would be hidden.
    if (cl.stats[STAT_HEALTH] <= 0) {
        Sbar_DrawPic(0, 0, bar_pics.score_bar);
        Sbar_DrawScoreboard();
    } else if (screen.status_lines != 0) {
        DrawMainBar();
    }

    if (cl.game_type == GAME_DEATHMATCH)
        Sbar_DrawMiniFrags();
}
