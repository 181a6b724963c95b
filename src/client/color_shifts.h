// The colours laid over the picture: those of the medium, of damage, of a bonus and of a power-up.
#pragma once

#include <array>

#include "core/cvar.h"

extern cvar v_gamma;

// All four run from 0 to 1.
struct screen_blend {
    vec3 color;
    float alpha = 0;
};
extern screen_blend v_blend;

// What v_gamma makes of each level of a colour.
extern std::array<byte, 256> v_gamma_table;

void V_InitColorShifts();

// Chooses the colour shift of the medium that the eye is in.
void V_SetContentsColor(int contents);

// Reddens the picture; armour makes the red paler.
void V_FlashDamage(float amount, int armor, int blood);

// Combines the colour shifts into v_blend.
void V_CalcBlend();

// Fades the colour shifts by one frame.
void V_UpdatePalette();
