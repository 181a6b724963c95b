// The record of a textured particle, and the pool that holds them.
#pragma once

#include "core/resources/image.h"
#include "render/particles/pool.h"

// How a particle moves and fades. The values travel in messages, and rules pick out groups of them by their bits.
enum particle_behaviour : int {
    ACT_STEADY = 0,  // nothing ends it before its time
    ACT_PUFF = 0x1,
    ACT_BUBBLE = 0x2,
    ACT_SPARK = 0x4,
    ACT_SINK = 0x8,
    ACT_FALL = 0x10,
    ACT_FLAKE = 0x20,
    ACT_RAIN = 0x40,
    ACT_IMPACT_PUFF = 0x80,
    ACT_SPARKLE = 0x100,
    ACT_DRIP = 0x200,
    ACT_QUICK_FADE = 0x400,
    ACT_COAST = 0x800,
    ACT_COAST_2 = 0x1000,
    ACT_BLAST_SMOKE = 0x2000,
    ACT_FLAME = 0x4000,
    ACT_FAST_FLAME = 0x8000,
    ACT_DRIFTING_SMOKE = 0x10000,
    ACT_FADE_OUT = 0x20000,
    ACT_EXPAND = 0x40000,
    ACT_BILLOW = 0x80000,
    ACT_CHIMNEY_SMOKE = 0x100000,  // fades out where another would end
    ACT_DYING = 0x200000,
    ACT_MIST = 0x400000,
    ACT_LASTING_MIST = 0x800000,
    ACT_CONVERGE = 0x1000000,
};

// What a particle does in every update besides following its behaviour.
enum particle_step : byte {
    STEP_NONE,
    STEP_DARKEN,
    STEP_DIM_SLOWLY,
    STEP_PALE_AND_SWELL,
    STEP_PALE,
    STEP_SHED_FIRE,
    STEP_SHED_BLOOD,
    STEP_SHED_GREEN,
    STEP_SHED_BLUE,
    STEP_DIM,
    STEP_JITTER,
    STEP_SHED_CYAN,
    STEP_STAND_UPRIGHT,
    STEP_BURN,
    STEP_CRACKLE,
    STEP_WANDER,
    STEP_SHED_SMOKE,
};

enum class particle_style : byte { billboard, streak, line };

// A recipe names the fields that its effect needs, in this order.
struct particle_t {
    int texture = 0;
    rgba color;          // its alpha is not used
    float alpha = 0;     // 0 to 255; the particle ends when this or its size reaches 0
    float alphamax = 0;  // caps the alpha that is drawn, unless 0
    float size = 0;
    vec3 scale;     // stretches a billboard along the world's axes, unless x is 0
    float die = 0;  // the client time at which it starts dying
    particle_behaviour behaviour = ACT_STEADY;
    particle_step type = STEP_NONE;
    bool additive = false;
    float bounce = 0;  // how much of its speed into a wall is taken away; with 0 it is not stopped by walls
    vec3 origin;
    vec3 velocity;
    vec3 origin2;  // the far end of a streak or line, the target of a converging particle, the pull on a wandering one
    particle_style style = particle_style::billboard;
    int flaresize = 0;  // a streak now and then throws a flare of up to this size, unless 0
    int spinangle = 0;
    int spinrate = 0;

    // Kept by the update.
    float nexttime = 0;  // of its next timed step
    int contents = 0;
    bool ended = false;
};

extern record_pool<particle_t> particle_pool;

// There is a pool with room in it, and a world for particles to be in.
bool R_CanAddParticle();

// Does nothing unless that holds.
void R_AddParticle(const particle_t& particle);

// The contents of the client's world; empty without one.
int R_ParticleContents(const vec3& point);

// How far the map's wind carries a particle in one update.
vec3 R_ParticleWind();

void R_LoadParticleTextures();
