// The physics frame: thinking, gravity, impacts, and one move for each movement type.

#include "server/physics.h"

#include <algorithm>

#include "core/console.h"
#include "server/game_calls.h"
#include "server/messages.h"
#include "server/slide_move.h"
#include "server/upcalls.h"
#include "server/variables.h"

namespace {

// Steps the world by one frame. SV_Physics goes through the entity records in order, sends client
// slots to SV_Physics_client and other entities to MoveEntity, and then advances sv.time.
// MoveEntity picks the mover by movement type; thinking comes before the move in ThinkAnd and
// SV_Physics_Toss, but after the fall in SV_Physics_Step. Velocity links the steps: pull and
// gravity change it, the move spends it, and a hit clips it. A think or touch function can free
// the entity, so ThinkAnd and SV_Physics_Toss check for that before they go on.
constexpr float BOUNCE_FACTOR = 1.5f;
// A bouncing entity that leaves a floor at 80 goes on, while one that leaves it at 50 comes to
// rest.
constexpr float MIN_BOUNCE_SPEED = 60;

// A monster that has been falling for longer than this lands audibly.
constexpr float HARD_FALL_SECONDS = 0.1f;
constexpr vec3 LANDING_DUST_OFFSET{0, 0, 16};

// Contents codes run downwards, so this takes in water and each code below it.
bool IsLiquid(int contents)
{
    return contents <= CONTENTS_WATER;
}

void PlaySound(const edict_t* entity, const char* sample)
{
    SV_StartSound(entity, 0, sample, DEFAULT_SOUND_VOLUME, DEFAULT_SOUND_ATTENUATION);
}

bool RaisesDust(const edict_t* mover, const edict_t* obstacle)
{
    const vec3& first = mover->fields.velocity;
    const vec3& second = obstacle->fields.velocity;
    // Signed components are added, so this is not a speed. The mover's sum loses its fraction
    // first: sums of 0.6 and 0.6 give 0 + 0.6, which truncates to 0 and raises no dust.
    const float drift = std::trunc(first.x + first.y + first.z) + second.x + second.y + second.z;
    return mover->fields.move_type != MOVETYPE_NONE && obstacle->fields.move_type != MOVETYPE_NONE &&
           !SV_HasFlag(mover, FL_ONGROUND | FL_CLIENT | FL_INWATER | FL_NOTARGET) && SV_Solid(mover) % 2 == 0 &&
           SV_Solid(obstacle) % 2 == 0 && Truncate(drift) > 0;
}

// Seen and heard only by a player in this process.
void ShowImpact(const edict_t* mover, const edict_t* obstacle)
{
    R_DustPuff(VectorLerp(mover->fields.origin, obstacle->fields.origin, 0.5f));
    for (const edict_t* party : {mover, obstacle}) {
        if (party->fields.model_index != WORLD_MODEL_INDEX)
            R_DustPuff(party->fields.origin);
    }
    if (SV_HasClassName(mover, "spike"))
        CL_RicochetSound(mover->fields.origin);
}

void SV_CheckWaterTransition(edict_t* entity)
{
    entity_fields& fields = entity->fields;
    const int contents = CL_PointContents(fields.origin);
    const bool first_look = fields.water_type == 0;
    // The two sides agree when the entity has crossed the surface: in liquid now and empty before,
    // or the reverse. A water_type of 0 means that it has not been looked at yet, so a new entity
    // makes no splash.
    if (!first_look && IsLiquid(contents) == (fields.water_type == static_cast<float>(CONTENTS_EMPTY)))
        PlaySound(entity, "misc/h2ohit1.wav");

    if (first_look || IsLiquid(contents)) {
        fields.water_type = static_cast<float>(contents);
        fields.water_level = WATER_LEVEL_FEET;
    } else {
        fields.water_type = CONTENTS_EMPTY;
        fields.water_level = static_cast<float>(contents);
    }
}

void PullTowards(edict_t* entity, const vec3& point)
{
    entity->fields.velocity += (point - entity->fields.origin) * SV_FrameTime() * entity->fields.pull_factor;
}

void SV_ApplyPullToEntity(edict_t* entity)
{
    PullTowards(entity, PR_Entity(entity->fields.follow_entity)->fields.origin);
}

// The types that SV_Physics_Toss moves without gravity.
bool Flies(int move_type)
{
    return move_type == MOVETYPE_FLY || move_type == MOVETYPE_FLYMISSILE || move_type == MOVETYPE_BOUNCEMISSILE ||
           move_type == MOVETYPE_PITCHFLY;
}

void Fall(edict_t* monster)
{
    // Taken before the move, since landing can change the velocity. With a gravity of 800 the
    // monster has to be falling faster than 80.
    const bool hard_fall = monster->fields.velocity.z < -HARD_FALL_SECONDS * sv_gravity.value;
    SV_ApplyGravity(monster);
    SV_CheckVelocity(monster);
    SV_FlyMove(monster, SV_FrameTime());
    SV_LinkEdict(monster, true);

    if (hard_fall && SV_HasFlag(monster, FL_ONGROUND)) {
        PlaySound(monster, "demon/dland2.wav");
        if (extra_fx.value > 1)
            R_DustPuff(monster->fields.origin + LANDING_DUST_OFFSET);
    }
}

void SV_Physics_Step(edict_t* monster)
{
    // With any of these flags set the monster is not moved here, and only its think function can
    // do so.
    if (!SV_HasFlag(monster, FL_ONGROUND | FL_FLY | FL_SWIM))
        Fall(monster);
    SV_RunThink(monster);
    SV_CheckWaterTransition(monster);
}

void SV_Physics_Noclip(edict_t* entity)
{
    entity_fields& fields = entity->fields;
    fields.angles += fields.angular_velocity * SV_FrameTime();
    // No trace is made, so nothing stops the entity. It has to be linked again because its origin
    // is written directly.
    fields.origin += fields.velocity * SV_FrameTime();
    SV_LinkEdict(entity, false);
}

// A model's pitch counts the other way round from a view's.
orientation ModelAxes(const vec3& angles)
{
    return AngleVectors({-angles.x, angles.y, angles.z});
}

// view_offset is the offset from the leader, taken when the leader's angles were punch_angle; view_angle is the offset
// from its angles.
void SV_Physics_Follow(edict_t* entity)
{
    entity_fields& fields = entity->fields;
    const entity_fields& leader = PR_Entity(fields.follow_entity)->fields;
    vec3 offset = fields.view_offset;
    // The offset is laid out along the old axes and then measured along the new ones. If the
    // leader turns from yaw 0 to 90, an offset of {10, 0, 0} becomes {0, 10, 0}. With equal angles
    // it is used as it is.
    if (leader.angles != fields.punch_angle) {
        const orientation then = ModelAxes(fields.punch_angle);
        const orientation now = ModelAxes(leader.angles);
        const vec3 unturned = then.forward * offset.x + then.right * offset.y + then.up * offset.z;
        offset = {DotProduct(unturned, now.forward), DotProduct(unturned, now.right), DotProduct(unturned, now.up)};
    }
    fields.origin = leader.origin + offset;
    fields.angles = leader.angles + fields.view_angle;
    SV_LinkEdict(entity, true);
}

// Unlike SV_Physics_Follow, this neither turns the offset with the leader nor touches the entity's
// angles.
void SV_Physics_Attached(edict_t* entity)
{
    entity->fields.origin = PR_Entity(entity->fields.follow_entity)->fields.origin + entity->fields.view_offset;
    SV_LinkEdict(entity, true);
}

// Takes the steps in turn, unless the entity's think function frees it first.
template <typename... Step>
void ThinkAnd(edict_t* entity, Step... steps)
{
    // SV_RunThink also returns true when no think is due, so the steps run then too. The comma
    // fold keeps them in the order given.
    if (SV_RunThink(entity))
        (steps(entity), ...);
}

void MoveEntity(edict_t* entity)
{
    // Read before thinking, so a think function run by ThinkAnd that changes the type still gets
    // the old mover for this frame.
    const int move_type = SV_MoveType(entity);
    switch (move_type) {
    case MOVETYPE_NONE: SV_RunThink(entity); break;
    case MOVETYPE_WALK: ThinkAnd(entity, SV_Physics_Walk); break;
    case MOVETYPE_STEP: SV_Physics_Step(entity); break;
    case MOVETYPE_PUSH: SV_Physics_Pusher(entity); break;
    case MOVETYPE_NOCLIP: ThinkAnd(entity, SV_Physics_Noclip); break;
    case MOVETYPE_FOLLOW: ThinkAnd(entity, SV_Physics_Follow); break;
    case MOVETYPE_ATTACHED: ThinkAnd(entity, SV_Physics_Attached); break;
    // The pull has to come first, as the toss moves by the resulting velocity. The toss looks for
    // a due think again, and finds one only if next_think has been set within this frame once
    // more.
    case MOVETYPE_PULLPOINT: ThinkAnd(entity, SV_ApplyPullField, SV_Physics_Toss); break;
    case MOVETYPE_PULLENTITY: ThinkAnd(entity, SV_ApplyPullToEntity, SV_Physics_Toss); break;
    case MOVETYPE_FLY:
    case MOVETYPE_TOSS:
    case MOVETYPE_FLYMISSILE:
    case MOVETYPE_BOUNCE:
    case MOVETYPE_BOUNCEMISSILE:
    case MOVETYPE_PITCHFLY: SV_Physics_Toss(entity); break;
    // MOVETYPE_SURFACE ends up here as well, since it is handled only for clients.
    default: Host_Error("SV_Physics: bad movetype %i", move_type);
    }
}

}  // namespace

