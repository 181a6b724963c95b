// What moving things leave behind: smoke, blood, tracers and spirals.
#include "client/beams.h"
#include "client/variables.h"
#include "render/flares.h"
#include "render/particles/recipe.h"

namespace {

// Turns the positions of moving entities into short-lived particles, or into beam lines for the
// rail. Smoke mostly goes through AddSmoke, which looks at what fills a point before it adds
// anything. Effects that must not depend on how often they are called ask TakeEffectTurn first,
// which keeps its clock in the entity's effect_timer, and fading smoke also uses up
// effect_countdown. The two spirals advance the roll in the caller's angles, so the next call goes
// on from where the last one stopped.
constexpr float COUNTDOWN_STEP = 0.05f;
// A countdown of 5 gives an alpha of 140, and the next puff, at 4.95, gets 138.6. One unit of
// countdown lasts for 20 puffs.
constexpr float ALPHA_PER_COUNTDOWN = 28;
constexpr float RAIL_STEP = 8;

// Enough for a line right across the largest world.
constexpr int MAX_RAIL_STEPS = 4096;

bool TakesSmoke(const vec3& point)
{
    const int contents = R_ParticleContents(point);
    return contents != CONTENTS_SKY && contents != CONTENTS_LAVA;
}

// Water and slime turn smoke into a bubble; sky and lava swallow it.
void AddSmoke(const particle_t& smoke, const vec3& judged_at)
{
    // The point that is judged may differ from where the smoke appears: a grenade's puffs move on,
    // but all are judged at the start of its trail.
    if (!TakesSmoke(judged_at))
        return;
    if (!InLiquid(judged_at))
        return R_AddParticle(smoke);
    // Only the origin of the smoke is kept; colour, size, behaviour and speed are replaced by
    // those of something that rises.
    R_AddParticle(SparkOrBubble(
        {.alpha = 200, .size = 1 + Bits(3), .die = After(10), .origin = smoke.origin, .velocity = {0, 0, 20}}, true));
}

// Each is fainter than the last, until the entity's countdown is set again.
void AddFadingSmoke(particle_t smoke, clentity_t& entity)
{
    // TakeEffectTurn comes last because it sets the timer: a call that is turned down for its
    // countdown or its place does not use up the turn.
    if (entity.effect_countdown <= 0 || !TakesSmoke(smoke.origin) || !TakeEffectTurn(entity))
        return;
    // Replaces whatever alpha the caller gave, which is why R_EntityRing sets none and the 230 of
    // BlackSmoke does not count here.
    smoke.alpha = entity.effect_countdown * ALPHA_PER_COUNTDOWN;
    AddSmoke(smoke, smoke.origin);
    entity.effect_countdown -= COUNTDOWN_STEP;
}

particle_t BlackSmoke(const vec3& point, particle_behaviour behaviour, particle_step step)
{
    return {.texture = SmokeTexture(),
            .color = BLACK,
            .alpha = 230,
            .size = 12,
            .die = After(10),
            .behaviour = behaviour,
            .type = step,
            .origin = point,
            .velocity = FlatJitter(15, 8, 15 + Bits(31))};
}

// Has neither a timer nor a test of the surroundings, so each call asks for one particle at the
// entity's origin.
void AddBillow(const clentity_t& entity, float alpha, float size, const vec3& scale = {})
{
    R_AddParticle({.texture = SmokeTexture(),
                   .color = {127, 127, 127},
                   .alpha = alpha,
                   .size = size,
                   .scale = scale,
                   .die = After(10),
                   .behaviour = ACT_BILLOW,
                   .origin = entity.origin,
                   .velocity = FlatJitter(30, 16, Bits(15))});
}

vec3 StretchedSmokeScale()
{
    // The first coin decides for the y axis; only when it fails does a second one choose between x
    // and z, so y comes up more often than either.
    return Coin() ? vec3{1, 60, 1} : Coin() ? vec3{60, 0, 0} : vec3{0, 0, 60};
}

}  // namespace

// A true answer has already taken the turn, so ask only when the particle will really be added.
// The clock belongs to the entity, not to the effect: if two effects of one entity ask in the same
// frame, the first gets the turn and the second is refused.
bool TakeEffectTurn(clentity_t& entity)
{
    if (entity.effect_timer >= cl.time)
        return false;
    entity.effect_timer = After(ONE_FRAME);
    return true;
}

