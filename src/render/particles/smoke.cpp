// Mist, smoke and dust.
#include "render/particles/recipe.h"

namespace {

// A patch that lies flat just above a surface.
particle_t FlatMist(const vec3& point, rgba color, float alpha)
{
    // The two sides of the patch are drawn separately, so it is seldom square, and either may be
    // 0. The life is a whole number of seconds from 0 to 15, so some patches end at once. The
    // place is -127 to 128 from the point on x and y.
    return {.texture = SmokeTexture(),
            .color = color,
            .alpha = alpha,
            .size = Bits(7),
            .scale = FlatJitter(15, 0),
            .die = After(Bits(15)),
            .behaviour = ACT_MIST,
            .origin = point + FlatJitter(255, 127, 1)};
}

// A wisp just below a surface.
void HangingMist(const vec3& point, float alpha, int spread_mask, int offset)
{
    // The offset is taken from the masked number, so the two together set where wisps may start:
    // 127 and 63 give -63 to 64. An offset of about half the mask centres them on the point.
    R_AddParticle({.texture = SmokeTexture(),
                   .color = WHITE,
                   .alpha = alpha,
                   .size = Bits(3),
                   .die = After(Bits(7)),
                   .behaviour = ACT_MIST,
                   .origin = point + FlatJitter(spread_mask, static_cast<float>(offset), -1)});
}

}  // namespace

particle_t SmokeDebris(const vec3& origin, particle_step sheds)
{
    // The particle is returned and not added, so that each caller can choose what it sheds and
    // whether to add it at all. Alpha is either 200 or 232, with nothing between. The upward speed
    // of -105 to 195 leans towards rising, so more specks are thrown up than down.
    return {.texture = SmokeTexture(),
            .color = BLACK,
            .alpha = 200 + Bits(32),
            .size = 1,
            .die = After(16),
            .behaviour = ACT_SPARK,
            .type = sheds,
            .bounce = 1,
            .origin = origin,
            .velocity = FlatWithin(105, Between(-105, 195))};
}

void R_GroundMist(const vec3& point)
{
    // With an alpha of at most 3, one patch hardly shows; the mist has to build up from many that
    // overlap.
    R_AddParticle(FlatMist(point, {64, 64, 64}, Between(0.1f, 3)));
}

void R_RisingMist(const vec3& point)
{
    // FlatMist sets no velocity, so giving z alone makes the patch rise straight up.
    particle_t mist = FlatMist(point, WHITE, Between(0.1f, 32));
    mist.velocity.z = Between(0, 10);
    R_AddParticle(mist);
}

void R_RedMist(const vec3& point)
{
    // Bits(7) may give an alpha of 0, so about one patch in eight adds nothing to the picture.
    particle_t mist = FlatMist(point, {250, 100, 100}, Bits(7));
    mist.additive = true;
    R_AddParticle(mist);
}

void R_ColoredMist(const vec3& point, int red, int green, int blue, int top_alpha)
{
    // The channels are cut to a byte, so 256 would become 0. One draw scales both x and y, which
    // makes this patch square, unlike those of FlatMist.
    R_AddParticle({.texture = R_PickParticleTexture(texture_class::built_in_smoke),
                   .color = {static_cast<byte>(red), static_cast<byte>(green), static_cast<byte>(blue)},
                   .alpha = Between(10, static_cast<float>(top_alpha)),
                   .size = Between(1, 3),
                   .scale = vec3{1, 1, 0} * Between(8, 260),
                   .die = After(Between(0, 100)),
                   .behaviour = ACT_LASTING_MIST,
                   .origin = point + FlatJitter(255, 127, 1)});
}

void R_HangingMist(const vec3& point)
{
    // Half of the wisps spread over -63 to 64. The others use an offset of 15 with a mask of 63
    // and so lie from -15 to 48, off to one side of the point.
    if (Coin())
        HangingMist(point, Bits(15), 127, 63);
    else
        HangingMist(point, Bits(15), 63, 15);
}

void R_MistColumn(const vec3& point, int spread_mask)
{
    // Halving the mask centres the column: 63 gives an offset of 31 and a range of -31 to 32. The
    // mask should be one less than a power of two, or the places come out with gaps.
    HangingMist(point, Bits(3), spread_mask, spread_mask / 2);
}

