// Turns a player's movement command into the velocity and view of its entity.

#include "server/player_move.h"

#include <algorithm>

#include "server/physics.h"
#include "server/server.h"
#include "server/upcalls.h"
#include "server/variables.h"

namespace {

// Turns a movement command into velocity and body angles, and leaves the origin alone.
// SV_ClientThink lets the view punch fade, turns the body and then takes one of three ways:
// holding a water jump, swimming, or SV_AirMove, which also covers walking and noclip. The last
// two build a move_wish and feed it through Gain, after any friction has been taken off. The
// choice rests on water_level and the flags as earlier steps left them. SV_ComputeIdealPitch works
// separately and only probes the ground ahead.
constexpr float PUNCH_DECAY = 10;  // degrees per second

// The body leans further than the view rolls, and nods less than the view pitches.
constexpr float BODY_ROLL_FACTOR = 4;
constexpr float BODY_PITCH_DIVISOR = 3;

constexpr float MIN_SLIDING_SPEED = 1;
constexpr float EDGE_PROBE_AHEAD = 16;
constexpr vec3 EDGE_PROBE_DEPTH{0, 0, 34};

constexpr float MAX_AIR_WISH_SPEED = 30;
constexpr float SINKING_SPEED = 60;
constexpr float SWIMMING_FACTOR = 0.7f;

// The probes lie 36, 48, 60, 72, 84 and 96 units ahead.
constexpr int SLOPE_PROBES = 6;
constexpr float FIRST_SLOPE_PROBE = 36;
constexpr float SLOPE_PROBE_SPACING = 12;
constexpr float SLOPE_PROBE_DEPTH = 160;
constexpr int MIN_SLOPE_STEPS = 2;

// Where the player wants to go.
struct move_wish {
    vec3 direction;  // of unit length, or zero
    float speed = 0;
};

move_wish WishFor(vec3 velocity)
{
    // VectorNormalize leaves the direction in its argument and returns the old length. A wish of
    // 400 forward and 300 sideways has length 500; with sv_maxspeed at 320 the speed becomes 320
    // and the direction stays.
    const float speed = VectorNormalize(velocity);
    return {velocity, std::min(speed, sv_maxspeed.value)};
}

vec3 WishedVelocity(const vec3& angles, float forward_move, float side_move)
{
    const orientation axes = AngleVectors(angles);
    return axes.forward * forward_move + axes.right * side_move;
}

// Adds to the velocity in the wished direction at the rate that goes with the wished speed, but no more than `lacking`.
void Gain(vec3& velocity, const move_wish& wish, float lacking)
{
    // A player who is already fast enough is not slowed here. With sv_accelerate at 10, a frame of
    // 0.05 seconds and a wished speed of 320, one frame adds at most 160.
    if (lacking > 0)
        velocity += wish.direction * std::min(sv_accelerate.value * SV_FrameTime() * wish.speed, lacking);
}

void SV_Accelerate(vec3& velocity, const move_wish& wish)
{
    // Only the speed along the wish counts, so motion across it is left for friction to remove.
    Gain(velocity, wish, wish.speed - DotProduct(velocity, wish.direction));
}

void SV_AirAccelerate(vec3& velocity, const move_wish& wish)
{
    // The cap limits what is lacking, not the rate. A player moving at 300 who wishes at right
    // angles to that lacks the full 30 and can still gain it, which is what allows steering in the
    // air.
    Gain(velocity, wish, std::min(wish.speed, MAX_AIR_WISH_SPEED) - DotProduct(velocity, wish.direction));
}

// Scales a velocity of that speed so that the speed drops by the loss, or to nothing.
void Brake(vec3& velocity, float speed, float loss)
{
    // A speed of zero never exceeds the loss, so there is no division by zero.
    velocity = speed > loss ? velocity * ((speed - loss) / speed) : vec3{};
}

void SV_ApplyFriction(edict_t* player)
{
    entity_fields& fields = player->fields;
    vec3 heading{fields.velocity.x, fields.velocity.y, 0};
    const float speed = VectorNormalize(heading);
    if (speed < MIN_SLIDING_SPEED) {
        fields.velocity.x = fields.velocity.y = 0;
        return;
    }

    const vec3 ahead = fields.origin + heading * EDGE_PROBE_AHEAD + vec3{0, 0, fields.mins.z};
    // A fraction of 1 means no ground within 34 units below a point 16 units ahead of the player's
    // feet.
    const bool near_edge = SV_ProbeBrushes(player, ahead, ahead - EDGE_PROBE_DEPTH).fraction == 1;
    const float friction = sv_friction.value * (near_edge ? edgefriction.value : 1);
    // Below sv_stopspeed the loss no longer shrinks, so a slow player really stops. With friction
    // 4, stop speed 100 and a frame of 0.05 seconds, 320 loses 64 and 50 loses 20. The speed is
    // horizontal, but the whole velocity is scaled.
    Brake(fields.velocity, speed, SV_FrameTime() * std::max(speed, sv_stopspeed.value) * friction);
}

void SV_AirMove(edict_t* player, const movecmd_t& command)
{
    entity_fields& fields = player->fields;

    // A player who has just been teleported cannot back into the teleporter.
    const bool held = sv.time < fields.teleport_hold_time && command.forward_move < 0;
    // Only the yaw is used, so looking up or down does not slow a walk.
    vec3 wished = WishedVelocity({0, fields.angles[YAW], 0}, held ? 0 : command.forward_move, command.side_move);
    wished.z = SV_MoveType(player) == MOVETYPE_WALK ? 0 : command.up_move;
    const move_wish wish = WishFor(wished);

    if (SV_MoveType(player) == MOVETYPE_NOCLIP) {
        fields.velocity = wish.direction * wish.speed;
    } else if (SV_HasFlag(player, FL_ONGROUND)) {
        // Friction goes first, so that the acceleration can make up for it within the same frame.
        SV_ApplyFriction(player);
        SV_Accelerate(fields.velocity, wish);
    } else {
        SV_AirAccelerate(fields.velocity, wish);
    }
}

void SV_WaterMove(edict_t* player, const movecmd_t& command)
{
    vec3& velocity = player->fields.velocity;
    const bool idle = command.forward_move == 0 && command.side_move == 0 && command.up_move == 0;
    // The full view angles are used here, so a swimmer heads where the player looks.
    vec3 wished = WishedVelocity(player->fields.view_angle, command.forward_move, command.side_move);
    // An idle player sinks: the wish of 60 downwards becomes 60 * 0.7 = 42 after the swimming
    // factor.
    wished.z += idle ? -SINKING_SPEED : command.up_move;
    move_wish wish = WishFor(wished);
    wish.speed *= SWIMMING_FACTOR;

    if (const float speed = VectorLength(velocity); speed != 0)
        Brake(velocity, speed, SV_FrameTime() * speed * sv_friction.value);
    // The whole speed is counted, whatever its direction, so a swimmer at full speed can turn only
    // as friction makes room.
    Gain(velocity, wish, wish.speed - VectorLength(velocity));
}

void SV_CheckWaterJumpEnd(edict_t* player)
{
    entity_fields& fields = player->fields;
    // During a water jump teleport_hold_time serves as its deadline. Leaving the water ends the
    // jump early.
    if (sv.time > fields.teleport_hold_time || fields.water_level == WATER_LEVEL_DRY) {
        SV_ClearFlag(player, FL_WATERJUMP);
        fields.teleport_hold_time = 0;
    }
    // Written on each frame of the jump, the last included, so commands cannot steer it.
    fields.velocity.x = fields.move_dir.x;
    fields.velocity.y = fields.move_dir.y;
}

void SV_DecayPunchAngle(vec3& punch)
{
    const float length = VectorNormalize(punch);
    // Stops at zero, as a negative length would kick the view the other way. A punch of 2 degrees
    // is down to 1.5 after 0.05 seconds.
    punch *= std::max(0.0f, length - PUNCH_DECAY * SV_FrameTime());
}

void TurnBody(entity_fields& fields)
{
    fields.angles[ROLL] = V_CalcRoll(fields.angles, fields.velocity) * BODY_ROLL_FACTOR;
    // While fix_angle is set, pitch and yaw stay as they are and only the roll follows the
    // movement.
    if (fields.fix_angle == 0) {
        const vec3 view = fields.view_angle + fields.punch_angle;
        // The sign changes because a model's pitch counts the other way: a view pitch of 30 gives
        // a body pitch of -10.
        fields.angles[PITCH] = -view[PITCH] / BODY_PITCH_DIVISOR;
        fields.angles[YAW] = view[YAW];
    }
}

}  // namespace

