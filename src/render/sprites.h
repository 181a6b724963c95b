// Drawing sprites.
#pragma once

struct clentity_t;

void R_DrawSpriteEntity(const clentity_t& entity);
