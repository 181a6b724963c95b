// Blood and bubbles.
#include "render/particles/recipe.h"

namespace {

void WaterBubble(const vec3& point, int texture)
{
    // Only water will do: a point in air, slime or lava gets no bubble.
    if (R_ParticleContents(point) != CONTENTS_WATER)
        return;
    R_AddParticle({.texture = texture,
                   .color = {227, 251, 251},
                   .alpha = Between(100, 200),
                   .size = Between(1, 3),
                   .die = After(5),
                   .behaviour = ACT_BUBBLE,
                   .additive = true,
                   .origin = point + FlatWithin(2, Between(0, 2)),
                   .velocity = FlatWithin(1, Between(0, 4))});
}

}  // namespace

void R_BloodDrops(const vec3& origin, int count)
{
    // Drops appear only in open air. An origin in liquid or inside a wall adds none, which also
    // holds for the drops that extended blood effects ask for.
    if (R_ParticleContents(origin) != CONTENTS_EMPTY)
        return;
    // Here origin2 holds a second random vector, drawn apart from the velocity, and not a position
    // as in R_SparkCloud. The long life of 136 keeps each drop's place in the pool taken for a
    // good while.
    Spawn(count, [&]() -> particle_t {
        return {.texture = particle_textures.blood,
                .color = Palette(125, Below(25)),
                .alpha = Between(70, 90),
                .size = 1,
                .die = After(136),
                .behaviour = ACT_PUFF,
                .type = STEP_WANDER,
                .bounce = 1,
                .origin = origin,
                .velocity = Within(35),
                .origin2 = Within(35),
                .spinangle = Below(200),
                .spinrate = Truncate(Between(-100, 100))};
    });
}

void R_BloodDrip(const vec3& point, const vec3& velocity)
{
    // Keeps the caller's velocity with a small scatter on top. The contents of the point are not
    // tested, so a drip also appears in liquid.
    R_AddParticle({.texture = particle_textures.bparticle,
                   .color = Dimmed(Palette(64, Below(8)), 0.2f),
                   .alpha = 120,
                   .size = Between(0.5f, 3),
                   .die = After(25),
                   .behaviour = ACT_DRIP,
                   .bounce = 1,
                   .origin = point + Within(3),
                   .velocity = velocity + FlatJitter(3, 2, Between(-3, 3)),
                   .spinangle = Below(255)});
}

void R_Bubble(const vec3& point)
{
    WaterBubble(point, particle_textures.bubble);
}

void R_RedBubble(const vec3& point)
{
    // Only the texture differs from R_Bubble; the pale tint and the water test are the same.
    WaterBubble(point, particle_textures.blood);
}