bool SV_RunThink(edict_t* entity)
{
    const double due = entity->fields.next_think;
    // sv.time is the start of the frame, so a think that falls due before its end runs now. Zero
    // or less means that none is wanted.
    if (due <= 0 || due > sv.time + host_state.frame_interval)
        return true;
    // Cleared before the call, so that the think function can set its next time.
    entity->fields.next_think = 0;
    // The game logic sees the moment the think was due, but never one before the frame: at 10.0, a
    // due time of 10.03 gives 10.03 and one of 9.5 gives 10.0.
    pr_globals->time = static_cast<float>(std::max(sv.time, due));
    SV_RunFunction(entity->fields.think, entity, EDICT_NUM(0));
    return !entity->is_free;
}

void SV_CheckVelocity(edict_t* entity)
{
    entity_fields& fields = entity->fields;
    for (int axis = 0; axis < 3; axis++) {
        if (!std::isfinite(fields.velocity[axis])) {
            Con_Printf("Got a NaN velocity on %s\n", PR_String(fields.classname));
            fields.velocity[axis] = 0;
        }
        if (!std::isfinite(fields.origin[axis])) {
            Con_Printf("Got a NaN origin on %s\n", PR_String(fields.classname));
            fields.origin[axis] = 0;
        }
    }
    const float limit = sv_maxvelocity.value;
    // The limit is on the length, not on each axis: with 2000, {2000, 2000, 0} becomes about
    // {1414, 1414, 0}. Values that are not finite are gone by now, or they would spoil the length.
    if (DotProduct(fields.velocity, fields.velocity) > limit * limit)
        fields.velocity = VectorNormalized(fields.velocity) * limit;
}