void PuffAlongTrail(const clentity_t& entity, void (*puff)(const vec3& point))
{
    puff(entity.origin);
    const vec3 back = entity.trail_point - entity.origin;
    if (back.x == 0 || back.y == 0 || back.z == 0)
        return;
    // With the entity at (0, 0, 0) and the trail point at (8, 4, 4), the puffs land at (4, 2, 2),
    // (2, 1, 1) and (6, 3, 3). The trail point itself gets none.
    for (const float part : {0.5f, 0.25f, 0.75f})
        puff(entity.origin + back * part);
}

void R_RocketPuff(const vec3& point)
{
    AddSmoke({.texture = SmokeTexture(),
              .color = SMOKE_GREY,
              .alpha = 250,
              .size = 3,
              .die = After(10),
              .behaviour = ACT_PUFF,
              .origin = point,
              .spinangle = Below(180)},
             point);
    // In a liquid AddSmoke has dealt with the smoke already, and no flame goes with it.
    if (InLiquid(point))
        return;
    R_AddParticle({.texture = FireTexture(),
                   .color = SMOKE_GREY,
                   .alpha = 100,
                   .size = 11,
                   .die = After(0.1f),
                   .behaviour = ACT_FLAME,
                   .additive = true,
                   .origin = point,
                   .velocity = FlatJitter(15, 8, Between(0, 30))});
}

// A trail point that was never set would draw the trail from the middle of the world.
void R_MissileSmokeTrail(clentity_t& entity)
{
    R_AddFlareWhite(entity.origin, 100, FLARE_PLAIN, 20);
    // An x of 0 stands for a point that was not set, and the distance spares a missile that really
    // is close to it. From (0, 0, 0) to an entity at (500, 20, 0) it is 520, so the trail point
    // moves to the entity and PuffAlongTrail makes a single puff.
    if (entity.trail_point.x == 0 && R_ManhattanDistance(entity.origin, entity.trail_point) > 10)
        entity.trail_point = entity.origin;
    PuffAlongTrail(entity, R_RocketPuff);
}

// Moves the caller's point along with the puffs, so afterwards it holds the place of the last one.
// The countdown only switches the trail on or off here; it is not used up.
void R_GrenadeSmokeTrail(vec3& point, const vec3& other_point, const clentity_t& entity)
{
    if (entity.effect_countdown <= 0 || !TakesSmoke(point))
        return;
    // Kept because the loop changes point, while all three puffs are to be judged at the same
    // place.
    const vec3 start = point;
    const vec3 direction = VectorNormalized(point - other_point);
    const bool stretched = entity.effect_code == EFFECT_STRETCHED_SMOKE;
    for (int puff = 0; puff < 3 && R_CanAddParticle(); puff++) {
        // Each axis draws its own step, so the puffs stray a little from the straight line. A
        // direction of (1, 0, 0) moves x only; a slanting one is bent anew for each puff.
        for (int axis = 0; axis < 3; axis++)
            point[axis] += Between(1, 3) * direction[axis];
        AddSmoke({.texture = SmokeTexture(),
                  .color = ColorOf(vec3{1, 1, 1} * cl_grenclassic.value),
                  .alpha = 250,
                  .alphamax = 20,
                  .size = 8,
                  .scale = stretched ? StretchedSmokeScale() : vec3{},
                  .die = After(10),
                  .behaviour = stretched ? ACT_DYING : ACT_PUFF,
                  .bounce = 1,
                  .origin = point,
                  .velocity = FlatJitter(15, 8, Bits(31) - 7)},
                 start);
    }
}

// Has no timer or countdown, unlike R_EntitySmoke, so the caller sets the rate.
void R_BlackSmokePuff(const vec3& point)
{
    AddSmoke(BlackSmoke(point, ACT_FLAKE, STEP_PALE), point);
}

void R_EntitySmoke(const vec3& point, clentity_t& entity, int kind)
{
    AddFadingSmoke(BlackSmoke(point, kind == 1 ? ACT_SPARKLE : ACT_FLAKE, STEP_PALE_AND_SWELL), entity);
}

void R_EntityRing(const vec3& point, clentity_t& entity)
{
    AddFadingSmoke({.texture = particle_textures.circle,
                    .color = SMOKE_GREY,
                    .size = 2,
                    .die = After(10),
                    .behaviour = ACT_FADE_OUT,
                    .origin = point},
                   entity);
}

void R_EntitySmokeLarge(const clentity_t& entity)
{
    AddBillow(entity, Bits(63), Bits(31));
}

void R_EntitySmokeThin(const clentity_t& entity)
{
    AddBillow(entity, Bits(63), Bits(7), FlatJitter(3, 0, 1));
}

void R_EntitySmokeDense(const clentity_t& entity)
{
    AddBillow(entity, Bits(127), Bits(31));
}

