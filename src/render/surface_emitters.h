// What rises and grows from the vertices of solid surfaces: mist and grass.
#pragma once

#include "render/polygons.h"

void R_EmitSurfaceMist(surface_list surfaces);

// Grass is made of entities that last one frame. The higher the density, from -1 to 1, the fewer vertices get one.
void R_EmitSurfaceGrass(surface_list surfaces);
void R_EmitScriptGrass(surface_list surfaces, model_t* model, float density);

// These have all their grass for this view, and get no more when a mirror shows them again.
void R_NotePlantedSurfaces(surface_list surfaces);
