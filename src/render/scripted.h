// Texture scripts at drawing time: their animation, their moving coordinates, and pictures drawn through them.
#pragma once

struct pic_t;

// Advances the script's animation and returns the texture of its current frame.
int R_ScriptAnimFrame(int script);

// A picture's texture coordinate after the script's turbulence, scrolling and scale.
float R_ScriptScrollS(float s, int script);
float R_ScriptScrollT(float t, int script);

// Once for every stage of the picture's script.
void R_DrawPicScripted(int x, int y, const pic_t& pic);
