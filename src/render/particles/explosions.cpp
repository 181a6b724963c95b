// Explosions, bursts and rings.
#include "client/variables.h"
#include "core/resources/texture.h"
#include "render/particles/glow.h"
#include "render/particles/recipe.h"

namespace {

// The values that give the general effect a look of their own.
constexpr int SPARK_BURST_COUNT = 128;
// Matched against the count alone, whatever the colour. The 255 ordinary specks are still spawned;
// AddExtendedEffects then lays smoke, a glow and cinders over them.
constexpr int EXPLOSION_COUNT = 255;
// Compared with the palette index exactly as the caller gave it, before any random offset. A call
// with 74 gets the ordinary look, although a call with 73 could also have drawn that shade.
constexpr int BLOOD_COLOR = 73;
constexpr int ALIEN_COLOR = 20;
constexpr int FIRE_COLOR = 226;

constexpr rgba SOOT_BROWN{40, 20, 10};

// Adds its own jitter to the origin, so callers pass the plain centre. It returns the spark
// instead of adding it, which lets a caller change single fields first, as R_ExplosionSmall3 does.
particle_t ExplosionSpark(const vec3& origin, rgba color, float alpha, float size, float life, const vec3& velocity)
{
    return {.texture = Coin() ? particle_textures.particle : particle_textures.flare,
            .color = color,
            .alpha = alpha,
            .size = size,
            .die = After(life),
            .behaviour = ACT_SPARK,
            .additive = true,
            .bounce = 1.5f,
            .origin = origin + Jitter(31, 16),
            .velocity = velocity};
}

// Takes the origin as it is, unlike ExplosionSpark, so each caller has to scatter the puffs itself
// or all of them would start on one spot.
particle_t TarSmoke(const vec3& origin, const vec3& velocity)
{
    return {.texture = SmokeTexture(),
            .color = Palette(105, COM_Rand() & 7),
            .alpha = 240,
            .size = 1,
            .die = After(5),
            .behaviour = ACT_BLAST_SMOKE,
            .additive = true,
            .origin = origin,
            .velocity = velocity};
}

// Always eight clouds, with fresh random values for each. An extended explosion gets them from
// both R_ExplosionSmoke and R_ExplosionSmall3, so it lays 16 in all.
void SmokeClouds(const vec3& origin, rgba color)
{
    Spawn(8, [&]() -> particle_t {
        return {.texture = SmokeTexture(),
                .color = color,
                .alpha = 210 + Bits(32),
                .size = 23 + Bits(31),
                .die = After(16),
                .behaviour = ACT_DRIFTING_SMOKE,
                .bounce = 1,
                .origin = origin + FlatJitter(31, 16, Bits(31) - 8),
                .velocity = FlatJitter(7, 4, Bits(15) - 4)};
    });
}

// The later a spark, the further out it may start.
void SparkBurst(const vec3& origin)
{
    // Tested once at the centre, so the whole burst is either sparks or bubbles, even where it
    // reaches across a liquid's surface.
    const bool in_liquid = InLiquid(origin);
    Spawn(SPARK_BURST_COUNT, [&](int index) {
        return SparkOrBubble({.texture = particle_textures.particle,
                              .color = {255, 243, 147},
                              .alpha = 200,
                              .size = 2,
                              .die = After(5),
                              .behaviour = ACT_SPARK,
                              .additive = true,
                              .origin = origin + Within(index * 0.5f),
                              .velocity = Jitter(511, 256)},
                             in_liquid);
    });
}

// Works on its own copy of the speck and settles only how it looks and what it sheds. The effects
// that go with the colour come once per call from AddExtendedEffects, not once per speck.
particle_t Extended(particle_t speck, int palette_color)
{
    if (palette_color == BLOOD_COLOR) {
        speck.type = STEP_SHED_BLOOD;
        speck.bounce = 1;
        // Replaces the shade already drawn from the caller's index, so blood takes its colours
        // from another stretch of the palette, starting at 125.
        speck.color = Palette(125, Below(25));
    } else if (palette_color == ALIEN_COLOR) {
        // Only the shedding changes here. The speck keeps the blood texture, its palette shade and
        // its normal blending.
        speck.type = STEP_SHED_GREEN;
    } else {
        // Fire colour lands here too: its specks look like those of any other colour, and what
        // sets it apart is the fire source added later.
        speck.texture = particle_textures.particle;
        speck.additive = true;
    }
    return speck;
}

// The colour tests and the count test are independent, so they can add up. Colour 73 with a count
// of 255 gives blood drops as well as the full explosion.
void AddExtendedEffects(const vec3& origin, int palette_color, int count)
{
    if (palette_color == BLOOD_COLOR)
        R_BloodDrops(origin, 5);
    if (palette_color == ALIEN_COLOR)
        R_AlienExplosion(origin);
    if (palette_color == FIRE_COLOR)
        R_FireSource(origin, 3);
    if (count == EXPLOSION_COUNT) {
        R_ExplosionSmoke(origin);
        R_GlowExplosion(origin);
        R_ExplosionSmall3(origin);
    }
}

particle_t LavaBlob(const vec3& origin)
{
    int x = Below(3);
    int y = Below(3);
    if (x + y < 6) {
        x += Below(8);
        y += Below(8);
    }
    // One factor scales the sideways offset as well as the height, so blobs that start higher also
    // start further out. A lift of zero puts the blob right at the origin, with only the random
    // upward speed. A negative lift starts it below.
    const float lift = std::trunc(Between(-2, 16));
    // The signs are drawn separately, which spreads the blobs over all four quarters. With x 4, y
    // 3, both positive, and a lift of 10, the offset is (40, 30, 10), and the velocity is (80, 60,
    // 20) before the random upward part.
    const vec3 offset = vec3{static_cast<float>(Coin() ? x : -x), static_cast<float>(Coin() ? y : -y), 1} * lift;
    return {.texture = FireTexture(),
            .color = {163, 39, 11},
            .alpha = 200,
            .size = 2,
            .die = After(5),
            .behaviour = ACT_SPARK,
            .type = STEP_BURN,
            .additive = true,
            .bounce = 1,
            .origin = origin + offset,
            .velocity = offset * 2 + vec3{0, 0, Between(128, 255)}};
}

// The place of a point in a lattice with that many on a side, each from 0 up, z changing fastest.
vec3 LatticePoint(int index, int side)
{
    // Index 13 with a side of 4 gives (0, 3, 1). The index must stay below side cubed, or x would
    // run past the lattice; y and z wrap around by themselves.
    return {static_cast<float>(index / side / side), static_cast<float>(index / side % side),
            static_cast<float>(index % side)};
}

// Half of all rings are black, and so add nothing.
particle_t Ring(const vec3& origin, rgba color, float size, const vec3& velocity)
{
    return {.texture = particle_textures.circle,
            .color = Coin() ? color : BLACK,
            .alpha = 60,
            .size = size,
            .die = After(20),
            .behaviour = ACT_EXPAND,
            .additive = true,
            .origin = origin,
            .velocity = velocity};
}

}  // namespace

