// Drawing animated meshes, in their three generations.
#pragma once

struct clentity_t;

// The first two generations: blended between poses, shaded, and with glow and shadow.
void R_DrawAliasEntity(clentity_t& entity);

// The third: unshaded, and frame by frame.
void R_DrawV3Model(clentity_t& entity);
