// Sparks, streaks and lines.
#include "render/particles/recipe.h"

namespace {

constexpr rgba SPARK_GREEN{7, 251, 9};
constexpr rgba SPARK_BLUE{90, 90, 250};

rgba R_ParticleTint()
{
    // Each spark draws its own tint, so a spray mixes orange and grey ones about evenly.
    return Coin() ? SPARK_ORANGE : rgba{99, 99, 99};
}

particle_t ImpactPuff(const vec3& origin, rgba color, float alpha, bool additive, const vec3& velocity)
{
    // The slow puff that goes with a spray of sparks; the callers differ in its colour, alpha and
    // blending.
    return {.texture = SmokeTexture(),
            .color = color,
            .alpha = alpha,
            .size = 1,
            .die = After(5),
            .behaviour = ACT_IMPACT_PUFF,
            .additive = additive,
            .origin = origin,
            .velocity = velocity};
}

particle_t ImpactSpark(const vec3& origin, const vec3& velocity, particle_behaviour behaviour = ACT_SPARK)
{
    // The behaviour is a parameter because beam sparks move as flames, while those of sprays and
    // spikes keep the default.
    return {.texture = particle_textures.particle,
            .color = R_ParticleTint(),
            .alpha = 254,
            .size = 1,
            .die = After(15),
            .behaviour = behaviour,
            .additive = true,
            .origin = origin,
            .velocity = velocity};
}

particle_t ImpactBubble(const vec3& origin, const vec3& velocity, float size)
{
    // Texture, colour and behaviour can be left out here, since passing true makes SparkOrBubble
    // fill them in.
    return SparkOrBubble({.alpha = 200, .size = size, .die = After(5), .origin = origin, .velocity = velocity}, true);
}

// The direction, up to ten times as fast on each axis.
vec3 Ricochet(const vec3& direction)
{
    // Each axis draws its own factor, so the path bends as well as speeds up. Signs are kept, and
    // an axis of 0 stays 0: (10, 0, 0) becomes 10 to 100 on x alone. Callers add a random offset
    // to spread the sparks on the other axes too.
    return {direction.x * Between(1, 10), direction.y * Between(1, 10), direction.z * Between(1, 10)};
}

// It stays tied to the point while its head flies off.
particle_t OutwardStreak(const vec3& point, int spread, float life, int flare_size = 0)
{
    // The velocity is drawn apart from the starting offset, so a streak may first cross the point
    // before it moves away.
    return {.texture = particle_textures.focus,
            .color = WHITE,
            .alpha = 100,
            .size = 1,
            .die = After(life),
            .behaviour = ACT_FADE_OUT,
            .additive = true,
            .origin = point + Within(static_cast<float>(spread)),
            .velocity = Within(32),
            .origin2 = point,
            .style = particle_style::streak,
            .flaresize = flare_size};
}

// The first ten start on the point, and each further ten from further off.
particle_t InwardGlow(const vec3& point, int index)
{
    // Indexes 0 to 9 give ring 0, where offset and velocity are both 0, so these glows stay on the
    // point. Ring 1 lies within -127 to 128 on each axis, and ring 2 within -254 to 256.
    const int ring = index / 10;
    const vec3 offset = Jitter(255 * ring, 127.0f * ring);
    return {.texture = particle_textures.fglow,
            .color = WHITE,
            .alpha = 200,
            .size = 1,
            .die = After(5),
            .behaviour = ACT_CONVERGE,
            .additive = true,
            .origin = point + offset,
            .velocity = offset * -0.6f,
            .origin2 = point};
}

void InwardStreaks(const vec3& point, int count, int flare_size)
{
    // Starts from the glow and changes its look and behaviour. The place, the inward velocity and
    // origin2 are kept, so each streak stretches between its moving head and the point.
    Spawn(count, [&](int index) {
        particle_t streak = InwardGlow(point, index);
        streak.texture = particle_textures.focus;
        streak.alpha = 100;
        streak.behaviour = ACT_SPARK;
        streak.style = particle_style::streak;
        streak.flaresize = flare_size;
        return streak;
    });
}

particle_t Band(const vec3& start, const vec3& end, int texture, rgba color, float alpha, float size, float life)
{
    // No velocity is given, so the band starts out at rest between its two ends. Callers change
    // the returned particle where they need another type or style.
    return {.texture = texture,
            .color = color,
            .alpha = alpha,
            .size = size,
            .die = After(life),
            .additive = true,
            .bounce = 1,
            .origin = start,
            .origin2 = end,
            .style = particle_style::streak};
}

int ZingTexture()
{
    return R_PickParticleTexture(texture_class::zing);
}

void GreenSpark(const vec3& point, particle_step sheds)
{
    // The upward speed is -5 to 0, so the spark starts level or sinking. The step is the one
    // difference between the plain spark and the one with a trail.
    R_AddParticle({.texture = particle_textures.particle,
                   .color = SPARK_GREEN,
                   .alpha = 128,
                   .size = Between(1, 4),
                   .die = After(5),
                   .behaviour = ACT_FLAME,
                   .type = sheds,
                   .additive = true,
                   .origin = point,
                   .velocity = FlatWithin(5, Between(-5, 0))});
}

}  // namespace