// Every speck gets the same velocity, 15 times the direction; the spread comes from the starting
// points alone. The extended setting changes the specks one by one and then adds whole effects on
// top.
void R_ParticleEffect(const vec3& origin, const vec3& direction, int palette_color, int count)
{
    // A count of exactly 128 leaves here, so the direction and the colour are ignored and no
    // extended effects follow, whatever the setting says.
    if (count == SPARK_BURST_COUNT)
        return SparkBurst(origin);
    Spawn(count, [&](int index) {
        // The integer division widens the burst one unit for every two specks. Specks 0 and 1 get
        // a reach of 0, specks 2 and 3 a reach of 1, and the last of 20 gets 9.
        const particle_t speck{.texture = particle_textures.blood,
                               .color = Palette(palette_color, COM_Rand() & 3),
                               .alpha = 200,
                               .size = 2,
                               .die = After(5),
                               .behaviour = ACT_FALL,
                               .origin = origin + Within(static_cast<float>(index / 2)),
                               .velocity = direction * 15};
        return mod_extendedparticle.Enabled() ? Extended(speck, palette_color) : speck;
    });
    // Comes after the specks, so when the pool runs short it is these extras that go missing
    // first.
    if (mod_extendedparticle.Enabled())
        AddExtendedEffects(origin, palette_color, count);
}

