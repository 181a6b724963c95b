// The particles, flares, lights and motions that an entity's effect bits, effect code and model flags ask for.
#pragma once

struct clentity_t;

// One frame's worth. The key is the entity's number, under which it keeps its light.
void CL_EntityEffects(int effects, int effects2, int effect_code, int model_flags, clentity_t& entity, int key);
