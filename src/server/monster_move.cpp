// How monsters step about and chase their goals.

#include "server/monster_move.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/random.h"
#include "core/resources/terrain.h"
#include "server/variables.h"
#include "server/vm/entity_motion.h"
#include "server/world.h"

namespace {

// What an entity's route points hold.
enum {
    ENEMY_SEEN_AT,    // where its enemy was when it last saw it
    ENEMY_SEEN_FROM,  // where it was itself at that moment
    SELF_SEEN_AT,     // where it was when a monster last saw it
};

// A flier or swimmer keeps between these heights above its target.
constexpr float MIN_HOVER = 30;
constexpr float MAX_HOVER = 40;
constexpr float HOVER_STEP = 8;

constexpr float MIN_PROBE_DISTANCE = 100;
constexpr float PROBE_DISTANCE_RANGE = 700;
constexpr float FOLLOW_TRAIL_PERCENT = 50;
constexpr float FACE_ROUTE_PERCENT = 5;

constexpr float FULL_TURN = 360;
constexpr float HALF_TURN = 180;
constexpr float COMPASS_STEP = 45;
constexpr float NO_DIRECTION = -1;

// A target nearer than this along an axis is not chased along that axis.
constexpr float CHASE_DEAD_ZONE = 10;

// By whether the target lies towards -x, towards -y, or first the one and then the other.
constexpr float YAWS_ALONG_X[2] = {0, 180};
constexpr float YAWS_ALONG_Y[2] = {90, 270};
constexpr float DIAGONALS[2][2] = {{45, 315}, {135, 225}};
constexpr float NARROW_DIAGONALS[2][2] = {{23, 337}, {157, 203}};
constexpr float NARROW_DIAGONALS_LEVEL = 2;  // mod_smartroute must be above this for them

constexpr int SWEEP_STEP = 22;
constexpr int SWEEP_END = 315;

// Null when it has none.
edict_t* EnemyOf(const edict_t* entity)
{
    return entity->fields.enemy == entity_t::world ? nullptr : PR_Entity(entity->fields.enemy);
}

bool LineIsClear(const vec3& from, const vec3& to)
{
    return TraceLine(from, to).fraction == 1;
}

// The height of the brush or, failing that, the terrain within two steps under a point of the entity's underside.
std::optional<float> GroundUnder(edict_t* entity, const vec3& point)
{
    const vec3 bottom = point - vec3{0, 0, 2 * sv_stepheight.value};
    const trace_t trace = SV_ProbeBrushes(entity, point, bottom);
    if (trace.fraction < 1)
        return trace.endpos.z;

    trace_t terrain;
    if (SV_TerrainCollides())
        Env_ClipTrace(nullptr, 0, point, bottom, terrain);
    return terrain.end_contents == CONTENTS_SOLID ? std::optional(terrain.endpos.z) : std::nullopt;
}

// A point from which the enemy can be seen again, if one can be found, and otherwise the enemy itself.
vec3 SV_PickChaseTarget(const edict_t* entity, const edict_t* enemy)
{
    const vec3& origin = entity->fields.origin;
    const vec3& prey = enemy->fields.origin;
    const vec3& last_seen = entity->route_points[ENEMY_SEEN_AT];
    const auto is_lookout = [&](const vec3& point) {
        return CL_PointContents(point) == CONTENTS_EMPTY && LineIsClear(point, prey);
    };

    for (const int point : {ENEMY_SEEN_AT, ENEMY_SEEN_FROM}) {
        if (LineIsClear(entity->route_points[point], prey))
            return entity->route_points[point];
    }
    if (LineIsClear(last_seen, origin) && COM_Chance(FOLLOW_TRAIL_PERCENT, 100))
        return last_seen;

    const float distance = MIN_PROBE_DISTANCE + COM_RandomFloat(PROBE_DISTANCE_RANGE);
    const vec3 ahead = origin + AngleVectors(entity->fields.angles).forward * distance;
    if (is_lookout(ahead))
        return ahead;

    const vec3 past_trail = last_seen + VectorNormalized(last_seen - origin) * distance;
    if (is_lookout(past_trail) || LineIsClear(origin, enemy->route_points[SELF_SEEN_AT]))
        return past_trail;
    return prey;
}

float HoverCorrection(const edict_t* entity, const edict_t* enemy)
{
    const float height = entity->fields.origin.z - SV_PickChaseTarget(entity, enemy).z;
    return height > MAX_HOVER ? -HOVER_STEP : height < MIN_HOVER ? HOVER_STEP : 0;
}

// A chasing entity first tries to change its height as well.
bool FloatStep(edict_t* entity, const vec3& move)
{
    vec3& origin = entity->fields.origin;
    const edict_t* enemy = EnemyOf(entity);
    const float correction = enemy ? HoverCorrection(entity, enemy) : 0;
    trace_t trace = SV_MoveEntityBox(entity, origin, origin + move + vec3{0, 0, correction});
    if (trace.fraction != 1 && correction != 0)
        trace = SV_MoveEntityBox(entity, origin, origin + move);

    if (trace.fraction != 1 || (SV_HasFlag(entity, FL_SWIM) && CL_PointContents(trace.endpos) == CONTENTS_EMPTY))
        return false;
    origin = trace.endpos;
    return true;
}

// Comes down on the destination from a step above it.
bool WalkStep(edict_t* entity, const vec3& move)
{
    entity_fields& fields = entity->fields;
    const vec3 old_origin = fields.origin;
    const vec3 destination = old_origin + move;
    const vec3 step{0, 0, sv_stepheight.value};

    trace_t trace = SV_MoveEntityBox(entity, destination + step, destination - step);
    if (trace.startsolid && !trace.allsolid)
        trace = SV_MoveEntityBox(entity, destination, destination - step);
    if (trace.allsolid || trace.startsolid)
        return false;

    const bool may_fall = SV_HasFlag(entity, FL_PARTIALGROUND);
    if (trace.fraction == 1) {
        if (may_fall) {
            fields.origin = destination;
            SV_ClearFlag(entity, FL_ONGROUND);
        }
        return may_fall;
    }

    fields.origin = trace.endpos;
    if (!SV_StandsOnGround(entity)) {
        if (!may_fall)
            fields.origin = old_origin;
        return may_fall;
    }
    SV_ClearFlag(entity, FL_PARTIALGROUND);
    fields.ground_entity = trace.ent->reference;
    return true;
}

void SV_SetPartialGround(edict_t* entity)
{
    SV_SetFlag(entity, FL_PARTIALGROUND);
}

// A player who is out of sight is pursued along the route by which it went.
vec3 ChooseDestination(edict_t* entity, const edict_t* goal)
{
    if (!mod_smartroute.Enabled() || !SV_HasClassName(goal, "player"))
        return goal->fields.origin;
    if (SV_EntityVisible(entity, goal)) {
        SV_UpdateChaseTrail(entity);
        return goal->fields.origin;
    }

    const edict_t* enemy = EnemyOf(entity);
    const vec3 target = enemy ? SV_PickChaseTarget(entity, enemy) : goal->fields.origin;
    if (COM_Chance(FACE_ROUTE_PERCENT, 100))
        entity->fields.ideal_yaw = PR_VectorToYaw(target - entity->fields.origin);
    return target;
}

// Tries yaws one after another, leaving out the way back.
struct direction_search {
    edict_t* entity;
    float distance;
    float way_back;

