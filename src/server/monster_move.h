// How monsters step about and chase their goals.
#pragma once

#include "core/math.h"

struct edict_t;

// False when a corner of the entity's box hangs over a drop of more than a step.
bool SV_StandsOnGround(edict_t* entity);

// Takes one step, up or down stairs for a walker. False when the entity could not, and has stayed where it was.
bool SV_MonsterStep(edict_t* entity, const vec3& move, bool relink);

// Turns towards the yaw and steps along it. True as well when the way is free but the entity still has to turn.
bool SV_StepTowardYaw(edict_t* entity, float yaw, float distance);

// Remembers where the entity has seen its enemy. True when it sees it now.
bool SV_UpdateChaseTrail(edict_t* entity);

// Steps in the first direction that works, trying those towards the goal first.
void SV_NewChaseDirection(edict_t* entity, edict_t* goal, float distance);

// True when the two boxes come within the distance on every axis.
bool SV_WithinReach(const edict_t* entity, const edict_t* goal, float distance);

// One step of a chase after the entity's goal_entity. False when the entity neither stands, flies nor swims.
bool SV_StepTowardGoal(edict_t* entity, float distance);
