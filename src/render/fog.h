// Fog: that of liquids, that of the map, and the zones between which the map's fog fades.
#pragma once

#include "core/math.h"

vec3 R_FogColor();

// For a scene whose eye is in a leaf of these contents. Also switches the floating dust.
void R_SetLiquidFog(int contents);

// The fog of gl_fogenable, which stays in force until the next scene finds the eye in a liquid.
void R_SetDistanceFog();

// Moves the fog one step towards the zone's, and ends the fade when it is there.
void R_FadeZoneFog();

void R_LoadZone_f();
void R_SaveZone_f();
void R_PrintZone_f();
void R_AutoToZone_f();
