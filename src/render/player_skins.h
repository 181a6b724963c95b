// The players' skins, in the colours that each has chosen.
#pragma once

#include "render/draw.h"

struct clentity_t;

// Replaces the two rows of the palette that players wear by the rows of these numbers, from 0 to 15.
color_translation R_PlayerTranslation(int top_color, int bottom_color);

void R_ReservePlayerSkins();

// The texture that stands in for the entity's skin; 0 when it has none of its own.
int R_PlayerSkin(const clentity_t& entity);
