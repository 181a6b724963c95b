// Flames, fireballs and fires.
#include "render/particles/recipe.h"

namespace {

constexpr vec3 FLAME_LIFT{0, 0, 4};
// Measured as a Manhattan distance, so a step of (4, 4, 4) counts as 12 and is already too long.
constexpr float LONGEST_FLAME_TRAIL = 10;

rgba FlameColor(rgba blue = FLAME_BLUE, rgba brown = {177, 105, 29})
{
    // Half of the flames are orange. The other half needs two more heads in a row for blue, which
    // leaves one in eight blue and three in eight brown.
    return Coin() ? FLAME_ORANGE : Coin() && Coin() ? blue : brown;
}

particle_behaviour FlameMotion()
{
    return Coin() ? ACT_FLAME : ACT_FAST_FLAME;
}

vec3 Facing(const clentity_t& entity)
{
    return AngleVectors(entity.angles).forward;
}

vec3 FallingVelocity()
{
    return FlatJitter(3, 2, -200 - Bits(8));
}

// A timer that another effect has set far ahead would hold the flames back for too long.
bool TakeFlameTurn(clentity_t& entity)
{
    // The timer is shared by the entity's effects, so this also cuts short the wait that the other
    // effect had set. A timer 5 ahead is pulled back to one frame ahead.
    if (entity.effect_timer > After(1))
        entity.effect_timer = After(ONE_FRAME);
    return TakeEffectTurn(entity);
}

// A soft spot of fire that stays about where it is.
particle_t SoftFlame(const vec3& origin, float size, const vec3& velocity, rgba color = FLAME_ORANGE, float life = 5)
{
    return {.texture = particle_textures.particle,
            .color = color,
            .alpha = 128,
            .size = size,
            .die = After(life),
            .behaviour = ACT_FLAME,
            .additive = true,
            .origin = origin,
            .velocity = velocity};
}

// One that flies, and is stopped by walls.
particle_t ThrownFlame(const vec3& origin, int texture, float size, const vec3& velocity)
{
    return {.texture = texture,
            .color = FlameColor(),
            .alpha = 128,
            .size = size,
            .die = After(20),
            .behaviour = FlameMotion(),
            .additive = true,
            .bounce = 1,
            .origin = origin,
            .velocity = velocity};
}

// One that leaps from somewhere around the point.
particle_t SourceFlame(const vec3& point, int texture, float size, int reach, int sideways_speed)
{
    return ThrownFlame(point + SourceScatter(reach, 0), texture, size, SourceScatter(sideways_speed, 100 - Bits(8)));
}

int FireballTexture()
{
    return Coin() ? particle_textures.fire : particle_textures.smoke[0];
}

// Adjusts its own copy and adds it, so callers set up the flame for an entity without a model and
// leave the differences to this function.
void AddEntityFlame(particle_t flame, const clentity_t& entity, bool on_model)
{
    // Replaces the height outright, so any lift or jitter in z is lost while x and y stay. For an
    // entity at height 50, a flame lifted to 54 starts at 48.
    if (on_model)
        flame.origin.z = entity.origin.z - 2;
    if (on_model && entity.frame != 0) {
        // Overrides the caller's size in both directions: the 10 of R_BlueFlame grows to 30, and
        // the 90 of R_EntityFlame drops to it.
        flame.size = 30;
        flame.velocity = FlatJitter(7, 4);
        flame.behaviour = ACT_FAST_FLAME;
    }
    R_AddParticle(flame);
}

}  // namespace

void R_FlamePuff(const vec3& point)
{
    particle_t flame = SoftFlame(point + FLAME_LIFT, 10, FlatJitter(3, 2));
    flame.spinrate = Truncate(Between(-5, 5));
    R_AddParticle(flame);
}

void R_FlameTrail(clentity_t& entity)
{
    // An x of zero stands for a trail not yet begun. After a jump of more than 10 the trail starts
    // afresh at the entity, so no line of flames is drawn across the gap.
    if (entity.trail_point.x == 0 || R_ManhattanDistance(entity.origin, entity.trail_point) > LONGEST_FLAME_TRAIL)
        entity.trail_point = entity.origin;
    PuffAlongTrail(entity, R_FlamePuff);
}

void R_FirePuffs(const vec3& point, int spread, int size)
{
    R_AddParticle(SoftFlame(point + FLAME_LIFT, static_cast<float>(size), Within(static_cast<float>(spread))));
}

void R_ExplosionFlames(const vec3& point)
{
    // Drawn once outside the loop, so the 12 flames of one call share a size while their
    // velocities differ.
    const float size = static_cast<float>(3 + Below(9));
    Spawn(12, [&] { return SoftFlame(point + FLAME_LIFT, size, Within(28)); });
}

void R_TorchFlames(const clentity_t& entity, bool on_model)
{
    // No timer is consulted here, so each call adds a flame and the caller sets the pace.
    particle_t flame = SoftFlame(entity.origin + Jitter(3, 2), 1 + Bits(7), Jitter(3, 2));
    flame.texture = FireTexture();
    AddEntityFlame(flame, entity, on_model);
}

void R_EntityFlame(clentity_t& entity, bool on_model)
{
    if (TakeFlameTurn(entity))
        AddEntityFlame(SoftFlame(entity.origin + FLAME_LIFT, 90, FlatJitter(3, 2), FLAME_ORANGE, 10), entity, on_model);
}

