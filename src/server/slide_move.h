// Moving one entity through the world: sliding along what it hits, climbing steps, and getting out of solids.
#pragma once

#include "server/world.h"

// The bits of what SV_FlyMove returns.
enum {
    BLOCKED_BY_FLOOR = 1,
    BLOCKED_BY_WALL = 2,
    BLOCKED_TRAPPED = 3,  // inside a solid
    BLOCKED_WEDGED = 7,   // in a corner of more than two planes
};

// What is left of a velocity after meeting a plane. An overbounce of 1 slides along it, and more rebounds.
vec3 SV_ClipVelocity(const vec3& velocity, const vec3& normal, float overbounce);

// Carries the entity along its velocity for that long, deflecting it off everything it hits. It is not relinked.
// wall_normal receives the normal of the last wall.
int SV_FlyMove(edict_t* entity, float seconds, vec3* wall_normal = nullptr);

// Moves the entity as far along the vector as it can go, relinks it and runs the impact.
trace_t SV_PushEntity(edict_t* entity, const vec3& push);

// One frame's slide that also climbs steps.
void SV_WalkMove(edict_t* entity);

// Remembers a free position, and takes an entity that is stuck back to the last one or to another nearby.
void SV_CheckStuck(edict_t* entity);

void SV_StandOn(edict_t* entity, const edict_t* ground);
