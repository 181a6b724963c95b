// Doors, lifts and trains: they carry and shove what is in their way, and stand still when something will not give.

#include <algorithm>
#include <vector>

#include "server/game_calls.h"
#include "server/physics.h"
#include "server/slide_move.h"

namespace {

struct placement {
    edict_t* entity;
    vec3 origin;
    vec3 angles;
};

// Where the entities that the present push has moved came from.
std::vector<placement> moved_entities;

placement PlacementOf(edict_t* entity)
{
    return {entity, entity->fields.origin, entity->fields.angles};
}

void PutBack(const placement& former, bool touch_triggers)
{
    former.entity->fields.origin = former.origin;
    former.entity->fields.angles = former.angles;
    SV_LinkEdict(former.entity, touch_triggers);
}

bool IsPushable(const edict_t* entity)
{
    const int move_type = SV_MoveType(entity);
    return !entity->is_free && move_type != MOVETYPE_PUSH && move_type != MOVETYPE_NONE &&
           move_type != MOVETYPE_FOLLOW && move_type != MOVETYPE_NOCLIP;
}

// True when the entity rides on the pusher, or is stuck inside the box that the pusher has moved into.
bool MustMove(edict_t* entity, const edict_t* pusher, const vec3& mins, const vec3& maxs)
{
    const entity_fields& fields = entity->fields;
    if (SV_HasFlag(entity, FL_ONGROUND) && fields.ground_entity == pusher->reference)
        return true;
    for (int axis = 0; axis < 3; axis++) {
        if (fields.abs_min[axis] >= maxs[axis] || fields.abs_max[axis] <= mins[axis])
            return false;
    }
    return SV_TestEntityPosition(entity) != nullptr;
}

// The pusher has moved already, so it must not be in the way. False when the entity ends up stuck.
bool Shove(edict_t* entity, const vec3& move, edict_t* pusher, float pusher_solid)
{
    pusher->fields.solid = SOLID_NOT;
    SV_PushEntity(entity, move);
    pusher->fields.solid = pusher_solid;
    return !SV_TestEntityPosition(entity);
}

// Points, corpses and items hold nothing up; the last two are squashed flat.
bool GivesWay(edict_t* entity)
{
    entity_fields& fields = entity->fields;
    if (fields.mins.x == fields.maxs.x)
        return true;
    if (fields.solid != SOLID_NOT && fields.solid != SOLID_TRIGGER)
        return false;
    fields.maxs = fields.mins = {0, 0, fields.mins.z};
    return true;
}

// The obstacle is the last of the moved entities.
void UndoPush(const placement& pusher_before, float seconds)
{
    edict_t* pusher = pusher_before.entity;
    const placement& obstacle = moved_entities.back();
    PutBack(obstacle, true);
    PutBack(pusher_before, false);
    pusher->fields.local_time -= seconds;
    if (pusher->fields.blocked != function_t::none)
        SV_RunFunction(pusher->fields.blocked, pusher, obstacle.entity);
    for (const placement& former : moved_entities)
        PutBack(former, false);
}

// Has `carry` move every entity that the pusher's move into the box affects; it returns false for one left stuck.
template <typename Carry>
void CarryEntities(const placement& pusher_before, float seconds, vec3 mins, vec3 maxs, Carry carry)
{
    moved_entities.clear();
    for (int number = 1; number < sv_entities.num_edicts; number++) {
        edict_t* entity = &sv_entities.records[number];
        if (!IsPushable(entity) || !MustMove(entity, pusher_before.entity, mins, maxs))
            continue;
        if (SV_MoveType(entity) != MOVETYPE_WALK)
            SV_ClearFlag(entity, FL_ONGROUND);
        moved_entities.push_back(PlacementOf(entity));
        if (!carry(entity) && !GivesWay(entity)) {
            UndoPush(pusher_before, seconds);
            return;
        }
    }
}

void SV_PushTranslate(edict_t* pusher, float seconds)
{
    entity_fields& fields = pusher->fields;
    fields.local_time += seconds;
    if (fields.velocity == vec3{})
        return;

    const placement before = PlacementOf(pusher);
    const vec3 move = fields.velocity * seconds;
    const vec3 mins = fields.abs_min + move;
    const vec3 maxs = fields.abs_max + move;
    fields.origin += move;
    SV_LinkEdict(pusher, false);

    CarryEntities(before, seconds, mins, maxs, [&](edict_t* entity) {
        const bool is_solid = SV_Solid(pusher) >= SOLID_BBOX && SV_Solid(pusher) <= SOLID_SOFTBOX;
        return !is_solid || Shove(entity, move, pusher, fields.solid);
    });
}

void SV_PushRotate(edict_t* pusher, float seconds)
{
    entity_fields& fields = pusher->fields;
    const placement before = PlacementOf(pusher);
    const vec3 turn = fields.angular_velocity * seconds;
    const orientation axes = AngleVectors(-turn);
    fields.angles += turn;
    fields.local_time += seconds;
    SV_LinkEdict(pusher, false);

    CarryEntities(before, seconds, fields.abs_min, fields.abs_max, [&](edict_t* entity) {
        const vec3 arm = entity->fields.origin - fields.origin;
        if (!Shove(entity, SV_InFrameOf(axes, arm) - arm, pusher, SOLID_BSP))
            return false;
        entity->fields.angles += turn;
        return true;
    });
}

}  // namespace

// A pusher thinks by a clock of its own, local_time, which stands still while it is blocked.
void SV_Physics_Pusher(edict_t* pusher)
{
    entity_fields& fields = pusher->fields;
    const float time_before = fields.local_time;
    const float think_time = fields.next_think;
    const float move_seconds = std::min(SV_FrameTime(), std::max(0.0f, think_time - time_before));

    if (fields.angular_velocity != vec3{} && !SV_HasClassName(pusher, "misc_teleporttrain"))
        SV_PushRotate(pusher, SV_FrameTime());
    else if (move_seconds != 0)
        SV_PushTranslate(pusher, move_seconds);

    if (time_before < think_time && think_time <= fields.local_time) {
        fields.next_think = 0;
        pr_globals->time = static_cast<float>(sv.time);
        SV_RunFunction(fields.think, pusher, EDICT_NUM(0));
    }
}
