// The optional effects that belong to a view and not to anything in the map.
#pragma once

// The flares of gl_sun, and the eye's adjustment to its glare.
void R_DrawSunFlare();

void R_DrawLaserSight();
void R_FlashlightDlights();

// The flat sheet of cloud over the world's origin.
void R_DrawCloudLayer();
