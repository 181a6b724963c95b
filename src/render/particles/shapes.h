// The built-in pictures of particles, for a game that brings none of its own.
#pragma once

#include "core/resources/image.h"

enum class particle_shape {
    dot,
    puff1,
    puff2,
    puff3,
    puff4,
    blood,
    bubble,
    snowflake,
    rain,
    flare,
    money,
    flame,
    ring,
    focus
};

// White, with the shape in its alpha.
image_t R_MakeParticleShape(particle_shape shape);

// Uploads the glow system's three textures. Its own discs are untextured, but effects may name these by number.
void R_MakeGlowTextures();