float V_CalcRoll(const vec3& angles, const vec3& velocity)
{
    const float sideways = DotProduct(velocity, AngleVectors(angles).right);
    const float speed = std::abs(sideways);
    // Grows evenly up to cl_rollspeed and then stays at cl_rollangle. With 200 and 2, a sideways
    // speed of 100 gives 1 degree and 400 gives 2. A cl_rollspeed of zero never reaches the
    // division.
    const float roll =
        speed < cl_rollspeed.value ? speed * cl_rollangle.value / cl_rollspeed.value : cl_rollangle.value;
    return sideways < 0 ? -roll : roll;
}

void SV_ClientThink(edict_t* player, const movecmd_t& command)
{
    entity_fields& fields = player->fields;
    if (fields.move_type == MOVETYPE_NONE)
        return;
    // Comes before the health check, so the punch also fades for a dead player, who gets no
    // further control.
    SV_DecayPunchAngle(fields.punch_angle);
    if (fields.health <= 0)
        return;

    TurnBody(fields);
    if (SV_HasFlag(player, FL_WATERJUMP))
        SV_CheckWaterJumpEnd(player);
    else if (fields.water_level >= WATER_LEVEL_WAIST && SV_MoveType(player) != MOVETYPE_NOCLIP)
        SV_WaterMove(player, command);
    else
        SV_AirMove(player, command);
}

