// The console variables that the server registers.
#pragma once

#include "core/cvar.h"

// Physics and movement.
extern cvar sv_maxvelocity, sv_gravity, sv_friction, edgefriction, sv_stopspeed, sv_maxspeed, sv_accelerate;
extern cvar sv_idealpitchscale, sv_aim, sv_nostep, sv_stepheight, sv_jumpstep, mod_smartroute;

// The view angles of clc_move travel as floats. Server and client must agree on it.
extern cvar impaim;

extern cvar sp_nofarsound, gamedir;

// The look of a map, which its settings script chooses and the player's side reads.
extern cvar sv_skyvalue, sv_skydim, sv_skyspeedscale, sv_skyflattern;
extern cvar r_autolava, r_autohell, r_autotele, r_autosnow, r_autorain, r_autometeor, r_autofogwater, r_autofogfog;
extern cvar r_autowindx, r_autowindy, r_autowindz, r_autobubbleglobal, r_autolightday, r_autozing, r_autobubbles;
extern cvar r_autofoot, r_beamadjust, r_autograss, r_grassdensity, r_grasspeed, r_hearthbeat;

void SV_RegisterVariables();