    bool Try(float yaw) const
    {
        return yaw != NO_DIRECTION && yaw != way_back && SV_StepTowardYaw(entity, yaw, distance);
    }

    bool TryTowards(const vec3& offset) const
    {
        const bool back_x = offset.x < 0;
        const bool back_y = offset.y < 0;
        float first = std::abs(offset.x) > CHASE_DEAD_ZONE ? YAWS_ALONG_X[back_x] : NO_DIRECTION;
        float second = std::abs(offset.y) > CHASE_DEAD_ZONE ? YAWS_ALONG_Y[back_y] : NO_DIRECTION;

        if (first != NO_DIRECTION && second != NO_DIRECTION) {
            if (mod_smartroute.value > NARROW_DIAGONALS_LEVEL && Try(NARROW_DIAGONALS[back_x][back_y]))
                return true;
            if (Try(DIAGONALS[back_x][back_y]))
                return true;
        }
        if (COM_Rand() & 1 || Truncate(std::abs(offset.y)) > Truncate(std::abs(offset.x)))
            std::swap(first, second);
        return Try(first) || Try(second);
    }

    bool Sweep() const
    {
        const bool upwards = COM_Rand() & 1;
        for (int turn = 0; turn <= SWEEP_END; turn += SWEEP_STEP) {
            if (Try(static_cast<float>(upwards ? turn : SWEEP_END - turn)))
                return true;
        }
        return false;
    }
};

}  // namespace

