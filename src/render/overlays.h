// The passes that lay a second texture over surfaces already drawn. Each is skipped when its texture is missing.
#pragma once

#include "render/polygons.h"

void R_DrawDetailPass(surface_list surfaces);
void R_DrawScriptDetailPass(surface_list surfaces, int texture, int scale);

// These two follow the eye, and need gl_envmap.
void R_DrawEnvMapPass(surface_list surfaces);
void R_DrawShinyPass(surface_list surfaces);

// Rippling light, and the same standing still.
void R_DrawCausticsPass(surface_list surfaces);
void R_DrawGeoCausticsPass(surface_list surfaces);
