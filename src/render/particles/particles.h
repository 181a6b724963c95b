// The textured particle system: what the renderer calls. Its effects are in effects.h.
#pragma once

#include "core/math.h"

struct model_t;

// Texture numbers that others draw with as well; 0 before the start-up.
struct particle_texture_set {
    int particle = 0;
    int bparticle = 0;  // the b_ and bparticle textures are always the built-in ones
    int fly[3] = {};
    int fglow = 0;  // the glow of flares
    int smoke[4] = {};
    int b_smoke[4] = {};
    int blood = 0;
    int bubble = 0;
    int snow[3] = {};
    int rain = 0;
    int fire = 0;
    int fire_cycle[6] = {};
    int flare = 0;
    int bolt = 0;
    int money = 0;
    int flama = 0;
    int circle = 0;
    int focus = 0;
    int zing[4] = {};
};
extern particle_texture_set particle_textures;

// Loaded along with the particle textures; null or 0 when missing.
extern model_t* grass_model;
extern int cloud_texture;
extern int detail_texture;
extern int geodetail_texture;

enum class texture_class { fire = 1, smoke_or_dot, snow, zing, smoke, built_in_smoke, fly };

// A random texture of the class.
int R_PickParticleTexture(texture_class kind);

// Allocates the pool and loads the textures.
void R_StartParticles();

// Ends every particle, for a new map.
void R_ResetParticles();

// Advances every particle by the client's frame time. Call it once a frame.
void R_MoveParticles();

enum class particle_medium { air, liquid };
void R_DrawParticleList(particle_medium medium);

// The `pointfile` command.
void R_PointFile_f();
