// The physics of the entities that clients control.

#include "core/console.h"
#include "server/game_calls.h"
#include "server/physics.h"
#include "server/slide_move.h"
#include "server/vm/interpreter.h"

namespace {

// Runs one frame for a client's entity. SV_Physics_client calls the pre-think, repairs the
// velocity, lets MovePlayer move by movement type, links the entity at its new place and calls the
// post-think. If the think function frees the player on the way, the link and the post-think are
// left out. Walking on surfaces keeps its probe in move_dir from one frame to the next.
constexpr float SURFACE_PROBE_LENGTH = 100;
constexpr vec3 SURFACE_PROBE_LIFT{0, 0, 10};

constexpr float CLIMB_SPEED_PER_DEGREE = 10;
constexpr float GENTLE_CLIMB_LIMIT = 100;  // a slower climb is damped
constexpr float GENTLE_CLIMB_FACTOR = 0.1f;

// move_dir is a probe that turns to point into the last surface that it found.
void SV_AlignToSurfaceVector(edict_t* player)
{
    entity_fields& fields = player->fields;
    // The first probe points straight up. After that, a miss keeps the last direction.
    if (fields.move_dir == vec3{})
        fields.move_dir = {0, 0, SURFACE_PROBE_LENGTH};
    const trace_t trace = TraceLine(fields.origin, fields.origin + fields.move_dir);
    if (trace.fraction < 1) {
        // A floor with normal {0, 0, 1} gives a probe of {0, 0, -90}, and a ceiling gives {0, 0,
        // 110}.
        fields.move_dir = trace.plane_normal * -SURFACE_PROBE_LENGTH + SURFACE_PROBE_LIFT;
        Con_Printf(" %f %f %f vec\n", fields.move_dir.x, fields.move_dir.y, fields.move_dir.z);
        SV_ClearFlag(player, FL_ONGROUND);
    }
}

void WalkOnSurface(edict_t* player)
{
    SV_AlignToSurfaceVector(player);
    // Unlike in SV_Physics_Walk, water and a water jump hold back the pull and not the gravity.
    // The probe is turned first because the pull reads the same move_dir.
    if (!SV_CheckWater(player) && !SV_HasFlag(player, FL_WATERJUMP))
        SV_ApplyPullField(player);
    SV_ApplyGravity(player);
    SV_CheckStuck(player);
    SV_WalkMove(player);
}

// Lasts one frame, unless the game logic asks for it again.
void FlyByPitch(edict_t* player)
{
    entity_fields& fields = player->fields;
    // Moves by the velocity set earlier; the one worked out below serves the next move.
    SV_FlyMove(player, SV_FrameTime());
    if (fields.button2 != 0) {
        float climb = fields.angles[PITCH] * CLIMB_SPEED_PER_DEGREE;
        // A pitch of 5 gives 50, damped to 5, while a pitch of 20 gives the full 200.
        if (std::abs(climb) < GENTLE_CLIMB_LIMIT)
            climb *= GENTLE_CLIMB_FACTOR;
        fields.velocity = {fields.velocity.x / 2, fields.velocity.y / 2, climb};
    } else {
        fields.velocity.z = 0;
    }
    fields.move_type = MOVETYPE_WALK;
}

// False when the player's think function has freed it.
bool MovePlayer(edict_t* player)
{
    const int move_type = SV_MoveType(player);
    // SV_Physics_Toss runs the think function itself, so these types leave before the call below.
    if (move_type == MOVETYPE_TOSS || move_type == MOVETYPE_BOUNCE) {
        SV_Physics_Toss(player);
        return true;
    }

    if (!SV_RunThink(player))
        return false;
    switch (move_type) {
    case MOVETYPE_NONE: break;
    case MOVETYPE_WALK: SV_Physics_Walk(player); break;
    case MOVETYPE_FLY: SV_FlyMove(player, SV_FrameTime()); break;
    // Nothing is traced, and the link follows in SV_Physics_client.
    case MOVETYPE_NOCLIP: player->fields.origin += player->fields.velocity * SV_FrameTime(); break;
    case MOVETYPE_SURFACE: WalkOnSurface(player); break;
    case MOVETYPE_PITCHFLY: FlyByPitch(player); break;
    default: PR_ProgramError("SV_Physics_client: bad movetype %i", move_type);
    }
    return true;
}

}  // namespace

void SV_Physics_client(edict_t* player)
{
    SV_RunSlot(pr_globals->pre_think_fn, player);
    // Follows the pre-think so that a bad velocity or origin set there is repaired before the
    // move.
    SV_CheckVelocity(player);
    if (!MovePlayer(player))
        return;
    SV_LinkEdict(player, true);
    SV_RunSlot(pr_globals->post_think_fn, player);
}