void R_TarExplosion(const vec3& origin)
{
    // Only the sparks depend on this. The 64 puffs of smoke are the same in liquid as in air.
    const bool in_liquid = InLiquid(origin);
    Spawn(64, [&] { return TarSmoke(origin + Jitter(31, 16), Jitter(3, 2)); });
    Spawn(256,
          [&] { return SparkOrBubble(ExplosionSpark(origin, SPARK_ORANGE, 250, 2, 2, Jitter(511, 256)), in_liquid); });
}

void R_SmallTarBurst(const vec3& origin)
{
    Spawn(64, [&] { return TarSmoke(origin + Within(16), Within(32)); });
    Spawn(16, [&] {
        // The shedding type is set before SparkOrBubble is called, so that function receives the
        // finished spark and decides what becomes of it.
        particle_t spark = ExplosionSpark(origin, {255, 200, 200}, 250, 2, 2, Within(256));
        spark.type = STEP_SHED_FIRE;
        return SparkOrBubble(spark, InLiquid(origin));
    });
}

void R_SparkBlast(const vec3& origin)
{
    // In liquid only the texture is swapped. Colour, motion and life stay those of the sparks,
    // where most other bursts here hand the whole particle to SparkOrBubble.
    const int texture = InLiquid(origin) ? particle_textures.bubble : particle_textures.particle;
    Spawn(232, [&]() -> particle_t {
        return {.texture = texture,
                .color = SPARK_ORANGE,
                .alpha = 150,
                .size = 2,
                .die = After(3),
                .behaviour = ACT_DRIP,
                .type = STEP_DIM,
                .additive = true,
                .origin = origin + Within(8),
                .velocity = Within(255)};
    });
}

void R_SparkCloud(const vec3& origin)
{
    Spawn(32, [&]() -> particle_t {
        // Used three ways: it places the particle, gives it a slow drift outward at a tenth of its
        // length, and is left out of origin2, which keeps the centre. An offset of (40, 0, 0)
        // starts with a velocity of (4, 0, 0).
        const vec3 offset = Jitter(127, 63);
        return {.texture = particle_textures.particle,
                .color = WHITE,
                .alpha = 200,
                .size = 1,
                .die = After(15),
                .behaviour = ACT_CONVERGE,
                .additive = true,
                .origin = origin + offset,
                .velocity = offset * 0.1f,
                .origin2 = origin};
    });
}

void R_ExplosionSmall(const vec3& origin)
{
    const bool in_liquid = InLiquid(origin);
    // Black smoke has to be blended normally, since an additive black particle would add nothing
    // to the picture. The sparks that follow are additive.
    Spawn(64, [&]() -> particle_t {
        return {.texture = SmokeTexture(),
                .color = BLACK,
                .alpha = 200 + Bits(32),
                .size = 2 + Bits(6),
                .die = After(3),
                .behaviour = ACT_FLAME,
                .origin = origin + Jitter(16, 7),
                .velocity = Jitter(3, 2)};
    });
    Spawn(256, [&] {
        return SparkOrBubble(ExplosionSpark(origin, {255, 243, 255}, 100, 1 + Bits(2), 3, Jitter(128, 64)), in_liquid);
    });
}

void R_ExplosionSmall3(const vec3& origin)
{
    const bool in_liquid = InLiquid(origin);
    SmokeClouds(origin, SOOT_BROWN);
    Spawn(64, [&] {
        particle_t cinder =
            ExplosionSpark(origin + vec3{0, 0, 8}, {33, 33, 33}, 200, 1, 13, FlatJitter(255, 128, Bits(255) - 16));
        cinder.behaviour = ACT_PUFF;
        // The grey of 33 is meant to darken what lies behind it. Additive blending, which
        // ExplosionSpark turns on, would make it a faint glow instead.
        cinder.additive = false;
        return SparkOrBubble(cinder, in_liquid);
    });
}

void R_ExplosionSmoke(const vec3& origin)
{
    Spawn(14, [&] { return SmokeDebris(origin + Within(6), STEP_SHED_CYAN); });
    SmokeClouds(origin, SOOT_BROWN);
}

