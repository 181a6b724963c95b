// Temporary entities: the one-off effects that the server announces, and the entities that live for a single frame.
#pragma once

#include <array>

#include "client/beams.h"
#include "server/upcalls.h"

struct clentity_t;
struct sfx_t;

// Loaded once, at start-up. Null without sound.
struct effect_sounds {
    sfx_t* wizard_hit = nullptr;
    sfx_t* knight_hit = nullptr;
    sfx_t* tink = nullptr;
    std::array<sfx_t*, 3> ricochets{};
    sfx_t* explosion = nullptr;
    sfx_t* lightning_hit = nullptr;
    sfx_t* lightning_start = nullptr;
    sfx_t* thunder = nullptr;
    sfx_t* landing = nullptr;
    sfx_t* lava_splash = nullptr;
    sfx_t* footstep = nullptr;
    sfx_t* heavy_footstep = nullptr;
    sfx_t* heartbeat = nullptr;
    std::array<sfx_t*, 4> sparks{};
};
extern effect_sounds cl_effect_sounds;

void CL_InitTempEffects();
void CL_ClearTempEffects();

// The readers of svc_temp_entity and svc_particle.
void CL_ParseTEnt();
void R_ReadParticleMessage();

// Runs the beams and the static emitters for this frame.
void CL_UpdateTempEffects();

// A cleared entity that is on the visible list for this frame only; null when there is no room.
clentity_t* CL_NewTempEntity();

// A crackle and a shower of glowing sparks.
void CL_SparkEffect(const vec3& point);

// Draws an untextured line at once.
void CL_DrawLine(const vec3& from, const vec3& to, float red, float green, float blue);