particle_t SparkOrBubble(particle_t spark, bool in_liquid)
{
    // The spark comes by value, so the caller's own is untouched. Its alpha, size, life, place and
    // velocity carry over to the bubble, and it loses its glow and bounce.
    if (in_liquid) {
        spark.texture = particle_textures.bubble;
        spark.color = {127, 127, 255};
        spark.behaviour = ACT_BUBBLE;
        spark.additive = false;
        spark.bounce = 0;
    }
    return spark;
}

void R_SparkSpray(const vec3& origin, const vec3& direction)
{
    // In a liquid the bubbles replace both the puff and the sparks. InLiquid counts sky too, so a
    // hit there also gives bubbles.
    if (InLiquid(origin))
        return Spawn(10, [&] { return ImpactBubble(origin + Jitter(7, 4), direction + Jitter(127, 64), 1); });
    // The puff goes in before the sparks, so it gets its place when the pool is nearly full. It
    // rises at 6 to 12 while drifting slowly sideways.
    R_AddParticle(ImpactPuff(origin, SMOKE_GREY, Between(100, 150), false, FlatJitter(3, 1, Between(6, 12))));
    Spawn(10, [&] { return ImpactSpark(origin + Jitter(7, 4), direction + Jitter(127, 64)); });
}

void R_SpikeImpact(const vec3& origin, const vec3& direction)
{
    // The added 32 each way matters most for a direction along one axis, as Ricochet leaves the
    // other two at 0.
    if (InLiquid(origin))
        return Spawn(123, [&] { return ImpactBubble(origin, Ricochet(direction) + Within(32), Between(1, 6)); });
    // Normalizing puts the puff one unit along the direction, however fast the impact was.
    R_AddParticle(ImpactPuff(origin + VectorNormalized(direction), SMOKE_GREY, 200, true, Jitter(3, 1)));
    Spawn(123, [&] { return ImpactSpark(origin, Ricochet(direction) + Within(32)); });
}

void R_BeamImpactSparks(const vec3& origin, const vec3& direction)
{
    // There is no test for liquid here, so a beam gives sparks under water too. Their upward speed
    // has -32 to 64 added, which leans the spray upwards.
    R_AddParticle(ImpactPuff(origin, BLACK, 200, false, Jitter(3, 1)));
    Spawn(46, [&] { return ImpactSpark(origin, Ricochet(direction) + FlatWithin(32, Between(-32, 64)), ACT_FLAME); });
}

