// Moving one entity through the world: sliding along what it hits, climbing steps, and getting out of solids.

#include "server/slide_move.h"

#include <algorithm>
#include <optional>

#include "core/console.h"
#include "core/error.h"
#include "core/random.h"
#include "server/physics.h"
#include "server/variables.h"

namespace {

// Each bump adds one clip plane at most.
constexpr int MAX_BUMPS = 4;
constexpr float STOP_EPSILON = 0.1f;

// The cosine of the angle from head-on within which looking at a wall makes it brake.
constexpr float WALL_FRICTION_CONE = 0.5f;

constexpr vec3 UNSTICK_NUDGES[] = {{2, 0}, {0, 2}, {-2, 0}, {0, -2}, {2, 2}, {-2, 2}, {2, -2}, {-2, -2}};
constexpr float UNSTICK_MOVE_SECONDS = 0.1f;
constexpr float UNSTICK_DISTANCE = 4;

constexpr int LOWEST_RESCUE = -32;
constexpr int HIGHEST_RESCUE = 63;

// The planes that a slide has met since it last made headway, and the velocity with which it met the first.
struct slide_contacts {
    vec3 velocity;
    std::array<vec3, MAX_BUMPS> normals;
    int count = 0;
};

// A velocity along one of the planes that leads into none of the others.
std::optional<vec3> SlideAlongOnePlane(const slide_contacts& contacts)
{
    const auto normals = std::span(contacts.normals).first(contacts.count);
    for (const vec3& normal : normals) {
        const vec3 slide = SV_ClipVelocity(contacts.velocity, normal, 1);
        const auto is_clear = [&](const vec3& other) { return &other == &normal || DotProduct(slide, other) >= 0; };
        if (std::all_of(normals.begin(), normals.end(), is_clear))
            return slide;
    }
    return std::nullopt;
}

// Nothing when the planes form a corner.
std::optional<vec3> Deflect(const vec3& velocity, const slide_contacts& contacts)
{
    if (const std::optional<vec3> slide = SlideAlongOnePlane(contacts))
        return slide;
    if (contacts.count != 2)
        return std::nullopt;
    const vec3 crease = CrossProduct(contacts.normals[0], contacts.normals[1]);
    return crease * DotProduct(crease, velocity);
}

// Where a move ends: on the terrain when it would end under it. Nothing when it makes no headway.
std::optional<vec3> Headway(edict_t* entity, const vec3& end, const trace_t& trace)
{
    if (SV_TerrainCollides()) {
        const trace_t terrain = SV_ClipToTerrain(entity, entity->fields.origin, end);
        const vec3 lift = terrain.endpos - trace.endpos;
        if (terrain.fraction > 0 && lift.x == 0 && lift.y == 0 && lift.z > 0)
            return terrain.endpos;
    }
    return trace.fraction > 0 ? std::optional(trace.endpos) : std::nullopt;
}

int MeetSurface(edict_t* entity, const trace_t& trace, vec3* wall_normal)
{
    if (!trace.ent)
        Sys_Error("SV_FlyMove: !trace.ent");
    int blocked = 0;
    if (trace.plane_normal.z > FLOOR_NORMAL_Z) {
        blocked = BLOCKED_BY_FLOOR;
        SV_StandOn(entity, trace.ent);
    } else if (trace.plane_normal.z == 0) {
        blocked = BLOCKED_BY_WALL;
        if (wall_normal)
            *wall_normal = trace.plane_normal;
    }
    SV_Impact(entity, trace.ent);
    return blocked;
}

int Halt(edict_t* entity, int blocked)
{
    entity->fields.velocity = {};
    return blocked;
}

vec3 Level(const vec3& v)
{
    return {v.x, v.y, 0};
}

// The larger of the distances along x and along y.
float LevelDistance(const vec3& from, const vec3& to)
{
    return std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
}

void SV_ApplyWallFriction(edict_t* entity, const vec3& wall_normal)
{
    vec3& velocity = entity->fields.velocity;
    const float facing = DotProduct(wall_normal, AngleVectors(entity->fields.view_angle).forward) + WALL_FRICTION_CONE;
    if (facing >= 0)
        return;
    const vec3 along = (velocity - wall_normal * DotProduct(wall_normal, velocity)) * (1 + facing);
    velocity = {along.x, along.y, velocity.z};
}

// Rounding can pin a walker where two walls meet at an angle; a nudge to one side usually frees it.
int SV_TryUnstickMoves(edict_t* entity, const vec3& velocity)
{
    const vec3 origin = entity->fields.origin;
    for (const vec3& nudge : UNSTICK_NUDGES) {
        SV_PushEntity(entity, nudge);
        entity->fields.velocity = Level(velocity);
        const int blocked = SV_FlyMove(entity, UNSTICK_MOVE_SECONDS);
        if (LevelDistance(origin, entity->fields.origin) > UNSTICK_DISTANCE)
            return blocked;
        entity->fields.origin = origin;
    }
    return Halt(entity, BLOCKED_WEDGED);
}

bool MayClimb(const edict_t* entity, bool was_on_ground)
{
    if (sv_nostep.Enabled() || SV_HasFlag(entity, FL_WATERJUMP))
        return false;
    if (SV_MoveType(entity) == MOVETYPE_FLY)
        return true;
    return SV_MoveType(entity) == MOVETYPE_WALK &&
           (was_on_ground || entity->fields.water_level != WATER_LEVEL_DRY || sv_jumpstep.Enabled());
}

// Repeats the move a step higher and comes down again. False when there is no floor to come down on.
bool ClimbStep(edict_t* entity, const vec3& origin, const vec3& velocity, vec3 wall_normal)
{
    entity_fields& fields = entity->fields;
    fields.origin = origin;
    SV_PushEntity(entity, {0, 0, sv_stepheight.value});

    fields.velocity = Level(velocity);
    int blocked = SV_FlyMove(entity, SV_FrameTime(), &wall_normal);
    if (blocked && LevelDistance(origin, fields.origin) < DIST_EPSILON)
        blocked = SV_TryUnstickMoves(entity, velocity);
    if (blocked & BLOCKED_BY_WALL)
        SV_ApplyWallFriction(entity, wall_normal);

    const trace_t landing = SV_PushEntity(entity, {0, 0, velocity.z * SV_FrameTime() - sv_stepheight.value});
    if (landing.plane_normal.z <= FLOOR_NORMAL_Z)
        return false;
    if (fields.solid == SOLID_BSP)
        SV_StandOn(entity, landing.ent);
    return true;
}

bool CoinToss()
{
    return COM_Rand() & 1;
}

// Leaves the entity at the place that it found.
bool FindFreePlaceNear(edict_t* entity, const vec3& origin)
{
    for (int height = LOWEST_RESCUE; height <= HIGHEST_RESCUE; height++) {
        for (const float x : {-1.0f, 0.0f, 1.0f}) {
            for (const float y : {-1.0f, 0.0f, 1.0f}) {
                entity->fields.origin = origin + vec3{x, y, static_cast<float>(height)};
                if (CoinToss() && !SV_TestEntityPosition(entity))
                    return true;
            }
        }
    }
    return false;
}

// The search is left to chance, so that an entity that stays stuck tries other places in every frame.
void SV_Unstick(edict_t* entity)
{
    const vec3 origin = entity->fields.origin;
    entity->fields.origin = entity->fields.old_origin;
    if (!SV_TestEntityPosition(entity)) {
        Con_DPrintf("Unstuck - TestEntityPos.\n");
    } else if (CoinToss() && FindFreePlaceNear(entity, origin)) {
        Con_DPrintf("Unstuck - ReTest.\n");
    } else {
        entity->fields.origin = origin;
        Con_DPrintf("player is stuck.\n");
        return;
    }
    SV_LinkEdict(entity, true);
}

}  // namespace

