// The view: where the eye and the weapon are each frame.
#pragma once

#include "client/color_shifts.h"
#include "core/cvar.h"

extern cvar crosshair, gl_fademodels, cl_bob, cl_bobv2, scr_ofsx;

// Called in every mode, before the file system starts.
void V_Init();

// Works out r_viewdef's origin and angles, and has the scene drawn.
void V_RenderView();

// Reads svc_damage.
void V_ParseDamage();

void V_StartPitchDrift();
void V_StopPitchDrift();
