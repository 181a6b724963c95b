// Placing, turning and looking: what built-ins, the engine's own behaviours and monster movement have in common.
#pragma once

#include "server/vm/edict.h"

// Both relink the entity without touching triggers. Bounds that are inside out are a program error.
void SV_SetEntityOrigin(edict_t* entity, const vec3& origin);
void PF_SetBounds(edict_t* entity, const vec3& mins, const vec3& maxs);

// The angle after turning the shorter way towards the ideal, by at most speed degrees.
float SV_ApproachAngle(float ideal, float speed, float current);

// Turns the entity towards its ideal yaw by its yaw speed.
void SV_TurnToIdealYaw(edict_t* entity);

// True when no wall stands between the viewer's eye and the point as high above the target.
bool SV_EntityVisible(edict_t* viewer, const edict_t* target);

// True when ten points of the entity's box are in open air. Only two of its corners are displaced.
bool SV_BoxIsClear(const edict_t* entity, const vec3& displacement);

void SV_SetNextThink(edict_t* entity, float delay);

// Has the engine's own behaviour of that code run as the entity's next think.
void SV_ScheduleSelfCall(edict_t* entity, int code, float delay);

// Whole degrees from 0 to 359. The pitch counts upwards.
float PR_VectorToYaw(const vec3& direction);
vec3 PR_VectorToAngles(const vec3& direction);
