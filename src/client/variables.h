// The console variables that CL_Init registers. Many are read only by other folders; on a dedicated server all are 0.
#pragma once

#include "core/cvar.h"
#include "server/upcalls.h"
#include "server/vm/upcalls.h"

// Registered as _cl_name and _cl_color.
extern cvar cl_name, cl_color;

extern cvar cl_upspeed, cl_forwardspeed, cl_backspeed, cl_sidespeed, cl_movespeedkey;
extern cvar cl_yawspeed, cl_pitchspeed, cl_anglespeedkey, cl_autoimpulse;
extern cvar lookspring, lookstrafe, sensitivity, in_mlook, m_pitch, m_yaw, m_forward, m_side;

extern cvar cl_shownet, cl_nolerp, cl_fxprog, dem_rewind, timedemo_profile;

extern cvar cl_grenclassic, r_aspect, r_autofluor, centerprint_blend, center_newfont;
extern cvar r_cloudplane, r_cloudimage, r_cloudz, r_cloudscale;

extern cvar mod_predator, mod_hdigits, mod_kiu, mod_lsig;
extern cvar mod_showspeed, mod_focus, mod_extendedparticle;

void CL_RegisterVariables();
