// What the numbers in an entity's move_type, solid, flags and water_level fields mean.
#pragma once

#include "server/vm/edict.h"

// The fields are floats, so these are plain integers that compare with them.
constexpr int MOVETYPE_NONE = 0;
constexpr int MOVETYPE_WALK = 3;
constexpr int MOVETYPE_STEP = 4;  // monsters: the game logic moves them, the physics only lets them fall
constexpr int MOVETYPE_FLY = 5;
constexpr int MOVETYPE_TOSS = 6;
constexpr int MOVETYPE_PUSH = 7;  // doors, lifts and trains
constexpr int MOVETYPE_NOCLIP = 8;
constexpr int MOVETYPE_FLYMISSILE = 9;
constexpr int MOVETYPE_BOUNCE = 10;
constexpr int MOVETYPE_BOUNCEMISSILE = 11;
constexpr int MOVETYPE_FOLLOW = 12;
constexpr int MOVETYPE_PULLPOINT = 13;
constexpr int MOVETYPE_PULLENTITY = 14;
constexpr int MOVETYPE_ATTACHED = 15;
constexpr int MOVETYPE_SURFACE = 16;  // players only
constexpr int MOVETYPE_PITCHFLY = 19;

constexpr int SOLID_NOT = 0;
constexpr int SOLID_TRIGGER = 1;
constexpr int SOLID_BBOX = 2;
constexpr int SOLID_SLIDEBOX = 3;
constexpr int SOLID_BSP = 4;
constexpr int SOLID_SOFTBOX = 5;  // passes through slide boxes and other soft boxes

enum entity_flag {
    FL_FLY = 1,
    FL_SWIM = 2,
    FL_CLIENT = 8,
    FL_INWATER = 16,
    FL_MONSTER = 32,
    FL_GODMODE = 64,
    FL_NOTARGET = 128,
    FL_ITEM = 256,  // can be touched from further away
    FL_ONGROUND = 512,
    FL_PARTIALGROUND = 1024,  // stands partly over a drop, and may step off edges
    FL_WATERJUMP = 2048,
};

// How deep an entity is in a liquid.
constexpr int WATER_LEVEL_DRY = 0;
constexpr int WATER_LEVEL_FEET = 1;
constexpr int WATER_LEVEL_WAIST = 2;
constexpr int WATER_LEVEL_EYES = 3;

inline int SV_MoveType(const edict_t* entity)
{
    return Truncate(entity->fields.move_type);
}

inline int SV_Solid(const edict_t* entity)
{
    return Truncate(entity->fields.solid);
}

// True when any of the flags is set.
inline bool SV_HasFlag(const edict_t* entity, int flags)
{
    return (Truncate(entity->fields.flags) & flags) != 0;
}

inline void SV_SetFlag(edict_t* entity, int flags)
{
    entity->fields.flags = static_cast<float>(Truncate(entity->fields.flags) | flags);
}

inline void SV_ClearFlag(edict_t* entity, int flags)
{
    entity->fields.flags = static_cast<float>(Truncate(entity->fields.flags) & ~flags);
}

inline vec3 SV_BoxCenter(const edict_t* entity)
{
    return entity->fields.origin + (entity->fields.mins + entity->fields.maxs) * 0.5f;
}

inline bool SV_HasClassName(const edict_t* entity, std::string_view name)
{
    return PR_String(entity->fields.classname) == name;
}
