// The console variables that R_Init registers. On a dedicated server they keep their default texts and the value 0.
#pragma once

#include "core/cvar.h"
#include "server/vm/upcalls.h"

// The frame
extern cvar r_norefresh, r_speeds, r_novis, gl_finish, gl_far, gl_clear, gl_cull, gl_dither, r_mirroralpha;

// Surfaces
extern cvar r_dynamic, gl_keeptjunctions, gl_fbr, gl_envmap, gl_caustics, gl_geocaustics, gl_detail, gl_detailscale;
extern cvar r_wateralpha, r_wave, mod_zwater, r_dosky, gl_showpolys, gl_wireframe, gl_wireonly;

// Models
extern cvar r_drawviewmodel, r_shadows, softshadow, gl_stencilshadows, gl_nocolors, gl_glows, r_bobbing, r_ambient;
extern cvar r_ambient2;

// Effects
extern cvar extra_fx, r_drawflares, r_staticfx, gl_particles, gl_particledumb, gl_xrayblast;
extern cvar gl_rocketStyle, gl_sun, gl_sun_x, gl_sun_y, gl_sun_z;

// Fog, and the zone that it fades towards
extern cvar gl_fogenable, gl_fogstart, gl_fogend, gl_fogred, gl_foggreen, gl_fogblue, gl_fogsky, zone_enable;
extern cvar zone_speed, zone_start, zone_end, zone_fogred, zone_foggreen, zone_fogblue;

// The 2D layers
extern cvar centerfade, centeryoffset, print_center_to_console, sbar_alpha, sbar_weaponsalpha, con_alpha, con_3dfont;
extern cvar mapshots, fpscroak;

// Sound
extern cvar sound_block, sound_eco;

// The timed command
extern cvar crono, cronostep, cronocmd, cronotime;

void R_RegisterVariables();

// Registers the variables of the timed command.
void R_InitCrono();
