// Liquid surfaces: their swirl and waves, and what their vertices give off.
#pragma once

struct bsp_surface_t;

// A sine of amplitude 8, from a table.
float R_Turbulence(double radians);

// In the current colour and texture mode.
void R_DrawLiquidSurface(const bsp_surface_t& surface);

// Lets the lava of a new map light its r_autohell fires.
void R_ResetLiquidEmitters();
