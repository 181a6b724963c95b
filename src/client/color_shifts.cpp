// The four colour shifts, and the screen blend that they make together.
#include "client/color_shifts.h"

#include <algorithm>
#include <utility>

#include "client/items.h"
#include "client/state.h"
#include "core/command.h"
#include "core/host_state.h"
#include "core/resources/hull.h"
#include "core/text.h"
#include "render/video.h"

// Keeps the tints of medium, damage, bonus and power-up in cl.color_shifts and mixes them into one
// colour and opacity. Events set a tint at once, while V_UpdatePalette picks the power-up tint,
// fades damage and bonus by the frame's length, and recomputes v_blend when a tint or the gamma
// has changed. The gamma table is built at start-up for gamma 1 and again whenever v_gamma takes
// another value.
cvar v_gamma{.name = "v_gamma", .string = "1", .archive = true};

screen_blend v_blend;
std::array<byte, 256> v_gamma_table;

namespace {

cvar gl_cshiftpercent{.name = "gl_cshiftpercent", .string = "100"};

// The last number is stored as percent, but V_CalcBlend divides it by 255: with gl_cshiftpercent
// at 100, a value of 150 covers 150 / 255, about 59% of the picture.
constexpr colorshift_t WATER_SHIFT{{130, 80, 50}, 64};
constexpr colorshift_t SLIME_SHIFT{{0, 25, 5}, 150};
constexpr colorshift_t LAVA_SHIFT{{255, 80, 0}, 150};
constexpr colorshift_t BONUS_SHIFT{{215, 186, 69}, 50};

// The first that the player holds shows.
constexpr std::pair<int, colorshift_t> POWERUP_SHIFTS[] = {
    {IT_QUAD, {{0, 0, 255}, 30}},
    {IT_SUIT, {{0, 255, 0}, 20}},
    {IT_INVISIBILITY, {{100, 100, 100}, 100}},
    {IT_INVULNERABILITY, {{255, 255, 0}, 30}},
};

constexpr std::array ARMOR_DAMAGE_COLOR{200, 100, 100};
constexpr std::array MIXED_DAMAGE_COLOR{220, 50, 50};
constexpr std::array BLOOD_DAMAGE_COLOR{255, 0, 0};
constexpr float PERCENT_PER_DAMAGE = 3;
constexpr int MAX_DAMAGE_PERCENT = 150;

// Percent per second.
constexpr double DAMAGE_FADE_RATE = 150;
constexpr double BONUS_FADE_RATE = 100;

colorshift_t empty_shift{{130, 80, 50}, 0};
float applied_gamma = 1;

void V_BuildGammaTable(float gamma)
{
    for (int level = 0; level < std::ssize(v_gamma_table); level++) {
        // Gamma 1 bypasses the formula so that each level maps to itself. Gamma 0.5 takes level 63
        // to sqrt(63.5 / 255.5) * 255 + 0.5 = 127.6, stored as 127.
        const int corrected = gamma == 1 ? level : Truncate(std::pow((level + 0.5) / 255.5, gamma) * 255 + 0.5);
        v_gamma_table[level] = static_cast<byte>(std::clamp(corrected, 0, 255));
    }
}

bool V_CheckGamma()
{
    if (std::exchange(applied_gamma, v_gamma.value) == v_gamma.value)
        return false;
    V_BuildGammaTable(applied_gamma);
    vid.recalc_view = true;
    return true;
}

void V_SetPowerupColor()
{
    colorshift_t& shift = cl.color_shifts[CSHIFT_POWERUP];
    // Cleared first, so that a power-up that has run out leaves no tint.
    shift.percent = 0;
    for (const auto& [item, powerup_shift] : POWERUP_SHIFTS) {
        if (cl.items & item) {
            shift = powerup_shift;
            return;
        }
    }
}

void Fade(colorshift_t& shift, double percent_per_second)
{
    // Percentages are whole numbers, so the fraction is cut off: 50 at 100 per second over 0.014 s
    // gives 48.6 and becomes 48.
    shift.percent = std::max(Truncate(shift.percent - host_state.frame_interval * percent_per_second), 0);
}

void SetEmptyShift_f()
{
    empty_shift = {{COM_Atoi(Cmd_Argv(1)), COM_Atoi(Cmd_Argv(2)), COM_Atoi(Cmd_Argv(3))}, COM_Atoi(Cmd_Argv(4))};
}

void BonusFlash_f()
{
    cl.color_shifts[CSHIFT_BONUS] = BONUS_SHIFT;
}

}  // namespace

void V_InitColorShifts()
{
    Cmd_AddCommands({{"v_cshift", SetEmptyShift_f}, {"bf", BonusFlash_f}});
    Cvar_RegisterVariables({&gl_cshiftpercent, &v_gamma});
    V_BuildGammaTable(applied_gamma);
}

void V_SetContentsColor(int contents)
{
    colorshift_t& shift = cl.color_shifts[CSHIFT_CONTENTS];
    switch (contents) {
    case CONTENTS_EMPTY:
    case CONTENTS_SOLID: shift = empty_shift; break;
    case CONTENTS_LAVA: shift = LAVA_SHIFT; break;
    case CONTENTS_SLIME: shift = SLIME_SHIFT; break;
    default: shift = WATER_SHIFT; break;
    }
}

void V_FlashDamage(float amount, int armor, int blood)
{
    colorshift_t& shift = cl.color_shifts[CSHIFT_DAMAGE];
    // Hits add up: 20 points of damage add 60, which take about 0.4 s to fade.
    shift.percent = std::clamp(shift.percent + Truncate(PERCENT_PER_DAMAGE * amount), 0, MAX_DAMAGE_PERCENT);
    shift.color = armor > blood ? ARMOR_DAMAGE_COLOR : armor != 0 ? MIXED_DAMAGE_COLOR : BLOOD_DAMAGE_COLOR;
}

void V_CalcBlend()
{
    vec3 color;
    float alpha = 0;
    for (const colorshift_t& shift : cl.color_shifts) {
        const float cover = gl_cshiftpercent.value * static_cast<float>(shift.percent) / 100 / 255;
        // Each shift covers part of what still shows through. Covers of 0.25 and then 0.5 give
        // 0.25 + 0.5 * 0.75 = 0.625, and the second colour gets 0.5 / 0.625 = 80% of the mix.
        alpha += cover * (1 - alpha);
        // Nothing covers the picture yet, and the division by alpha below would be by zero.
        if (alpha == 0)
            continue;
        const auto [red, green, blue] = shift.color;
        const vec3 shift_color{static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue)};
        color = VectorLerp(color, shift_color, cover / alpha);
    }
    v_blend = {.color = color / 255, .alpha = std::clamp(alpha, 0.0f, 1.0f)};
}

void V_UpdatePalette()
{
    V_SetPowerupColor();
    // Compared before the fade, so what this frame's fade changes is noticed in the next frame.
    const bool shifts_changed = std::exchange(cl.previous_color_shifts, cl.color_shifts) != cl.color_shifts;
    Fade(cl.color_shifts[CSHIFT_DAMAGE], DAMAGE_FADE_RATE);
    Fade(cl.color_shifts[CSHIFT_BONUS], BONUS_FADE_RATE);
    if (V_CheckGamma() || shifts_changed)
        V_CalcBlend();
}
