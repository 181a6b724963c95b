// What the game-logic machine needs from the folders above it. Each is defined by its owner.
#pragma once

#include "core/cvar.h"

// client/

extern cvar mod_rpg, mod_showlight, mod_shadowlit, mod_cityofangels, mod_handicap;

double CL_Time();

// 0 for an index that names no statistic.
int CL_Stat(int index);

// Empty while the client has no level.
const char* CL_LastPrecachedModel();

vec3 CL_ViewEntityOrigin();

// Starts the sound that the client has precached under that index, if there is one.
void CL_StartPrecachedSound(int entity, int channel, int index, const vec3& origin, float loudness, float attenuation);

// Starts any sound, as if the player made it.
void CL_StartSoundAtListener(const char* sample, int channel, float loudness);

// A jagged bolt of particle lightning.
void CL_LightningLine(const vec3& from, const vec3& to);

// The built-in with which conproc.dat adds a console command, named by its first parameter.
void CL_RegisterConprocCommand();

// render/

extern cvar gl_particle_fire, sound_ecovol;

void SCR_StartCenterPrint(const char* text);

void R_ParticleEffect(const vec3& origin, const vec3& direction, int palette_color, int count);

// The colour runs from 0 to 255.
void R_ColoredLine(const vec3& start, const vec3& end, const vec3& color);

// One of the particle effects that game logic starts by number, from 0.
constexpr int GAME_LOGIC_EFFECT_COUNT = 52;
void R_GameLogicEffect(int number, const vec3& origin);

// ui/

// Items 1 to 9; any other number sets the title's pair.
void QMenu_SetItem(int number, const char* text, const char* command);

// The name is looked up under pics/.
void HUD_LoadForGameLogic(const char* name, const char* tag, int anchor, int x, int y);
