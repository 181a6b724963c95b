// The record of a glow particle, and the pool that holds them.
#pragma once

#include <optional>

#include "core/resources/hull.h"
#include "render/particles/glow.h"
#include "render/particles/pool.h"

// Beam segments move and take room like the rest, but are not drawn.
enum class glow_list { sparks, puffs, embers, debris, drops, beams };

struct glowparticle_t {
    glow_list list = glow_list::sparks;
    vec3 origin;
    vec3 end;  // of a beam segment
    vec3 velocity;
    vec3 color;
    float size = 0;     // a radius
    float gravity = 0;  // in multiples of the system's unit
    float start = 0;    // client times
    float die = 0;
    float alpha = 1;
    bool settled = false;
    bool ended = false;
};

extern record_pool<glowparticle_t> glow_pool;

// Where the world stops a move; never while gl_particledumb is set.
std::optional<trace_t> R_GlowTrace(const vec3& from, const vec3& to);

// Advances every glow by the client's frame time.
void R_MoveGlowParticles();
