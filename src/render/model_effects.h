// What a model gives off whenever it is drawn: fire, smoke, sparks, lights, halos, beams and footsteps.
#pragma once

struct clentity_t;

// Runs the model's own effect and those that its script adds. All stand still unless the game is being played.
void R_EmitModelEffects(clentity_t& entity);

// Sets the entity's alpha by its distance, and hides it when that is gone.
void R_FadeByDistance(clentity_t& entity);

// The halo of a model with a glow radius.
void R_DrawModelGlow(const clentity_t& entity);
