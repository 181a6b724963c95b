// The optional effects that belong to a view and not to anything in the map.
#pragma once

#include "core/math.h"

// The flares of gl_sun, and the eye's adjustment to its glare.
void R_DrawSunFlare();

// These start at the player's eye, which a reflection keeps, and point where the player aims.
void R_DrawLaserSight(const vec3& eye);
void R_FlashlightDlights(const vec3& eye);

// The flat sheet of cloud over the world's origin.
void R_DrawCloudLayer();
