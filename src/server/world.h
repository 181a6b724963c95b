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

// The same for the mover's own box, and for a point that only brushes stop.
inline trace_t SV_MoveEntityBox(edict_t* mover, const vec3& start, const vec3& end, move_kind kind = MOVE_NORMAL)
{
    return SV_Move(start, mover->fields.mins, mover->fields.maxs, end, kind, mover);
}

inline trace_t SV_ProbeBrushes(edict_t* mover, const vec3& start, const vec3& end)
{
    return SV_Move(start, {}, {}, end, MOVE_NOMONSTERS, mover);
}

// A box against one entity.
trace_t SV_ClipMoveToEntity(edict_t* entity, const vec3& start, const vec3& mins, const vec3& maxs, const vec3& end);

// The world when the entity is stuck in something solid, otherwise null.
edict_t* SV_TestEntityPosition(edict_t* entity);

// True while `env_engine` is set and the server's world has a terrain.
bool SV_TerrainCollides();

// Traces against the terrain, and sets or clears the subject's FL_ONGROUND by the result.
trace_t SV_ClipToTerrain(edict_t* subject, const vec3& start, const vec3& end);

inline bool SV_IsTurnedBrush(const edict_t* entity)
{
    return entity->fields.solid == SOLID_BSP && entity->fields.angles != vec3{};
}

// A vector as something with those axes sees it: x ahead, y to the left, z up.
inline vec3 SV_InFrameOf(const orientation& axes, const vec3& v)
{
    return {DotProduct(v, axes.forward), -DotProduct(v, axes.right), DotProduct(v, axes.up)};
}

// Boxes that only share a face count as touching. The first four tests share one branch, which is easy to predict.
inline bool SV_BoxesTouch(const vec3& mins, const vec3& maxs, const vec3& other_mins, const vec3& other_maxs)
{
    return (mins.x <= other_maxs.x) & (maxs.x >= other_mins.x) & (mins.y <= other_maxs.y) & (maxs.y >= other_mins.y) &&
           mins.z <= other_maxs.z && maxs.z >= other_mins.z;
}
