// Static effect emitters: points in the world that spawn an effect every frame until they retire.
#pragma once

#include "core/math.h"
#include "server/upcalls.h"

// The numbers are those of the message; any other kind emits nothing.
enum class emitter_kind {
    fire = 1,
    flames = 2,
    heat_ring = 4,
    shock_ring = 5,
    smoke = 7,
    tar = 8,
    crackle = 9,
    sparks = 10,
    lightning = 11,
};

// Any other behaviour stays too.
enum class emitter_behaviour {
    stay = 1,
    expire = 2,
    fade = 3,
    shrink = 4,
    once = 5,
    fade_slowly = 6,
};

// The lifetime, in seconds, of the emitters that the engine's own effects leave behind.
constexpr int STANDARD_EMITTER_LIFETIME = 43;

void CL_AddStaticFX(const vec3& origin, emitter_kind kind, emitter_behaviour behaviour,
                    int lifetime = STANDARD_EMITTER_LIFETIME, float scale = 1);

// Two fires, of which one stays and one expires.
void CL_AddEmitterPair(const vec3& point);

// Two fires that fade slowly.
void CL_AddTwinEmitters(const vec3& point);

// Reads the payload of the static-emitter temporary entity.
void CL_ParseStaticFX();

void CL_RunStaticFX();