void R_GibBloodTrail(const vec3& point, clentity_t& entity)
{
    if (!TakeEffectTurn(entity))
        return;
    R_AddParticle({.texture = particle_textures.blood,
                   .color = Palette(68, COM_Rand() & 3),
                   .alpha = 200,
                   .size = 4,
                   .die = After(10),
                   .behaviour = ACT_FALL,
                   .type = STEP_SHED_BLOOD,
                   .origin = point + Jitter(3, 2),
                   .velocity = Jitter(15, 8),
                   .spinangle = Below(255)});
}

void R_BoltSparkle(const vec3& point, clentity_t& entity)
{
    if (!TakeEffectTurn(entity))
        return;
    R_AddParticle({.texture = particle_textures.bolt,
                   .color = {187, 115, 159},
                   .alpha = 200,
                   .size = 12,
                   .die = After(0.6f),
                   .behaviour = ACT_DRIFTING_SMOKE,
                   .additive = true,
                   .origin = point + Jitter(3, 2),
                   .velocity = Jitter(15, 8)});
}

// It peels off to the left or the right of the path.
void R_ColoredTracer(const vec3& point, const vec3& other_point, clentity_t& entity, int palette_color)
{
    if (!TakeEffectTurn(entity))
        return;
    // Swapping x and y and negating one turns the path by a right angle on the ground: a path of
    // (10, 0, 2) with 5 sideways gives a velocity of (0, 50, 2). The height is passed on unscaled.
    const vec3 path = other_point - point;
    const float sideways = Coin() ? 5 : -5;
    R_AddParticle({.texture = R_PickParticleTexture(texture_class::smoke_or_dot),
                   .color = Palette(palette_color),
                   .alpha = 200,
                   .size = 8 + Bits(3),
                   .die = After(0.3f),
                   .type = STEP_DIM,
                   .additive = true,
                   .origin = point,
                   .velocity = {-sideways * path.y, sideways * path.x, path.z}});
}

void R_SparkTracer(const vec3& point, const vec3& other_point, clentity_t& entity, int palette_color)
{
    // Equal points would give a spark without speed. They are tested first, so that such a call
    // leaves the turn to a later one.
    if (point == other_point || !TakeEffectTurn(entity))
        return;
    R_AddParticle({.texture = particle_textures.particle,
                   .color = Palette(palette_color),
                   .alpha = 180,
                   .size = Bits(13),
                   .die = After(0.3f),
                   .type = Coin() ? STEP_SHED_GREEN : STEP_NONE,
                   .additive = true,
                   .origin = point,
                   .velocity = (other_point - point) * 10});
}

void R_RailSpiral(const vec3& start, const vec3& end, vec3& angles)
{
    // VectorNormalize returns the length and also shortens direction to one unit, which the steps
    // below multiply by a distance.
    vec3 direction = end - start;
    // A line of 100 units gives 12.5, rounded up to 13 points, the last of them at 96. Equal ends
    // give no points.
    const int steps = std::min(Truncate(std::ceil(VectorNormalize(direction) / RAIL_STEP)), MAX_RAIL_STEPS);
    vec3 previous;
    for (int step = 0; step < steps && R_CanAddParticle(); step++) {
        // The points lie on a circle of radius 6 around the line. At 6 degrees of roll for each
        // step, a full turn takes 60 steps or 480 units.
        const vec3 point = start + direction * (RAIL_STEP * step) + AngleVectors(angles).right * 6;
        angles[ROLL] += 6;
        // The first point has nothing before it to be joined to, so 13 points make 12 lines.
        if (step > 0)
            CL_LightningLine(previous, point);
        previous = point;
    }
}

// One flame for each unit of length, flying out from the line.
void R_SpiralTrail(const vec3& start, const vec3& end, vec3& angles)
{
    vec3 direction = end - start;
    const float length = VectorNormalize(direction);
    // An endless or undefined length cannot be turned into an int, so it gives no flames. A length
    // of 10.2 gives 11, at distances 0 to 10.
    Spawn(std::isfinite(length) ? Truncate(std::ceil(length)) : 0, [&](int index) -> particle_t {
        const vec3 outward = AngleVectors(angles).right;
        // A full turn takes 72 flames, which is also 72 units of the line.
        angles[ROLL] += 5;
        return {.texture = particle_textures.flama,
                .color = Palette(208, COM_Rand() & 7),
                .alpha = 250,
                .size = 4,
                .die = After(55),
                .behaviour = ACT_QUICK_FADE,
                .additive = true,
                .origin = start + direction * static_cast<float>(index) + outward,
                .velocity = outward * 80};
    });
}
