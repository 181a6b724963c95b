// The view: where the eye and the weapon are each frame, and the colours blended over the picture.
#pragma once

#include "core/cvar.h"

extern cvar crosshair, gl_fademodels, v_gamma, cl_bob, cl_bobv2, scr_ofsx;

// The colour laid over the finished view; all four run from 0 to 1.
struct screen_blend {
    vec3 color;
    float alpha = 0;
};
extern screen_blend v_blend;

// Called in every mode, before the file system starts.
void V_Init();

// Works out r_viewdef's origin and angles, and has the scene drawn.
void V_RenderView();

// Reads svc_damage.
void V_ParseDamage();

void V_StartPitchDrift();
void V_StopPitchDrift();

// Chooses the colour shift of the medium that the eye is in.
void V_SetContentsColor(int contents);

// Combines the colour shifts into v_blend.
void V_CalcBlend();

// Fades the colour shifts by one frame.
void V_UpdatePalette();
