// The effects of the textured particle system. Each stops quietly when the pool is full, and does nothing at all
// without a pool or a world. Colours given as a vec3 run from 0 to 255.
#pragma once

#include "core/resources/upcalls.h"
#include "server/upcalls.h"
#include "server/vm/upcalls.h"

struct clentity_t;

// Explosions and bursts.
void R_TarExplosion(const vec3& origin);
void R_SmallTarBurst(const vec3& origin);
void R_SparkBlast(const vec3& origin);
void R_SparkCloud(const vec3& origin);
void R_ExplosionSmall(const vec3& origin);
void R_ExplosionSmall3(const vec3& origin);
void R_ExplosionSmoke(const vec3& origin);
void R_AlienExplosion(const vec3& origin);
void R_PaletteExplosion(const vec3& origin, int first_color, int color_count);
void R_TwoColorBurst(const vec3& origin);
void R_ColorSparkBurst(const vec3& origin);
void R_LavaSplash(const vec3& origin);
void R_TeleportSparkle(const vec3& origin);
void R_SmokeEruption(const vec3& origin);
void R_GridBurst(const clentity_t& entity);
void R_HeatRing(const vec3& origin, float scale);
void R_ShockRing(const vec3& origin, float scale);

// Bursts whose values come from a message.
void R_ParticleBlast(const vec3& origin, const vec3& velocity, int count, const vec3& color, int spread);
void R_ParticleBlastTimed(const vec3& origin, const vec3& velocity, int count, const vec3& color, int spread, int life);
void R_CustomEffect(const vec3& origin, const vec3& color, const vec3& velocity, int count, int texture, int bounce,
                    int size, int life, int behaviour);

// Sparks, streaks and lines. R_TraceHitMarker belongs here too.
void R_SparkSpray(const vec3& origin, const vec3& direction);
void R_SpikeImpact(const vec3& origin, const vec3& direction);
void R_BeamImpactSparks(const vec3& origin, const vec3& direction);
void R_FocusSparkBurst(const vec3& point);
void R_ImpactSparks(const vec3& point);
void R_FlashSparks(const vec3& point);
void R_ImplosionGlows(const vec3& point);
void R_ImplosionStreaks(const vec3& point);
void R_ConvergingStreaks(const vec3& point);
void R_ZingSparks(const vec3& point);
void R_SparkleFountain(const vec3& point);
void R_GreenSpark(const vec3& point);
void R_GreenSparkTrail(const vec3& point);
void R_BlueSpark(const vec3& point);
void R_BlueSparkTrail(const vec3& point);
void R_CyanSpark(const vec3& point, int alpha);
void R_SparkTrailPuff(const vec3& point, int alpha);
void R_LightningBranch(const vec3& start, const vec3& end);
void R_WhiteStreak(const vec3& start, const vec3& end);

// Blood and bubbles.
void R_BloodDrops(const vec3& origin, int count);
void R_BloodDrip(const vec3& point, const vec3& velocity);
void R_Bubble(const vec3& point);
void R_RedBubble(const vec3& point);

// Mist, smoke and dust.
void R_GroundMist(const vec3& point);
void R_RisingMist(const vec3& point);
void R_ColoredMist(const vec3& point, int red, int green, int blue, int top_alpha);
void R_RedMist(const vec3& point);
void R_HangingMist(const vec3& point);
void R_MistColumn(const vec3& point, int spread_mask);
void R_FogPatch(const vec3& point);
void R_SmokeCloud(const vec3& point);
void R_SmokeDebris(const vec3& point);
void R_SmokeWisp(const vec3& point);
void R_SmokeSource(const vec3& point, float intensity);
void R_PinkSmoke(const vec3& point);
void R_AshFlake(const vec3& point);

// Weather.
void R_SnowFall(const vec3& mins, const vec3& maxs, int count);
void R_RainFall(const vec3& mins, const vec3& maxs, int count);
void R_BoxFlurryDark(const vec3& mins, const vec3& maxs, int count);
void R_BoxFlurryFire(const vec3& mins, const vec3& maxs, int count);
void R_BoxFlurryWhite(const vec3& mins, const vec3& maxs, int count);
void R_BoxFlurryBlack(const vec3& mins, const vec3& maxs, int count);
void R_SkySnowflake(const vec3& point);
void R_SkyRainStreak(const vec3& point);
void R_SkyMeteor(const vec3& point);
void R_SkyMeteorAt(const vec3& point);

// Flames. With `on_model` a flame starts a little lower, and grows large on every frame of the model but its first.
void R_FlamePuff(const vec3& point);
void R_FlameTrail(clentity_t& entity);
void R_TorchFlames(const clentity_t& entity, bool on_model);
void R_EntityFlame(clentity_t& entity, bool on_model);
void R_BlueFlame(clentity_t& entity, bool on_model);
void R_BlueFlames(const clentity_t& entity);
void R_Fireball(clentity_t& entity);
void R_SmallFireball(clentity_t& entity);
void R_ColorFireball(clentity_t& entity);
void R_FallingFlames(clentity_t& entity);
void R_FallingWhiteFlames(clentity_t& entity);
void R_FallingWhiteFlamesAt(const vec3& point);
void R_FireSource(const vec3& point, float intensity);
void R_LavaFire(const vec3& point, float intensity);
void R_BurningFlames(const vec3& point, float intensity);
void R_FirePuffs(const vec3& point, int spread, int size);
void R_ExplosionFlames(const vec3& point);

// What moving things leave behind. Most are paced by the entity's effect timer or fade with its effect countdown.
void R_RocketPuff(const vec3& point);
void R_BlackSmokePuff(const vec3& point);
void R_MissileSmokeTrail(clentity_t& entity);
void R_EntitySmokeLarge(const clentity_t& entity);
void R_EntitySmokeThin(const clentity_t& entity);
void R_EntitySmokeDense(const clentity_t& entity);
void R_EntityRing(const vec3& point, clentity_t& entity);
void R_EntitySmoke(const vec3& point, clentity_t& entity, int kind);
void R_GibBloodTrail(const vec3& point, clentity_t& entity);
void R_BoltSparkle(const vec3& point, clentity_t& entity);
void R_ColoredTracer(const vec3& point, const vec3& other_point, clentity_t& entity, int palette_color);
void R_SparkTracer(const vec3& point, const vec3& other_point, clentity_t& entity, int palette_color);

// Moves `point` on, away from the other, as it lays its puffs.
void R_GrenadeSmokeTrail(vec3& point, const vec3& other_point, const clentity_t& entity);

// These wind around a line, and advance the roll of the angles as they go.
void R_RailSpiral(const vec3& start, const vec3& end, vec3& angles);
void R_SpiralTrail(const vec3& start, const vec3& end, vec3& angles);

// Swarms around an entity, asked for every frame.
void R_EntityParticleField(const clentity_t& entity);
void R_EntitySmokeField(const clentity_t& entity);
void R_EntityFlies(clentity_t& entity);
void R_EntityFlySwarm(clentity_t& entity, const vec3& point);
void R_FlySwarmParticles(const vec3& point, int count);

inline float R_ManhattanDistance(const vec3& a, const vec3& b)
{
    return std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.z - b.z);
}