void SV_StandOn(edict_t* entity, const edict_t* ground)
{
    SV_SetFlag(entity, FL_ONGROUND);
    entity->fields.ground_entity = ground->reference;
}

vec3 SV_ClipVelocity(const vec3& velocity, const vec3& normal, float overbounce)
{
    vec3 clipped = velocity - normal * (DotProduct(velocity, normal) * overbounce);
    for (int axis = 0; axis < 3; axis++) {
        if (std::abs(clipped[axis]) < STOP_EPSILON)
            clipped[axis] = 0;
    }
    return clipped;
}

int SV_FlyMove(edict_t* entity, float seconds, vec3* wall_normal)
{
    entity_fields& fields = entity->fields;
    const vec3 first_velocity = fields.velocity;
    slide_contacts contacts{.velocity = fields.velocity};
    int blocked = 0;

    for (int bump = 0; bump < MAX_BUMPS && fields.velocity != vec3{}; bump++) {
        const vec3 end = fields.origin + fields.velocity * seconds;
        const trace_t trace = SV_MoveEntityBox(entity, fields.origin, end);
        if (trace.allsolid)
            return Halt(entity, BLOCKED_TRAPPED);
        if (const std::optional<vec3> reached = Headway(entity, end, trace)) {
            fields.origin = *reached;
            contacts = {.velocity = fields.velocity};
        }
        if (trace.fraction == 1)
            break;

        blocked |= MeetSurface(entity, trace, wall_normal);
        if (entity->is_free)
            break;
        seconds -= seconds * trace.fraction;

        contacts.normals[contacts.count++] = trace.plane_normal;
        const std::optional<vec3> deflected = Deflect(fields.velocity, contacts);
        if (!deflected)
            return Halt(entity, BLOCKED_WEDGED);
        // Turning back would make it jitter in a sloping corner.
        if (DotProduct(*deflected, first_velocity) <= 0)
            return Halt(entity, blocked);
        fields.velocity = *deflected;
    }
    return blocked;
}

