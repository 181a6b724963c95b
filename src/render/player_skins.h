// The players' skins, in the colours that each has chosen.
#pragma once

struct clentity_t;

void R_ReservePlayerSkins();

// The texture that stands in for the entity's skin; 0 when it has none of its own.
int R_PlayerSkin(const clentity_t& entity);
