// Mirrors: the scene drawn again from the reflected eye, into the holes that the main view left.
#pragma once

#include <span>

struct bsp_surface_t;

// While mirrors are enabled the main view keeps to the depths below this one, so no reflection can cover it.
constexpr float FIRST_REFLECTION_DEPTH = 0.5f;

bool R_MirrorsEnabled();

void R_ForgetMirrors();
void R_AddMirror(bsp_surface_t& surface);

// For surfaces that the main view leaves undrawn, and that a reflection would take for holes to fill.
void R_KeepReflectionsOut(std::span<bsp_surface_t* const> surfaces);

// Draws every mirror that the main scene added, and puts the main view back.
void R_DrawMirrors();

// Flips the projection matrix, which must be current, for the mirror being drawn.
void R_MirrorFlip();
