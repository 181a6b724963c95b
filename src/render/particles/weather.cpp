// Snow, rain, flurries and meteors.
#include "render/particles/recipe.h"

namespace {

// Anywhere across the box, a little below its ceiling.
vec3 UnderCeiling(const vec3& mins, const vec3& maxs)
{
    // Dividing by 2048 while the draw ends at 2047 keeps the result below high: from 0 to 1024, a
    // draw of 1024 gives 512 and one of 2047 gives 1023.5.
    const auto across = [](float low, float high) { return low + Bits(2047) * (high - low) / 2048; };
    // The floor of the box plays no part; mins.z is not read.
    return {across(mins.x, maxs.x), across(mins.y, maxs.y), maxs.z - 10};
}

vec3 NearSky(const vec3& point)
{
    return point + Jitter(127, 63);
}

int SnowTexture()
{
    return R_PickParticleTexture(texture_class::snow);
}

// Its sideways speed lasts for one update only, which flings it far from the box.
particle_t Flurry(const vec3& origin, int texture, rgba color, float size, float headwind, bool additive = true)
{
    // The headwind is taken off both sideways speeds, so that some particles fly the other way.
    // Without it they run from 0 to 4500; with 1140 a draw of 0 gives -1140 and one of 50 gives
    // 3360. The lifetime goes in steps of ten seconds, so a draw of 2 lasts for 20.
    return {.texture = texture,
            .color = color,
            .alpha = 201 + Bits(8),
            .size = size,
            .die = After(Bits(3) * 10),
            .behaviour = ACT_FLAKE,
            .additive = additive,
            .origin = origin,
            .velocity = {Bits(50) * 90 - headwind, Bits(50) * 90 - headwind, Bits(75)}};
}

int FlurryTexture()
{
    const particle_texture_set& set = particle_textures;
    // Up to three separate coins: the first may settle on the dot, the second on the third smoke,
    // and the last chooses between the first two smokes.
    return Coin() ? set.particle : Coin() ? set.smoke[2] : set.smoke[Coin()];
}

}  // namespace

void R_SnowFall(const vec3& mins, const vec3& maxs, int count)
{
    // The function runs anew for each flake, so texture, size and place differ within one call. At
    // its starting speed a flake would fall 500 units in its ten seconds.
    Spawn(count, [&]() -> particle_t {
        return {.texture = SnowTexture(),
                .color = WHITE,
                .alpha = 220,
                .size = Between(1, 4),
                .die = After(10),
                .behaviour = ACT_FLAKE,
                .additive = true,
                .origin = UnderCeiling(mins, maxs),
                .velocity = {0, 0, -50}};
    });
}

void R_RainFall(const vec3& mins, const vec3& maxs, int count)
{
    // Eight times as fast as the snow: a drop would cover 4000 units in the same ten seconds at
    // its starting speed.
    Spawn(count, [&]() -> particle_t {
        return {.texture = particle_textures.particle,
                .color = WHITE,
                .alpha = 200,
                .size = 1 + Bits(3),
                .die = After(10),
                .behaviour = ACT_RAIN,
                .origin = UnderCeiling(mins, maxs),
                .velocity = {0, 0, -400}};
    });
}

void R_BoxFlurryDark(const vec3& mins, const vec3& maxs, int count)
{
    // The colour is drawn for each particle here, while the other flurries pass a fixed one.
    Spawn(count,
          [&] { return Flurry(UnderCeiling(mins, maxs), SnowTexture(), ColorOf(Jitter(30, 0)), 1 + Bits(13), 0); });
}

void R_BoxFlurryFire(const vec3& mins, const vec3& maxs, int count)
{
    Spawn(count, [&] {
        return Flurry(UnderCeiling(mins, maxs), particle_textures.smoke[Coin()], FLAME_ORANGE, 11 + Bits(13), 1140);
    });
}

void R_BoxFlurryWhite(const vec3& mins, const vec3& maxs, int count)
{
    Spawn(count, [&] { return Flurry(UnderCeiling(mins, maxs), FlurryTexture(), {250, 250, 250}, 11 + Bits(13), 0); });
}

void R_BoxFlurryBlack(const vec3& mins, const vec3& maxs, int count)
{
    // Must not be additive: adding black to the picture behind it would change nothing, and the
    // flurry could not be seen.
    Spawn(count, [&] { return Flurry(UnderCeiling(mins, maxs), FlurryTexture(), BLACK, 41 + Bits(43), 1000, false); });
}

void R_SkySnowflake(const vec3& point)
{
    R_AddParticle({.texture = SnowTexture(),
                   .color = WHITE,
                   .alpha = 80,
                   .size = Bits(3),
                   .die = After(15),
                   .behaviour = ACT_FLAKE,
                   .additive = true,
                   .origin = NearSky(point),
                   .velocity = {0, 0, -Bits(63)}});
}

void R_SkyRainStreak(const vec3& point)
{
    R_AddParticle({.texture = particle_textures.particle,
                   .color = WHITE,
                   .alpha = 70,
                   .size = Bits(1),
                   .die = After(2),
                   .behaviour = ACT_RAIN,
                   .additive = true,
                   .origin = NearSky(point),
                   .velocity = {0, 0, -Bits(511)}});
}

void R_SkyMeteor(const vec3& point)
{
    // Scatters the point first; callers that need the exact place use R_SkyMeteorAt.
    R_SkyMeteorAt(NearSky(point));
}

void R_SkyMeteorAt(const vec3& point)
{
    // The body is very faint at an alpha of 5, so the trail from its step has to make it visible.
    // At 150 units a second it would fall 5250 in its 35 seconds.
    R_AddParticle({.texture = particle_textures.particle,
                   .color = WHITE,
                   .alpha = 5,
                   .size = 5,
                   .die = After(35),
                   .type = STEP_SHED_SMOKE,
                   .additive = true,
                   .origin = point,
                   .velocity = {0, 0, -150}});
}
