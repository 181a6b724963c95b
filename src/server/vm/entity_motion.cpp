// Placing, turning and looking.
#include "server/vm/entity_motion.h"

#include <algorithm>

#include "server/vm/interpreter.h"
#include "server/world.h"

namespace {

// Moves, sizes, turns and aims entities by writing their fields, and answers questions about sight
// and open space. The functions that change an origin or bounds end by relinking the entity, so
// the collision world does not keep its old place. Thinks are scheduled by setting next_think, and
// for the engine's own behaviours a code as well. Angles made from directions lose their fraction
// towards zero and are then brought into 0 to 359: -26.6 degrees becomes -26 and then 334.
float WholeDegrees(double opposite, double adjacent)
{
    const int degrees = Truncate(std::atan2(opposite, adjacent) * (180 / std::numbers::pi));
    return static_cast<float>(degrees < 0 ? degrees + 360 : degrees);
}

bool IsVertical(const vec3& direction)
{
    return direction.x == 0 && direction.y == 0;
}

}  // namespace

void SV_SetEntityOrigin(edict_t* entity, const vec3& origin)
{
    entity->fields.origin = origin;
    SV_LinkEdict(entity, false);
}

void PF_SetBounds(edict_t* entity, const vec3& mins, const vec3& maxs)
{
    // Checked before anything is written, so bad bounds leave the entity as it was.
    if (mins.x > maxs.x || mins.y > maxs.y || mins.z > maxs.z)
        PR_ProgramError("backwards mins/maxs");
    entity->fields.mins = mins;
    entity->fields.maxs = maxs;
    entity->fields.size = maxs - mins;
    SV_LinkEdict(entity, false);
}

float SV_ApproachAngle(float ideal, float speed, float current)
{
    current = AngleMod(current);
    if (current == ideal)
        return current;

    // Turning from 350 to 10 gives -340, which becomes 20 the shorter way. At a speed of 15 the
    // result is 365, which AngleMod brings round to about 5.
    float move = ideal - current;
    if (move >= 180)
        move -= 360;
    else if (move <= -180)
        move += 360;
    return AngleMod(current + (move > 0 ? std::min(move, speed) : std::max(move, -speed)));
}

void SV_TurnToIdealYaw(edict_t* entity)
{
    entity_fields& fields = entity->fields;
    if (AngleMod(fields.angles[YAW]) != fields.ideal_yaw)
        fields.angles[YAW] = SV_ApproachAngle(fields.ideal_yaw, fields.yaw_speed, fields.angles[YAW]);
}

bool SV_EntityVisible(edict_t* viewer, const edict_t* target)
{
    const vec3 eye_height{.z = viewer->fields.view_offset.z};
    const vec3 start = viewer->fields.origin + eye_height;
    // Empty bounds make the trace a line, and a fraction of 1 means that it reached its end.
    return SV_Move(start, {}, {}, target->fields.origin + eye_height, MOVE_NOMONSTERS, viewer).fraction == 1;
}

bool SV_BoxIsClear(const edict_t* entity, const vec3& displacement)
{
    const vec3 low = entity->fields.abs_min;
    const vec3 high = entity->fields.abs_max;
    const vec3 middle = (low + high) * 0.5f;
    const vec3 points[] = {
        high + displacement,       low + displacement,      {high.x, low.y, low.z},      {low.x, high.y, low.z},
        {high.x, low.y, high.z},   {low.x, high.y, high.z}, {middle.x, middle.y, low.z}, {middle.x, high.y, middle.z},
        {middle.x, high.y, low.z}, {high.x, high.y, low.z},
    };
    return std::all_of(std::begin(points), std::end(points),
                       [](const vec3& point) { return CL_PointContents(point) == CONTENTS_EMPTY; });
}

void SV_SetNextThink(edict_t* entity, float delay)
{
    // Counts from the time that game logic sees in its globals, not from sv.time.
    entity->fields.next_think = pr_globals->time + delay;
}

void SV_ScheduleSelfCall(edict_t* entity, int code, float delay)
{
    entity->fields.think = function_t::self_call;
    // The code travels in the weapon field, so whatever the entity kept there is lost.
    entity->fields.weapon = static_cast<float>(code);
    SV_SetNextThink(entity, delay);
}

float PR_VectorToYaw(const vec3& direction)
{
    return IsVertical(direction) ? 0 : WholeDegrees(direction.y, direction.x);
}

vec3 PR_VectorToAngles(const vec3& direction)
{
    // Without a horizontal part there is no yaw to compute. A zero vector also ends up here and
    // gets a pitch of 270.
    if (IsVertical(direction))
        return {direction.z > 0 ? 90.0f : 270.0f, 0, 0};
    // The pitch compares the height with the horizontal length: (3, 0, 4) gives atan2(4, 3), or 53
    // degrees.
    return {WholeDegrees(direction.z, VectorLength({direction.x, direction.y, 0})), PR_VectorToYaw(direction), 0};
}
