// Turns a player's movement command into the velocity and view of its entity.
#pragma once

#include "net/protocol.h"

struct edict_t;

void SV_ClientThink(edict_t* player, const movecmd_t& command);

// Sets ideal_pitch from the slope of the ground ahead.
void SV_ComputeIdealPitch(edict_t* player);

// The degrees by which a sideways velocity rolls the view.
float V_CalcRoll(const vec3& angles, const vec3& velocity);