// The same build as R_ExplosionSmoke, 14 pieces of debris and eight clouds, with other shedding
// and a green tint.
void R_AlienExplosion(const vec3& origin)
{
    Spawn(14, [&] { return SmokeDebris(origin + Within(6), STEP_SHED_BLUE); });
    SmokeClouds(origin, {90, 250, 90});
}

void R_PaletteExplosion(const vec3& origin, int first_color, int color_count)
{
    const bool in_liquid = InLiquid(origin);
    Spawn(384, [&](int index) {
        // Colours are dealt out in turn, not at random: four colours from 224 give 224 to 227,
        // with 96 sparks each. A count of zero or less is raised to one, which avoids a division
        // by zero and paints every spark in the first colour.
        return SparkOrBubble({.texture = particle_textures.particle,
                              .color = Palette(first_color, index % std::max(color_count, 1)),
                              .alpha = 200,
                              .size = 1 + Bits(3),
                              .die = After(5),
                              .behaviour = ACT_SPARK,
                              .additive = true,
                              .origin = origin + Jitter(31, 16),
                              .velocity = Jitter(511, 256)},
                             in_liquid);
    });
}

void R_TwoColorBurst(const vec3& origin)
{
    Spawn(384, [&](int index) -> particle_t {
        // Ties colour to motion, so the two halves of 192 particles stay distinct as they spread:
        // even ones start from palette 66 and odd ones from 150, each with its own behaviour.
        const bool odd = index & 1;
        return {.texture = particle_textures.particle,
                .color = Palette(odd ? 150 : 66, COM_Rand() & 7),
                .alpha = 200,
                .size = 2,
                .die = After(1),
                .behaviour = odd ? ACT_COAST_2 : ACT_COAST,
                .additive = true,
                .origin = origin + Jitter(31, 16),
                .velocity = Jitter(511, 256)};
    });
}

void R_ColorSparkBurst(const vec3& origin)
{
    Spawn(256, [&]() -> particle_t {
        return {.texture = particle_textures.particle,
                .color = Palette(206, COM_Rand() % 6),
                .alpha = 200,
                .size = 1,
                .die = After(1),
                .behaviour = ACT_FLAME,
                .type = STEP_JITTER,
                .origin = origin,
                .velocity = Jitter(128, 64)};
    });
}

// One blob for each cell of a grid that is walked in uneven steps.
void R_LavaSplash(const vec3& origin)
{
    // Each step must move on by at least one, or the loops would not end. Row and column only
    // decide how many blobs there are, at most 16 by 16; where a blob starts is left to LavaBlob.
    const auto next = [](int cell) { return Truncate(cell + Between(1, 4)); };
    for (int row = -8; row < 8; row = next(row))
        for (int column = -8; column < 8; column = next(column))
            R_AddParticle(LavaBlob(origin));
}

void R_TeleportSparkle(const vec3& origin)
{
    Spawn(8 * 8 * 8, [&](int index) -> particle_t {
        // Centres the lattice roughly on the origin: each axis runs from -16 to 12 in steps of 4.
        // The same offset, doubled, drives the sparkles outward, so the outer ones are the faster.
        const vec3 offset = LatticePoint(index, 8) * 4 - vec3{16, 16, 16};
        return {.texture = particle_textures.bolt,
                .color = WHITE,
                .alpha = Between(100, 200),
                .size = Between(1, 10),
                .die = After(1),
                .behaviour = ACT_SPARKLE,
                .additive = true,
                .origin = origin + offset + Jitter(7, 0),
                .velocity = offset * 2 + FlatJitter(31, 16, Bits(31) + 24)};
    });
}

