// Brush models in the scene: the walk through the world's tree, and brush entities.
#pragma once

struct clentity_t;

// Also lists the static entities in view, and sets the liquid and mirror surfaces aside for later.
void R_DrawWorldModel();

// The liquid surfaces that the world set aside.
void R_DrawWaterChain();

void R_DrawBrushEntity(clentity_t& entity);
