// Fields and flies that circle around an entity, made anew in every frame.
#include "core/resources/mesh.h"
#include "render/particles/recipe.h"

namespace {

constexpr int FIELD_SIZE = 128;
constexpr float SWARM_CYCLE_SECONDS = 60;
constexpr int SWARM_GATHERING_SECONDS = 20;

// Radians a second.
struct orbit_rate {
    float yaw = Bits(255) * 0.01f;
    float pitch = Bits(255) * 0.01f;
};

// Where the member of that number is on its own small orbit, as a unit vector.
vec3 OrbitDirection(int index)
{
    static const std::array<orbit_rate, VERTEX_NORMAL_COUNT> rates;
    const float degrees = After(0) / DEGREES_TO_RADIANS;
    return AngleVectors({rates[index].pitch * degrees, rates[index].yaw * degrees, 0}).forward;
}

vec3 FieldPoint(const clentity_t& entity, int index)
{
    return entity.origin + vertex_normals[index] * 64 + OrbitDirection(index) * 16;
}

}  // namespace

void R_EntityParticleField(const clentity_t& entity)
{
    Spawn(FIELD_SIZE, [&](int index) -> particle_t {
        return {.texture = particle_textures.particle,
                .color = {255, 243, 27},
                .alpha = 200,
                .size = 2,
                .die = After(ONE_FRAME),
                .additive = true,
                .origin = FieldPoint(entity, index)};
    });
}

void R_EntitySmokeField(const clentity_t& entity)
{
    Spawn(FIELD_SIZE, [&](int index) -> particle_t {
        return {.texture = R_PickParticleTexture(texture_class::smoke_or_dot),
                .color = BLACK,
                .alpha = 200,
                .size = 12,
                .die = After(0.1f),
                .origin = FieldPoint(entity, index)};
    });
}

void R_EntityFlies(clentity_t& entity)
{
    R_EntityFlySwarm(entity, entity.origin);
}

// The entity's timer holds the end of the cycle: the swarm gathers, doubles, and thins out again.
void R_EntityFlySwarm(clentity_t& entity, const vec3& point)
{
    if (entity.effect_timer < cl.time)
        entity.effect_timer = After(SWARM_CYCLE_SECONDS);
    const int elapsed = Truncate(cl.time - std::trunc(entity.effect_timer - SWARM_CYCLE_SECONDS));
    const int seconds = elapsed < SWARM_GATHERING_SECONDS ? elapsed : Truncate(entity.effect_timer - cl.time);
    R_FlySwarmParticles(point, Truncate(seconds * double{VERTEX_NORMAL_COUNT} / SWARM_GATHERING_SECONDS) / 10);
}

// Every second place up to the count has a fly.
void R_FlySwarmParticles(const vec3& point, int count)
{
    Spawn((std::min(count, VERTEX_NORMAL_COUNT) + 1) / 2, [&](int fly) -> particle_t {
        const int index = 2 * fly;
        const float reach = std::sin(After(static_cast<float>(index))) * 64;
        return {.texture = R_PickParticleTexture(texture_class::fly),
                .color = {155, 100, 100},
                .alpha = 200,
                .size = 1,
                .die = After(ONE_FRAME),
                .origin = point + vertex_normals[index] * reach + OrbitDirection(index) * 32};
    });
}