bool SV_StandsOnGround(edict_t* entity)
{
    const vec3 mins = entity->fields.origin + entity->fields.mins;
    const vec3 maxs = entity->fields.origin + entity->fields.maxs;
    const std::array<vec3, 4> corners{
        {mins, {mins.x, maxs.y, mins.z}, {maxs.x, mins.y, mins.z}, {maxs.x, maxs.y, mins.z}}};

    const auto rests_on_world = [](const vec3& corner) {
        return CL_PointContents(corner - vec3{0, 0, 1}) == CONTENTS_SOLID;
    };
    if (std::all_of(corners.begin(), corners.end(), rests_on_world))
        return true;

    const std::optional<float> middle = GroundUnder(entity, VectorLerp(corners.front(), corners.back(), 0.5f));
    return middle && std::all_of(corners.begin(), corners.end(), [&](const vec3& corner) {
               const std::optional<float> ground = GroundUnder(entity, corner);
               return ground && *middle - *ground <= sv_stepheight.value;
           });
}

bool SV_MonsterStep(edict_t* entity, const vec3& move, bool relink)
{
    const bool moved = SV_HasFlag(entity, FL_FLY | FL_SWIM) ? FloatStep(entity, move) : WalkStep(entity, move);
    if (moved && relink)
        SV_LinkEdict(entity, true);
    return moved;
}

bool SV_StepTowardYaw(edict_t* entity, float yaw, float distance)
{
    entity_fields& fields = entity->fields;
    fields.ideal_yaw = yaw;
    SV_TurnToIdealYaw(entity);

    const vec3 old_origin = fields.origin;
    const float radians = yaw * DEGREES_TO_RADIANS;
    const bool way_is_free = SV_MonsterStep(entity, vec3{std::cos(radians), std::sin(radians), 0} * distance, false);
    const float turn_left = std::abs(fields.angles[YAW] - yaw);
    if (turn_left > COMPASS_STEP && turn_left < FULL_TURN - COMPASS_STEP)
        fields.origin = old_origin;
    SV_LinkEdict(entity, true);
    return way_is_free;
}

bool SV_UpdateChaseTrail(edict_t* entity)
{
    edict_t* enemy = EnemyOf(entity);
    if (!enemy)
        return false;
    const bool visible = SV_EntityVisible(entity, enemy);
    if (visible || entity->route_points[ENEMY_SEEN_AT].x != 0) {
        entity->route_points[ENEMY_SEEN_AT] = enemy->fields.origin;
        entity->route_points[ENEMY_SEEN_FROM] = entity->fields.origin;
    }
    if (visible)
        enemy->route_points[SELF_SEEN_AT] = enemy->fields.origin;
    return visible;
}

void SV_NewChaseDirection(edict_t* entity, edict_t* goal, float distance)
{
    const vec3 destination = ChooseDestination(entity, goal);
    const float old_direction = AngleMod(std::trunc(entity->fields.ideal_yaw / COMPASS_STEP) * COMPASS_STEP);
    const direction_search search{entity, distance, AngleMod(old_direction - HALF_TURN)};
    if (search.TryTowards(destination - entity->fields.origin) || search.Try(old_direction) || search.Sweep() ||
        SV_StepTowardYaw(entity, search.way_back, distance))
        return;

    // The ground may have been pulled from under it, in which case it must be allowed to step off.
    entity->fields.ideal_yaw = old_direction;
    if (!SV_StandsOnGround(entity))
        SV_SetPartialGround(entity);
}

bool SV_WithinReach(const edict_t* entity, const edict_t* goal, float distance)
{
    const vec3 reach{distance, distance, distance};
    return SV_BoxesTouch(entity->fields.abs_min - reach, entity->fields.abs_max + reach, goal->fields.abs_min,
                         goal->fields.abs_max);
}

bool SV_StepTowardGoal(edict_t* entity, float distance)
{
    if (!SV_HasFlag(entity, FL_ONGROUND | FL_FLY | FL_SWIM))
        return false;
    edict_t* goal = PR_Entity(entity->fields.goal_entity);
    if (EnemyOf(entity) && SV_WithinReach(entity, goal, distance))
        return true;

    // One time in four it looks for a better direction although the present one is free.
    const bool keeps_course = COM_Rand() % 4 != 1;
    if (keeps_course && SV_StepTowardYaw(entity, entity->fields.ideal_yaw, distance))
        return true;
    SV_NewChaseDirection(entity, goal, distance);
    if (mod_smartroute.Enabled() && !SV_StepTowardYaw(entity, entity->fields.ideal_yaw, distance))
        SV_NewChaseDirection(entity, goal, distance);
    return true;
}