// The first always throws flares, and the later ones ever more rarely.
void R_FocusSparkBurst(const vec3& point)
{
    Spawn(16, [&](int index) {
        // Below(64) is drawn anew for each streak and then used as its reach, so the starts crowd
        // around the point and thin out further away. The flaring ones start within 4 of it.
        return COM_Chance(2, 25.0f * index) ? OutwardStreak(point, 4, 0.5f, 50) : OutwardStreak(point, Below(64), 0.5f);
    });
}

void R_ImpactSparks(const vec3& point)
{
    Spawn(16, [&] { return OutwardStreak(point, Below(16), 0.5f); });
}

void R_FlashSparks(const vec3& point)
{
    // The same burst with a life of half of ONE_FRAME, so it has to be called again in each frame
    // to stay in view.
    Spawn(32, [&] { return OutwardStreak(point, Below(16), 0.005f); });
}

void R_ImplosionGlows(const vec3& point)
{
    // Of the 16 glows, ten rest on the point and six come in from the first ring.
    Spawn(16, [&](int index) { return InwardGlow(point, index); });
}

void R_ImplosionStreaks(const vec3& point)
{
    // Ten of these streaks start on the point with no length and no velocity; the six from the
    // first ring are the ones that move.
    InwardStreaks(point, 16, 200);
}

void R_ConvergingStreaks(const vec3& point)
{
    // With 32 streaks the rings hold 10, 10, 10 and 2, so the last two come from up to about three
    // times as far as the first ring.
    InwardStreaks(point, 32, 0);
}

void R_ZingSparks(const vec3& point)
{
    // Each band runs from a random place within 15 to the point itself. They last one frame, so a
    // steady effect needs a call in every frame.
    Spawn(4, [&] { return Band(point + Within(15), point, ZingTexture(), {200, 200, 255}, 155, 2, ONE_FRAME); });
}

void R_LightningBranch(const vec3& start, const vec3& end)
{
    // Three bands share the same ends but draw their own texture, tint and width, so the branch
    // flickers from one call to the next.
    Spawn(3, [&] {
        particle_t bolt = Band(start, end, ZingTexture(), Coin() ? FLAME_BLUE : WHITE, 255, Between(4, 6), ONE_FRAME);
        bolt.type = STEP_CRACKLE;
        return bolt;
    });
}

void R_WhiteStreak(const vec3& start, const vec3& end)
{
    // The three bands are alike and additive, so stacking them makes the streak brighter, not
    // wider.
    Spawn(3, [&] { return Band(start, end, particle_textures.bparticle, WHITE, 255, 1, 0.1f); });
}

void R_ColoredLine(const vec3& start, const vec3& end, const vec3& color)
{
    // The colour is on a scale of 0 to 255 for each channel, and a higher value wraps: 256 becomes
    // 0. The line lasts one frame and must be drawn again to stay.
    particle_t line = Band(start, end, particle_textures.bparticle, ColorOf(color), 255, 1, ONE_FRAME);
    // Replaces the streak style that Band sets.
    line.style = particle_style::line;
    R_AddParticle(line);
}

void R_DebugLine(const vec3& start, const vec3& end)
{
    R_ColoredLine(start, end, {255, 0, 0});
}

void R_TraceHitMarker(const vec3& point)
{
    // The circles share a centre and differ in size, from 4 to 6, so together they read as one
    // thicker ring.
    Spawn(3, [&]() -> particle_t {
        return {.texture = particle_textures.circle,
                .color = WHITE,
                .alpha = 255,
                .size = Between(4, 6),
                .die = After(0.1f),
                .additive = true,
                .bounce = 1,
                .origin = point};
    });
}

