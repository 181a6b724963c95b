// Where a mesh is drawn: exactly at its entity, or gliding there over a tenth of a second.
#pragma once

#include "core/math.h"

struct clentity_t;

struct placement {
    vec3 origin;
    vec3 angles;  // a positive pitch raises the nose
    float scale = 1;
};

placement R_ExactPlacement(const clentity_t& entity);

// Advances the entity's glide.
placement R_SmoothedPlacement(clentity_t& entity);

// Multiplies the model-view matrix by it.
void R_EntityTransform(const placement& place);

// How far, from 0 to 1, a blend of that length has come since a real time. All the way while the game is paused.
float R_BlendProgress(float start_time, float seconds);
