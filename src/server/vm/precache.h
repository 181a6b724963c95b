// What a level declares while it loads: its models and sounds, and its static entities and sounds.
#pragma once

#include <optional>

#include "core/message.h"
#include "server/vm/edict.h"

// Both return the index. Outside the loading of a level, with a blank name or a full list they are a program error.
int ED_PrecacheModelName(const char* name);
int ED_PrecacheSoundName(const char* name);

// The index of a precached model; 0 for an empty name.
std::optional<int> ED_FindModel(std::string_view name);

// Under gl_particle_fire a flame model gives way to the particle fire, if that has been precached.
const char* ED_PreferParticleFire(const char* name);

// The sign-on buffer. Lacking room for so many bytes is a program error.
sizebuf& ED_SignonWithRoom(int size);

// These give clients a copy of the entity's look that never changes, with the model of that index.
void ED_WriteStaticModel(const edict_t* entity, int model_index);
void ED_WriteStaticModelAlpha(const edict_t* entity, int model_index, int alpha);

// A looping sound. The volume runs from 0 to 1. One that was not precached is reported and left out.
void ED_WriteStaticSound(const vec3& origin, const char* sample, float volume, float attenuation);