// Each place of a 4 x 4 pattern is half as likely to be reached as the one before.
void R_SparkleFountain(const vec3& point)
{
    // The coin is tossed before the first place too, so half of the calls add nothing, and all 16
    // places are filled once in 65536 calls.
    for (int index = 0; index < 16 && Coin(); index++) {
        // The whole-number division gives rows of -2 to 1, and the remainder gives columns of the
        // same range.
        const float row = static_cast<float>(index / 4 - 2);
        const float column = static_cast<float>(index % 4 - 2);
        // The mask 0x71 keeps bits 0, 4, 5 and 6, so the factor is 0, 1, 16, 17 and so on up to
        // 113. A cell of -2 makes the second factor -16 to -9, and a cell of 1 makes it 8 to 15.
        const auto speed = [](float cell) { return Bits(0x71) * (Bits(7) + 8 * cell); };
        // Sideways speeds stay within about 5.4. The upward part is -72 to 52 before 120 is added,
        // so each sparkle starts upwards, at about 48 to 172.
        R_AddParticle({.texture = particle_textures.smoke[2],
                       .color = {255, 222, 222},
                       .alpha = 221,
                       .size = 6,
                       .die = After(35),
                       .behaviour = Coin() ? ACT_PUFF : ACT_SPARKLE,
                       .additive = true,
                       .bounce = 1,
                       .origin = point + vec3{row, column, row + column} * 10 + FlatJitter(0x11, 0, Bits(7)),
                       .velocity = {speed(column) * 0.003f, speed(row) * 0.003f, speed(row + column) * 0.02f + 120}});
    }
}

void R_GreenSpark(const vec3& point)
{
    // Sheds nothing, so one call adds at most one particle.
    GreenSpark(point, STEP_NONE);
}

void R_GreenSparkTrail(const vec3& point)
{
    GreenSpark(point, STEP_SHED_GREEN);
}

void R_BlueSpark(const vec3& point)
{
    // Unlike the green spark, this one may start in any direction, including upwards.
    R_AddParticle({.texture = particle_textures.particle,
                   .color = SPARK_BLUE,
                   .alpha = 128,
                   .size = Between(1, 4),
                   .die = After(5),
                   .behaviour = ACT_FAST_FLAME,
                   .additive = true,
                   .origin = point,
                   .velocity = Within(5)});
}

void R_BlueSparkTrail(const vec3& point)
{
    // With an alpha of 10 and a life of one second the spark itself is faint; what shows is mostly
    // what its step sheds.
    R_AddParticle({.texture = particle_textures.particle,
                   .color = SPARK_BLUE,
                   .alpha = 10,
                   .size = Between(1, 4),
                   .die = After(1),
                   .behaviour = ACT_FADE_OUT,
                   .type = STEP_SHED_BLUE,
                   .additive = true,
                   .origin = point,
                   .velocity = Within(5)});
}

void R_CyanSpark(const vec3& point, int alpha)
{
    // The alpha is the caller's and is not limited here. The spark hardly moves, at most 1 on each
    // axis.
    R_AddParticle({.texture = particle_textures.particle,
                   .color = {227, 251, 251},
                   .alpha = static_cast<float>(alpha),
                   .size = 3,
                   .die = After(5),
                   .behaviour = ACT_PUFF,
                   .additive = true,
                   .origin = point,
                   .velocity = Within(1)});
}

void R_SparkTrailPuff(const vec3& point, int alpha)
{
    // The channels are drawn separately, red from 50 to 159, green from 10 to 91 and blue from 25
    // to 50, so most puffs are reddish but some lean to green. Half of them also get the step that
    // pales and swells. The upward speed is 0 to 3, so none starts downwards.
    R_AddParticle({.texture = FireTexture(),
                   .color = ColorOf({Between(50, 159), Between(10, 91), Between(25, 50)}),
                   .alpha = static_cast<float>(alpha),
                   .size = 5,
                   .die = After(5),
                   .behaviour = ACT_EXPAND,
                   .type = Coin() ? STEP_PALE_AND_SWELL : STEP_NONE,
                   .additive = true,
                   .origin = point,
                   .velocity = FlatJitter(3, 2, Bits(3))});
}