void SV_ApplyGravity(edict_t* entity)
{
    // Zero counts as unset and means full gravity. A value of 0.5, with sv_gravity at 800 and a
    // frame of 0.05 seconds, takes 20 off the upward speed.
    const float own_gravity = pr_fields.gravity.Get(entity);
    entity->fields.velocity.z -= (own_gravity != 0 ? own_gravity : 1) * sv_gravity.value * SV_FrameTime();
}

void SV_ApplyPullField(edict_t* entity)
{
    PullTowards(entity, entity->fields.move_dir);
}

bool SV_CheckWater(edict_t* entity)
{
    entity_fields& fields = entity->fields;
    const auto contents_at = [&](float height) { return CL_PointContents(fields.origin + vec3{0, 0, height}); };

    // Probes go up from one unit above the bottom of the box to its middle and then the eyes, and
    // stop at the first that is not in liquid. With mins.z at -24 and maxs.z at 32, the first two
    // heights are -23 and 4.
    const int at_feet = contents_at(fields.mins.z + 1);
    fields.water_type = static_cast<float>(IsLiquid(at_feet) ? at_feet : CONTENTS_EMPTY);
    if (!IsLiquid(at_feet))
        fields.water_level = WATER_LEVEL_DRY;
    else if (!IsLiquid(contents_at((fields.mins.z + fields.maxs.z) * 0.5f)))
        fields.water_level = WATER_LEVEL_FEET;
    else if (!IsLiquid(contents_at(fields.view_offset.z)))
        fields.water_level = WATER_LEVEL_WAIST;
    else
        fields.water_level = WATER_LEVEL_EYES;
    return fields.water_level >= WATER_LEVEL_WAIST;
}

