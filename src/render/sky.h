// The sky: two layers of cloud or a box, and the weather that falls from its surfaces.
#pragma once

#include <array>
#include <span>
#include <string>

#include "core/resources/upcalls.h"

// Right, back, left, front, up, down: the endings of a sky box's image names, in the order of its textures.
constexpr std::array<const char*, 6> SKY_FACE_SUFFIXES = {"rt", "bk", "lf", "ft", "up", "dn"};

// The sky box's name; empty while the cloud layers are shown.
extern std::string sky_name;

void R_LoadSky_f();

// Starts the sky-box script's cycle over.
void R_ResetSkyCycle();

void R_DrawSkyBox();

// Draws the cloud layers unless there is a box, and lets the weather fall.
void R_DrawSkyChain(std::span<bsp_surface_t* const> surfaces);