void R_FogPatch(const vec3& point)
{
    // The return type has to be written out because a braced list gives the lambda none to deduce.
    // Spawn stops early when the pool is full, so a patch may have fewer than six pieces.
    Spawn(6, [&]() -> particle_t {
        return {.texture = SmokeTexture(),
                .color = WHITE,
                .alpha = Bits(31),
                .size = Bits(7),
                .scale = FlatJitter(127, 0),
                .die = After(20),
                .additive = true,
                .origin = point + FlatJitter(63, 32)};
    });
}

void R_SmokeCloud(const vec3& point)
{
    // The cloud is large from the start, 23 to 54. Its upward speed is -2 to 13, so nearly all of
    // them rise, while the sideways drift stays within -4 to 3.
    R_AddParticle({.texture = SmokeTexture(),
                   .color = {220, 220, 220},
                   .alpha = Between(210, 240),
                   .size = 23 + Bits(31),
                   .die = After(25),
                   .behaviour = ACT_DRIFTING_SMOKE,
                   .bounce = 1,
                   .origin = point + FlatJitter(31, 16, Between(-16, 16)),
                   .velocity = FlatJitter(7, 4, Bits(15) - 2)});
}

void R_SmokeDebris(const vec3& point)
{
    // InLiquid would not do for this test, as it is false inside rock as well as in the open.
    if (R_ParticleContents(point) == CONTENTS_EMPTY)
        R_AddParticle(SmokeDebris(point, STEP_SHED_CYAN));
}

void R_SmokeWisp(const vec3& point)
{
    // Both the start, 10 below to 30 above the point, and the upward speed, -5 to 20, lean
    // upwards.
    R_AddParticle({.texture = SmokeTexture(),
                   .color = Coin() ? rgba{222, 222, 222} : rgba{219, 211, 227},
                   .alpha = 250,
                   .alphamax = Between(5, 40),
                   .size = Between(5, 22),
                   .die = After(32),
                   .behaviour = ACT_DRIFTING_SMOKE,
                   .bounce = 1,
                   .origin = point + FlatWithin(10, Between(-10, 30)),
                   .velocity = FlatWithin(10, Between(-5, 20))});
}

// The further out a puff may start, the higher it does.
void R_SmokeSource(const vec3& point, float intensity)
{
    // One draw sets both the spread and the height. A reach of 31 gives -31 to 32 on x and y and a
    // height of 62 to 93.
    const int reach = COM_Rand() & 63;
    R_AddParticle({.texture = SmokeTexture(),
                   .color = BLACK,
                   .alpha = Bits(127),
                   .size = SourceSize(intensity),
                   .die = After(20),
                   .behaviour = Coin() ? ACT_CHIMNEY_SMOKE : ACT_STEADY,
                   .origin = point + SourceScatter(reach, 2.0f * reach + Bits(reach)),
                   .velocity = SourceScatter(Truncate(2 * intensity), 30 - Bits(8))});
}

void R_PinkSmoke(const vec3& point)
{
    // Unlike the mists, this fills a cube, from -63 to 64 on z as well.
    R_AddParticle({.texture = SmokeTexture(),
                   .color = {255, 100, 110},
                   .alpha = Bits(31),
                   .size = Bits(31),
                   .die = After(8),
                   .behaviour = ACT_FLAME,
                   .bounce = 1,
                   .origin = point + Jitter(127, 63)});
}

void R_AshFlake(const vec3& point)
{
    // A flake that would start in a wall or a liquid is dropped, not moved.
    if (R_ParticleContents(point) != CONTENTS_EMPTY)
        return;
    R_AddParticle({.texture = SmokeTexture(),
                   .color = {235, 235, 235},
                   .alpha = Between(90, 255),
                   .alphamax = 20,
                   .size = 1,
                   .die = After(136),
                   .behaviour = ACT_PUFF,
                   .bounce = 1,
                   .origin = point,
                   .velocity = Within(35),
                   .spinangle = Below(200),
                   .spinrate = Truncate(Between(-100, 100))});
}

void R_DustPuff(const vec3& point)
{
    // Adding 2 to an offset of -2 to 2 starts the dust 0 to 4 from the point on each axis, towards
    // the positive side. Alpha is either 10 or 42.
    Spawn(8, [&]() -> particle_t {
        return {.texture = SmokeTexture(),
                .color = {120, 150, 130},
                .alpha = 10 + Bits(32),
                .size = Between(2, 6),
                .die = After(16),
                .behaviour = ACT_DRIFTING_SMOKE,
                .bounce = 1,
                .origin = point + vec3{2, 2, 2} + Within(2),
                .velocity = FlatJitter(7, 4, Bits(15) - 4)};
    });
}
