// The physics frame, and the moves that the kinds of entity have in common.
#pragma once

#include "core/host_state.h"
#include "server/world.h"

// A surface is a floor when the z of its normal is above this.
constexpr float FLOOR_NORMAL_Z = 0.7f;

// The length of the frame being simulated, in seconds.
inline float SV_FrameTime()
{
    return static_cast<float>(host_state.frame_interval);
}

// Moves every entity by one frame and advances the server's clock.
void SV_Physics();

// Runs the entity's think function when that falls due within this frame. False when it has freed the entity.
bool SV_RunThink(edict_t* entity);

// Repairs a velocity or an origin that is not finite, and limits the speed.
void SV_CheckVelocity(edict_t* entity);

void SV_ApplyGravity(edict_t* entity);

// Accelerates the entity towards the point in its move_dir.
void SV_ApplyPullField(edict_t* entity);

// Sets water_level and water_type. True when the entity is in at least up to its waist.
bool SV_CheckWater(edict_t* entity);

// Runs the touch functions of both parties to a collision.
void SV_Impact(edict_t* mover, edict_t* obstacle);

// These two run the entity's think function as well.
void SV_Physics_Toss(edict_t* entity);
void SV_Physics_Pusher(edict_t* pusher);

// One frame of walking: gravity, unless the entity swims, and then its move.
void SV_Physics_Walk(edict_t* entity);

// One frame of a client's entity, between the game logic's pre-think and post-think.
void SV_Physics_client(edict_t* player);