// Only ground that rises or falls by equal steps counts as a slope; anything else leaves the pitch as it is.
void SV_ComputeIdealPitch(edict_t* player)
{
    entity_fields& fields = player->fields;
    if (!SV_HasFlag(player, FL_ONGROUND))
        return;

    const vec3 eye = fields.origin + vec3{0, 0, fields.view_offset.z};
    const vec3 heading = AngleVectors({0, fields.angles[YAW], 0}).forward;
    float last_height = 0;
    int slope = 0;
    int step_count = 0;
    for (int probe = 0; probe < SLOPE_PROBES; probe++) {
        const vec3 top = eye + heading * (FIRST_SLOPE_PROBE + static_cast<float>(probe) * SLOPE_PROBE_SPACING);
        const trace_t trace = SV_ProbeBrushes(player, top, top - vec3{0, 0, SLOPE_PROBE_DEPTH});
        // The probe started inside something solid or found no ground, so the slope is unknown and
        // the pitch stays.
        if (trace.allsolid || trace.fraction == 1)
            return;

        const float height = top.z - trace.fraction * SLOPE_PROBE_DEPTH;
        // The first probe has nothing to compare with. Differences of less than one unit truncate
        // to 0 and count as level.
        const int step = probe == 0 ? 0 : Truncate(height - last_height);
        last_height = height;
        // Level stretches are skipped, so stairs with deep treads still count: heights 0, 8, 8,
        // 16, 16, 24 give three steps of 8.
        if (step == 0)
            continue;
        if (slope != 0 && step != slope)
            return;
        slope = step;
        step_count++;
    }

    if (step_count == 0)
        fields.ideal_pitch = 0;
    else if (step_count >= MIN_SLOPE_STEPS)
        fields.ideal_pitch = -static_cast<float>(slope) * sv_idealpitchscale.value;
}
