// Fog: that of liquids, and that of the map.
#pragma once

#include "core/math.h"

vec3 R_FogColor();

// For a scene whose eye is in a leaf of these contents. Also switches the floating dust.
void R_SetLiquidFog(int contents);

// The fog of gl_fogenable, which stays in force until the next scene finds the eye in a liquid.
void R_SetDistanceFog();