void R_BlueFlame(clentity_t& entity, bool on_model)
{
    if (TakeFlameTurn(entity))
        AddEntityFlame(SoftFlame(entity.origin + FLAME_LIFT, 10, FlatJitter(3, 2), FLAME_BLUE), entity, on_model);
}

void R_BlueFlames(const clentity_t& entity)
{
    // The negative factor sends the flame out behind the entity, against the way it faces.
    particle_t flame = SoftFlame(entity.origin, 7 + Bits(31), Facing(entity) * (-20 * (1 + Bits(31))), FLAME_BLUE);
    flame.behaviour = FlameMotion();
    flame.scale = vec3{1, 1, 0} * (1 + Bits(1));
    R_AddParticle(flame);
}

void R_Fireball(clentity_t& entity)
{
    if (TakeFlameTurn(entity))
        R_AddParticle(ThrownFlame(entity.origin, FireballTexture(), FlameSize(40, 60, 25), Facing(entity) * 160));
}

void R_SmallFireball(clentity_t& entity)
{
    if (TakeFlameTurn(entity))
        R_AddParticle(ThrownFlame(entity.origin, FireballTexture(), FlameSize(6, 8, 5), Facing(entity) * 16));
}

// Its aim swings five radians to either side.
void R_ColorFireball(clentity_t& entity)
{
    if (!TakeFlameTurn(entity))
        return;
    // A copy, so the swing turns only the aim and never the entity itself.
    vec3 angles = entity.angles;
    // The sine needs radians and the yaw is in degrees, hence the two conversions; five radians
    // are about 286 degrees. The phase turns at 100 degrees per unit of time, doubled to 200, so a
    // swing repeats every 1.8. Doubling the wrapped angle causes no jump, since 720 degrees are
    // two whole turns.
    angles[YAW] += 5 * std::sin(2 * AngleMod(100 * After(0)) * DEGREES_TO_RADIANS) / DEGREES_TO_RADIANS;
    R_AddParticle({.texture = particle_textures.rain,
                   .color = ColorOf(Jitter(0x81, 0)),
                   .alpha = 128,
                   .size = FlameSize(40, 60, 25),
                   .die = After(20),
                   .behaviour = ACT_BLAST_SMOKE,
                   .additive = true,
                   .origin = entity.origin,
                   .velocity = AngleVectors(angles).forward * 160});
}

void R_FallingFlames(clentity_t& entity)
{
    if (TakeFlameTurn(entity))
        R_AddParticle(ThrownFlame(entity.origin, FireTexture(), FlameSize(40, 60, 25), FallingVelocity()));
}

void R_FallingWhiteFlames(clentity_t& entity)
{
    if (TakeFlameTurn(entity))
        R_FallingWhiteFlamesAt(entity.origin);
}

// Adds a flame on every call. R_FallingWhiteFlames puts the entity's timer in front of it, while
// game logic reaches it directly and has to pace itself.
void R_FallingWhiteFlamesAt(const vec3& point)
{
    R_AddParticle({.texture = SmokeTexture(),
                   .color = Coin() ? rgba{250, 250, 250} : FLAME_BLUE,
                   .alpha = Coin() ? 128.0f : 250.0f,
                   .size = FlameSize(40, 60, 32),
                   .die = After(80),
                   .behaviour = FlameMotion(),
                   .additive = true,
                   .bounce = 1,
                   .origin = point,
                   .velocity = FallingVelocity()});
}

void R_FireSource(const vec3& point, float intensity)
{
    Spawn(6, [&] {
        // Intensity raises both size and sideways speed: at 3, as in the extended fire effect, the
        // speed argument is 21. The reach is drawn again for each flame, so some start close in
        // and others up to 63 out.
        particle_t flame =
            SourceFlame(point, FireTexture(), SourceSize(intensity), COM_Rand() & 63, Truncate(7 * intensity));
        flame.type = STEP_DIM_SLOWLY;
        return flame;
    });
}

void R_LavaFire(const vec3& point, float intensity)
{
    particle_t flame = SourceFlame(point, R_PickParticleTexture(texture_class::smoke_or_dot), SourceSize(intensity),
                                   COM_Rand() & 63, Truncate(7 * intensity));
    // The colour, alpha and bounce that ThrownFlame filled in are replaced, with a lighter blue
    // and a slightly redder brown in the mix.
    flame.color = FlameColor({70, 151, 227}, {186, 105, 29});
    flame.alpha = Bits(63);
    flame.bounce = 0;
    // Turns an occasional flame into a faint small bubble. It has to come after the lines above,
    // since it overrides the alpha and bounce they set.
    if (Bits(7) == 7) {
        flame.texture = particle_textures.bubble;
        flame.alpha = 3;
        flame.size = 3;
        flame.behaviour = ACT_BUBBLE;
        flame.bounce = 1;
    }
    R_AddParticle(flame);
}

void R_BurningFlames(const vec3& point, float intensity)
{
    Spawn(6, [&] {
        const particle_texture_set& set = particle_textures;
        // The chained tosses are not even: half of the flames use the first texture, a quarter the
        // second, and an eighth each of the last two.
        const int texture = Coin() ? set.flama : Coin() ? set.smoke[0] : Coin() ? set.fire : set.smoke[1];
        // The coins serve as numbers, so reach and sideways speed are 0 or 1 and the fire stays
        // narrow, unlike the wide scatter of R_FireSource.
        particle_t flame = SourceFlame(point, texture, FlameSize(20, 30, 15) * intensity, Coin(), Coin());
        flame.alpha = Bits(127);
        return flame;
    });
}
