// The collision world: where the server's entities are, what they touch, and what stops a moving box.
#pragma once

#include "server/entity_kinds.h"
#include "server/trace.h"

enum move_kind {
    MOVE_NORMAL,
    MOVE_NOMONSTERS,  // only brush entities block
    MOVE_MISSILE,     // the box is larger against monsters
};

// Starts afresh over the bounds of the server's world model.
void SV_ClearWorld();

// Must follow every change of an entity's origin, size or solid kind. It sets abs_min, abs_max and the leaves.
void SV_LinkEdict(edict_t* entity, bool touch_triggers);
void SV_UnlinkEdict(edict_t* entity);

// The nearest impact of a box that moves through the world and the solid entities. The mover, which may be null, passes
// through itself, its owner and what it owns.
trace_t SV_Move(const vec3& start, const vec3& mins, const vec3& maxs, const vec3& end, move_kind kind, edict_t* mover);

// The same against one entity.
trace_t SV_ClipMoveToEntity(edict_t* entity, const vec3& start, const vec3& mins, const vec3& maxs, const vec3& end);

// The world when the entity is stuck in something solid, otherwise null.
edict_t* SV_TestEntityPosition(edict_t* entity);

// True while `env_engine` is set and the server's world has a terrain.
bool SV_TerrainCollides();
