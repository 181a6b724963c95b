// Drawing brush surfaces with their textures and lightmaps, many at a time so that they share binds and state.
#pragma once

#include "render/polygons.h"

// The frame of the texture's animation that shows now.
const bsp_texture_t* R_TextureAnimation(const bsp_texture_t* texture, bool alternate);

// These draw each surface's shown_texture, and may reorder the list. Only solid surfaces get scripts and overlays.
void R_DrawSolidSurfaces(std::span<bsp_surface_t*> surfaces);
void R_DrawTranslucentSurfaces(std::span<bsp_surface_t*> surfaces, float alpha);

// A sky or liquid surface of a brush entity, which neither warps nor emits.
void R_DrawUnlitSurface(const bsp_surface_t& surface, float alpha);

void R_DrawPolyOutlines(surface_list surfaces);