void R_SmokeEruption(const vec3& origin)
{
    Spawn(32 * 32, [&](int index) -> particle_t {
        // The columns and rows run from -128 to 120 in steps of 8. Index 33 is column 1 of row 1,
        // which gives x and y of -120.
        const float x = 8.0f * (index % 32 - 16);
        const float y = 8.0f * (index / 32 - 16);
        // The speed factor is drawn anew for each axis, so a puff leaves roughly outward but
        // seldom in a straight line from the centre. With 1024 puffs that last 45, one call can
        // hold a large part of the pool for long.
        return {.texture = particle_textures.smoke[2],
                .color = {222, 222, 222},
                .alpha = 200,
                .size = 28,
                .die = After(45),
                .behaviour = ACT_PUFF,
                .additive = true,
                .bounce = 1,
                .origin = origin + vec3{x + Bits(7), y + Bits(7), Bits(63)},
                .velocity = {Bits(0x71) * (x + Bits(7)), Bits(0x71) * (y + Bits(7)), Bits(0x71) * 256 + 50}};
    });
}

void R_GridBurst(const clentity_t& entity)
{
    Spawn(4 * 4 * 4, [&](int index) -> particle_t {
        // Centred sideways only: x and y run from -16 to 8, while z runs from 0 to 24, so the
        // block stands on the entity's origin.
        const vec3 offset = LatticePoint(index, 4) * 8 - vec3{16, 16, 0};
        const auto channel = [] { return static_cast<byte>(150 + COM_Rand() % 6); };
        // The velocity swaps the x and y of the offset on purpose of direction only: an offset of
        // (8, -16, 24) flies along (-16, 8, 24). Normalizing first makes the speed independent of
        // the distance from the origin.
        return {.texture = particle_textures.bubble,
                .color = {channel(), channel(), channel()},
                .alpha = 200,
                .size = 2,
                .die = After(0.2f + Bits(7) * 0.02f),
                .behaviour = ACT_DRIP,
                .bounce = 1,
                .origin = entity.origin + offset + Jitter(3, 0),
                .velocity = VectorNormalized({offset.y, offset.x, offset.z}) * (50 + Bits(63))};
    });
}

void R_HeatRing(const vec3& origin, float scale)
{
    // With each ring black half of the time, six of them leave only one call in 64 without a
    // visible ring.
    Spawn(6, [&] { return Ring(origin, FLAME_ORANGE, 2 * scale, SourceScatter(Coin(), 0) * 50); });
}

void R_ShockRing(const vec3& origin, float scale)
{
    // A single ring, so the coin toss in Ring leaves about half of the calls with nothing to see,
    // though the ring still takes its place in the pool.
    R_AddParticle(Ring(origin, {227, 251, 252}, scale, {}));
}

void R_ParticleBlast(const vec3& origin, const vec3& velocity, int count, const vec3& color, int spread)
{
    R_ParticleBlastTimed(origin, velocity, count, color, spread, 15);
}

void R_ParticleBlastTimed(const vec3& origin, const vec3& velocity, int count, const vec3& color, int spread, int life)
{
    // Only the low byte of the spread counts: 256 becomes 0 and puts every particle on the origin.
    // A reach of 16 yields Jitter(31, 16), as in the other bursts; zero would yield a first
    // argument of -1, so it is handled apart.
    const byte reach = static_cast<byte>(spread);
    Spawn(count, [&]() -> particle_t {
        return {.texture = particle_textures.particle,
                .color = ColorOf(color),
                .alpha = 80,
                .size = 1,
                .scale = Jitter(31, 0),
                .die = After(static_cast<float>(life)),
                .additive = true,
                .origin = reach == 0 ? origin : origin + Jitter(2 * reach - 1, reach),
                .velocity = velocity};
    });
}

void R_CustomEffect(const vec3& origin, const vec3& color, const vec3& velocity, int count, int texture, int bounce,
                    int size, int life, int behaviour)
{
    // A number that is zero, negative or not yet handed out falls back to the plain particle
    // texture, so the effect still shows.
    const bool texture_exists = texture > 0 && texture < next_texture_number;
    Spawn(count, [&]() -> particle_t {
        return {.texture = texture_exists ? texture : particle_textures.particle,
                .color = ColorOf(color),
                .alpha = 200,
                .size = static_cast<float>(size),
                .die = After(static_cast<float>(life)),
                .behaviour = static_cast<particle_behaviour>(behaviour),
                .additive = true,
                .bounce = static_cast<float>(bounce),
                .origin = origin,
                .velocity = velocity};
    });
}
