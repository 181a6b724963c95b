// The glow particle system: untextured discs of light. Its emitters stop quietly when the pool is full, and do nothing
// without a pool or a world. Colours run from 0 to 1 and lives are seconds.
#pragma once

#include "core/math.h"

enum class glow_class { spark, weightless_spark, puff, ember, debris, drop };

enum class glow_trail {
    embers_and_smoke,
    smoke,
    blood,
    green,
    blood_burst,
    yellow,
    magenta,
    blue_beam,
    pink_beam,
    red_beam,
    white_beam,
    sparks,
};

void R_StartGlowParticles();

// Ends every glow, for a new map.
void R_ResetGlowParticles();

// Draws the glows, after moving them when this is the first call of the frame.
void R_RenderGlowParticles();

// Bursts appear only while the keys go to the game. The size of a burst of sparks is their speed.
void R_GlowBurstColored(const vec3& origin, int count, float size, float life, glow_class kind, const vec3& color);
void R_GlowBurst(const vec3& origin, int count, float size, float life, glow_class kind);

void R_GlowTrailColored(const vec3& start, const vec3& end, glow_class kind, float life, float size, const vec3& color);
void R_GlowTrail(const vec3& start, const vec3& end, glow_class kind, float life, float size);
void R_GlowBeamShort(const vec3& start, const vec3& end, float life, float size, const vec3& color);

// Does nothing for a value that names no style.
void R_GlowTrailStyle(const vec3& start, const vec3& end, glow_trail style);

void R_GlowExplosion(const vec3& origin);
void R_GlowMegaExplosion(const vec3& origin);
void R_GlowBlueSparks(const vec3& origin);
void R_GlowBeamSparks(const vec3& origin);
void R_GlowPaleSparks(const vec3& origin);
void R_GlowWhiteDebris(const vec3& origin);
void R_GlowFlash(const vec3& origin);
void R_GlowSmokePuff(const vec3& origin);
void R_GlowDrops(const vec3& origin);