void SV_Impact(edict_t* mover, edict_t* obstacle)
{
    // The mover's touch function runs first. Each party is tested at its own turn, so changes made
    // by the first call count for the second.
    for (const auto& [entity, other] : {std::pair{mover, obstacle}, {obstacle, mover}}) {
        if (entity->fields.touch != function_t::none && entity->fields.solid != SOLID_NOT)
            SV_RunTouch(entity, other);
    }
    if (extra_fx.Enabled() && RaisesDust(mover, obstacle))
        ShowImpact(mover, obstacle);
}

void SV_Physics_Toss(edict_t* entity)
{
    // An entity at rest on the ground still thinks, but neither moves nor turns.
    if (!SV_RunThink(entity) || SV_HasFlag(entity, FL_ONGROUND))
        return;

    entity_fields& fields = entity->fields;
    SV_CheckVelocity(entity);
    if (!Flies(SV_MoveType(entity)))
        SV_ApplyGravity(entity);
    fields.angles += fields.angular_velocity * SV_FrameTime();
    const trace_t trace = SV_PushEntity(entity, fields.velocity * SV_FrameTime());
    // The push can end with the entity freed, and its fields must not be used after that.
    if (trace.fraction == 1 || entity->is_free)
        return;

    // Read again, as the type may have changed during the think or the push.
    const bool bounces = SV_MoveType(entity) == MOVETYPE_BOUNCE;
    fields.velocity = SV_ClipVelocity(fields.velocity, trace.plane_normal, bounces ? BOUNCE_FACTOR : 1);
    if (trace.plane_normal.z > FLOOR_NORMAL_Z && (!bounces || fields.velocity.z < MIN_BOUNCE_SPEED)) {
        SV_StandOn(entity, trace.ent);
        fields.velocity = {};
        fields.angular_velocity = {};
    }
    SV_CheckWaterTransition(entity);
}

void SV_Physics_Walk(edict_t* entity)
{
    // Deep water and a water jump both hold gravity back. SV_CheckWater comes first because it
    // also refreshes water_level and water_type.
    if (!SV_CheckWater(entity) && !SV_HasFlag(entity, FL_WATERJUMP))
        SV_ApplyGravity(entity);
    SV_CheckStuck(entity);
    SV_WalkMove(entity);
}

void SV_Physics()
{
    pr_globals->other = entity_t::world;
    SV_RunSlot(pr_globals->frame_start_fn, EDICT_NUM(0));

    // Entities that are spawned on the way are moved in this frame too.
    for (int number = 0; number < sv_entities.num_edicts; number++) {
        edict_t* entity = &sv_entities.records[number];
        if (entity->is_free)
            continue;
        // force_retouch counts frames: a value of 2 links the entities again in this frame and the
        // next.
        if (pr_globals->force_retouch != 0)
            SV_LinkEdict(entity, true);
        // Entity 0 is the world, and numbers 1 to max_clients belong to slots 0 to max_clients -
        // 1. The entity of an inactive slot is not moved.
        if (number == 0 || number > sv_persistent.max_clients)
            MoveEntity(entity);
        else if (sv_persistent.slots[number - 1].active)
            SV_Physics_client(entity);
    }

    if (pr_globals->force_retouch != 0)
        pr_globals->force_retouch--;
    // Advanced last, so that the whole frame works from its starting time, as SV_RunThink expects.
    sv.time += host_state.frame_interval;
}