trace_t SV_PushEntity(edict_t* entity, const vec3& push)
{
    entity_fields& fields = entity->fields;
    move_kind kind = MOVE_NORMAL;
    if (fields.move_type == MOVETYPE_FLYMISSILE)
        kind = MOVE_MISSILE;
    else if (fields.solid == SOLID_TRIGGER || fields.solid == SOLID_NOT)
        kind = MOVE_NOMONSTERS;

    const trace_t trace = SV_MoveEntityBox(entity, fields.origin, fields.origin + push, kind);
    fields.origin = trace.endpos;
    SV_LinkEdict(entity, true);
    if (trace.ent)
        SV_Impact(entity, trace.ent);
    return trace;
}

void SV_WalkMove(edict_t* entity)
{
    entity_fields& fields = entity->fields;
    const bool was_on_ground = SV_HasFlag(entity, FL_ONGROUND);
    const vec3 origin = fields.origin;
    const vec3 velocity = fields.velocity;
    SV_ClearFlag(entity, FL_ONGROUND);

    vec3 wall_normal;
    const int blocked = SV_FlyMove(entity, SV_FrameTime(), &wall_normal);
    if (!(blocked & BLOCKED_BY_WALL) || !MayClimb(entity, was_on_ground))
        return;

    const vec3 slid_origin = fields.origin;
    const vec3 slid_velocity = fields.velocity;
    if (!ClimbStep(entity, origin, velocity, wall_normal)) {
        fields.origin = slid_origin;
        fields.velocity = slid_velocity;
    }
}

void SV_CheckStuck(edict_t* entity)
{
    if (SV_TestEntityPosition(entity))
        SV_Unstick(entity);
    else
        entity->fields.old_origin = entity->fields.origin;
}
