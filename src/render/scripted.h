// Texture scripts at drawing time: their animation, their moving coordinates, and pictures drawn through them.
#pragma once

struct pic_t;
struct rscript_t;

// The current frame of the script's animation, else its map; 0 when it has neither.
int R_ScriptTexture(int script);

// How far the stage's turbulence moves the texture coordinate `along`.
float R_ScriptTurbulence(const rscript_t& stage, float along, float across);

// Once for every stage of the picture's script.
void R_DrawPicScripted(int x, int y, const pic_t& pic);
