// The recipes behind an entity's effect bits, its effect code and its model's flags.
#include "client/entity_effects.h"

#include "client/lights.h"
#include "client/state.h"
#include "client/variables.h"
#include "core/random.h"
#include "core/resources/model.h"
#include "render/flares.h"
#include "render/particles/effects.h"
#include "render/particles/glow.h"
#include "render/variables.h"

namespace {

// Turns the numbers that an entity and its model carry into lights, flares, particles and
// movement. CL_EntityEffects is the way in: it runs the two sets of effect bits, then the single
// effect code, then the model's flags. Bits and flags can be combined, while a code selects one
// recipe. Some recipes only emit something at the entity's position; others change its origin,
// angles or shading, so the order of the steps decides what later ones see. Spinning and bobbing
// are computed from cl.time alone and keep no state.
enum effect_bit {
    EF_SWARM = 0x1,
    EF_MUZZLE_FLASH = 0x2,
    EF_BRIGHT_LIGHT = 0x4,
    EF_DIM_LIGHT = 0x8,
    EF_BLUE_FLAME = 0x20,
    EF_FLAME_TRAIL = 0x40,
    EF_FIREBALL = 0x80,
    EF_BURNING = 0x400,
    EF_SPARKS = 0x800,
};

// Tested in AddSecondEffects only. The values overlap with those of effect_bit, so the two sets
// must stay in separate variables.
enum second_effect_bit {
    EF2_BOLT_SPARKLE = 0x1,
    EF2_FLAME = 0x2,
    EF2_SMOKE_WISP = 0x4,
    EF2_WHITE_FLAMES = 0x8,
    EF2_FOUNTAIN = 0x10,
    EF2_SPARKS = 0x20,
    EF2_GRID_BURST = 0x40,
    EF2_BOB = 0x80,
};

// Compared with the model's flags and not with the entity's fields, so they affect every entity
// that uses the model.
enum model_flag {
    MF_ROCKET = 0x1,
    MF_GRENADE = 0x2,
    MF_GIB = 0x4,
    MF_ROTATE = 0x8,
    MF_GREEN_TRACER = 0x10,
    MF_SMALL_GIB = 0x20,
    MF_ORANGE_TRACER = 0x40,
    MF_BLUE_BEAM = 0x80,
    MF_FLOAT = 0x100,
};

// These share one range of numbers with effect_code in entities.h, which holds those that drawing
// tests, so a new code must be free in both lists. EFFECT_SMOKE and EFFECT_OTHER_SMOKE must stay
// neighbours, because ApplyEffectCode subtracts one from the other.
enum {
    EFFECT_SPIN_YAW = 1,
    EFFECT_SPIN_ROLL = 2,
    EFFECT_SPIN_PITCH = 3,
    EFFECT_TUMBLE = 4,
    EFFECT_BOB = 5,
    EFFECT_SNOW = 6,
    EFFECT_DARK_FLURRY = 7,
    EFFECT_FIRE_FLURRY = 8,
    EFFECT_WHITE_FLURRY = 9,
    EFFECT_SMOKE_FIELD = 10,
    EFFECT_FIREBALL = 11,
    EFFECT_COUNTER_BOB = 12,
    EFFECT_LOW_COUNTER_BOB = 13,
    EFFECT_COLOR_FIREBALL = 14,
    EFFECT_BLACK_FLURRY = 15,
    EFFECT_SMOKE = 16,
    EFFECT_OTHER_SMOKE = 17,
    EFFECT_SMALL_FIREBALL = 18,
    EFFECT_RINGS = 19,
    EFFECT_FALLING_FLAMES = 21,
    EFFECT_FLICKER = 27,
    EFFECT_LARGE_SMOKE = 28,
    EFFECT_BRIGHTEN = 29,
    EFFECT_DARKEN = 30,
    EFFECT_DENSE_SMOKE = 33,
    EFFECT_THIN_SMOKE = 34,
    EFFECT_TORCH = 36,
    EFFECT_BLUE_FLAMES = 37,
    EFFECT_FLARE = 49,
    EFFECT_HUGE_FLARE = 50,
    EFFECT_TRACER = 53,
    EFFECT_FLOAT = 55,
};

// One full turn takes 3.6 seconds, and one bob, at twice the rate, 1.8 seconds.
constexpr float SPIN_DEGREES_PER_SECOND = 100;
constexpr float BOB_HEIGHT = 5;
constexpr vec3 UPWARD_SPRAY{0, 0, 10};
constexpr vec3 LIGHT_LIFT{0, 0, 16};
constexpr float MUZZLE_DISTANCE = 18;
constexpr vec3 FULL_LIGHT_OFFSET{255, 255, 255};

// Palette entries.
constexpr int GREEN_TRACER_COLOR = 63;
constexpr int ORANGE_TRACER_COLOR = 236;

// Depends on the client's clock only, so all spinning entities turn in step: at 4.5 s the 450
// degrees come to about 90.
float SpinAngle()
{
    return AngleMod(static_cast<float>(cl.time * SPIN_DEGREES_PER_SECOND));
}

// From 0 to twice the amplitude, twice in every turn of the spin.
float Bob(float amplitude, int phase = 0)
{
    // The added amplitude keeps the result from going below zero. With an amplitude of 5, a spin
    // angle of 45 degrees gives sin(90) and so 10, and 135 degrees gives 0. The phase is in
    // radians; callers pass the entity's key to set neighbours out of step.
    return amplitude * std::sin(2 * SpinAngle() * DEGREES_TO_RADIANS + static_cast<float>(phase)) + amplitude;
}

// The mask has to be a power of two less one for an even spread: a radius of 230 with mask 31
// gives 230 to 261.
float Flickering(int radius, int spread_mask)
{
    return static_cast<float>(radius + (COM_Rand() & spread_mask));
}

void AddLightEffects(int effects, const clentity_t& entity, int key)
{
    const vec3& origin = entity.origin;
    if (effects & EF_MUZZLE_FLASH) {
        // Starts 16 units above the origin and goes 18 along the direction that the entity faces,
        // which puts the light near the weapon and not inside the body.
        const vec3 muzzle = origin + LIGHT_LIFT + AngleVectors(entity.angles).forward * MUZZLE_DISTANCE;
        CL_AddLight(key, muzzle, {.radius = 130, .seconds = 0.01f}).minimum_light = 1;
        R_AddFlareWhite(origin, 200, FLARE_PLAIN, 20);
    }
    if (effects & EF_BRIGHT_LIGHT) {
        CL_AddLight(key, origin + LIGHT_LIFT, {.radius = 300, .seconds = 0.001f});
        R_AddFlareWhite(origin, 150, FLARE_PLAIN, 20);
    }
    if (effects & EF_DIM_LIGHT) {
        CL_AddLight(key, origin, {.radius = Flickering(230, 31), .seconds = 0.001f});
        // Draws its own random number, so the flare flickers independently of the light.
        R_AddFlareWhite(origin, COM_Rand() & 31, FLARE_PLAIN, 20);
    }
}

void AddParticleEffects(clentity_t& entity)
{
    // The cvar chooses between two forms of the swarm; they never run together.
    if ((entity.effects & EF_SWARM) && r_efflies.Enabled())
        R_EntityFlies(entity);
    else if (entity.effects & EF_SWARM)
        R_EntityParticleField(entity);
    if (entity.effects & EF_BLUE_FLAME)
        R_BlueFlame(entity, true);
    if (entity.effects & EF_FLAME_TRAIL)
        R_FlameTrail(entity);
    if (entity.effects & EF_FIREBALL)
        R_Fireball(entity);
    if (entity.effects & EF_SPARKS)
        R_SparkSpray(entity.origin, UPWARD_SPRAY);
    if (entity.effects & EF_BURNING) {
        vec3 point = entity.model->mins;
        for (int axis = 0; axis < 3; axis++)
            point[axis] += COM_RandomFloat(entity.model->maxs[axis] - point[axis]);
        R_BurningFlames(point, 1 + COM_RandomFloat(3));
    }
}

void AddSecondEffects(int effects, clentity_t& entity)
{
    if (effects & EF2_BOLT_SPARKLE)
        R_BoltSparkle(entity.smoothed_origin.previous, entity);
    if (effects & EF2_FLAME)
        R_EntityFlame(entity, true);
    if (effects & EF2_SMOKE_WISP)
        R_SmokeWisp(entity.origin);
    if (effects & EF2_FOUNTAIN)
        R_SparkleFountain(entity.origin);
    if (effects & EF2_SPARKS)
        R_SparkSpray(entity.origin, UPWARD_SPRAY);
    if (effects & EF2_WHITE_FLAMES)
        R_FallingWhiteFlames(entity);
    if (effects & EF2_GRID_BURST)
        R_GridBurst(entity);
    // Comes last, so the effects above still start from the origin without the bob. The height
    // does not build up over the frames, because LinkEntity places the entity anew before its
    // effects run.
    if (effects & EF2_BOB)
        entity.origin.z += Bob(3);
}

void AddTorch(const clentity_t& entity, int key)
{
    R_EntitySmokeThin(entity);
    R_TorchFlames(entity, true);
    // A second set of flames in about half of the calls makes the torch burn unevenly.
    if (COM_Rand() & 1)
        R_TorchFlames(entity, true);
    CL_AddLight(key, entity.origin, {.radius = Flickering(150, 7)});
}

void ApplyEffectCode(int code, clentity_t& entity, int key)
{
    // The box effects below take the two values of smoothed_origin as opposite corners of the
    // space that they fill.
    const vec3& corner = entity.smoothed_origin.previous;
    const vec3& other_corner = entity.smoothed_origin.current;
    // A code without a case, such as those that only drawing tests, does nothing here.
    switch (code) {
    case EFFECT_SPIN_YAW: entity.angles[YAW] = SpinAngle(); break;
    case EFFECT_SPIN_ROLL: entity.angles[ROLL] = SpinAngle(); break;
    case EFFECT_SPIN_PITCH: entity.angles[PITCH] = SpinAngle(); break;
    // The same angle on all three axes.
    case EFFECT_TUMBLE: entity.angles = vec3{1, 1, 1} * SpinAngle(); break;
    case EFFECT_BOB: entity.origin.z += Bob(BOB_HEIGHT); break;
    // The two counter bobs move against EFFECT_BOB. When Bob gives 10, EFFECT_BOB lifts by 10,
    // this one by 0, and the low one sinks by 5; when Bob gives 0, they lift by 0, 10 and 5.
    case EFFECT_COUNTER_BOB: entity.origin.z += 2 * BOB_HEIGHT - Bob(BOB_HEIGHT); break;
    case EFFECT_LOW_COUNTER_BOB: entity.origin.z += BOB_HEIGHT - Bob(BOB_HEIGHT); break;
    case EFFECT_FLOAT: entity.origin.z += Bob(BOB_HEIGHT, key); break;
    case EFFECT_SNOW: R_SnowFall(corner, other_corner, 1); break;
    case EFFECT_DARK_FLURRY: R_BoxFlurryDark(corner, other_corner, 1); break;
    case EFFECT_FIRE_FLURRY: R_BoxFlurryFire(corner, other_corner, 1); break;
    case EFFECT_WHITE_FLURRY: R_BoxFlurryWhite(corner, other_corner, 1); break;
    case EFFECT_BLACK_FLURRY: R_BoxFlurryBlack(corner, other_corner, 1); break;
    case EFFECT_FIREBALL: R_Fireball(entity); break;
    case EFFECT_COLOR_FIREBALL: R_ColorFireball(entity); break;
    case EFFECT_SMALL_FIREBALL: R_SmallFireball(entity); break;
    case EFFECT_FALLING_FLAMES: R_FallingFlames(entity); break;
    case EFFECT_BLUE_FLAMES: R_BlueFlames(entity); break;
    case EFFECT_TORCH: AddTorch(entity, key); break;
    case EFFECT_SMOKE_FIELD: R_EntitySmokeField(entity); break;
    case EFFECT_SMOKE:
    // Passes 0 for the first smoke and 1 for the other.
    case EFFECT_OTHER_SMOKE: R_EntitySmoke(entity.origin, entity, code - EFFECT_SMOKE); break;
    case EFFECT_LARGE_SMOKE: R_EntitySmokeLarge(entity); break;
    case EFFECT_DENSE_SMOKE: R_EntitySmokeDense(entity); break;
    case EFFECT_THIN_SMOKE: R_EntitySmokeThin(entity); break;
    case EFFECT_RINGS: R_EntityRing(entity.origin, entity); break;
    case EFFECT_TRACER: R_SparkTracer(entity.origin, entity.previous_trail_point, entity, GREEN_TRACER_COLOR); break;
    case EFFECT_FLICKER: CL_AddLight(key, entity.origin, {.radius = Flickering(250, 31)}); break;
    // Overwrites the shading that is carried over between frames; EFFECT_DARKEN does the same with
    // the opposite sign.
    case EFFECT_BRIGHTEN: entity.light_offset = FULL_LIGHT_OFFSET; break;
    case EFFECT_DARKEN: entity.light_offset = -FULL_LIGHT_OFFSET; break;
    case EFFECT_FLARE: R_AddFlareWhite(entity.origin, 200, FLARE_PLAIN, 20); break;
    case EFFECT_HUGE_FLARE: R_AddFlareWhite(entity.origin, 2000, FLARE_PLAIN, 100); break;
    }
}

void AddRocketTrail(clentity_t& entity, int key)
{
    R_MissileSmokeTrail(entity);
    CL_AddLight(key, entity.previous_trail_point, {.radius = 250, .seconds = 0.01f});

    const model_t& model = *entity.model;
    // Each bit of script_switches stands for the model_effect of that number. The shift binds
    // tighter than the mask, so this picks out the missile bit.
    const bool scripted_glow = model.script_switches >> static_cast<int>(model_effect::missile) & 1;
    if (scripted_glow || (model.effect == model_effect::missile && gl_rocketStyle.value == 1)) {
        // The glow is a line of 28 units ahead of the origin and 0.4 * 28 = 11.2 behind it. For a
        // rocket facing along x it runs from x - 11.2 to x + 28.
        vec3 length = AngleVectors(entity.angles).forward * 28;
        length.z = -length.z;
        R_GlowTrailStyle(entity.origin - length * 0.4f, entity.origin + length, glow_trail::sparks);
    }
}

void ApplyModelFlags(int flags, clentity_t& entity, int key)
{
    // Runs after the effect code, so this yaw replaces any that a code has set. The bob comes
    // before the trails below, which therefore start from the lifted origin.
    if (flags & MF_ROTATE) {
        entity.angles[YAW] = SpinAngle();
        if (r_bobbing.Enabled())
            entity.origin.z += Bob(BOB_HEIGHT);
    }
    if (flags & MF_ROCKET)
        AddRocketTrail(entity, key);
    if (flags & MF_GRENADE) {
        R_GrenadeSmokeTrail(entity.previous_trail_point, entity.origin, entity);
        CL_AddLight(key, entity.origin, {.radius = 25, .seconds = 0.01f});
    }
    if (flags & (MF_GIB | MF_SMALL_GIB))
        R_GibBloodTrail(entity.previous_trail_point, entity);
    if (flags & MF_GREEN_TRACER) {
        // Starts at the last frame's position, while the orange tracer below starts one frame
        // further back and is longer for it.
        R_SparkTracer(entity.trail_point, entity.origin, entity, GREEN_TRACER_COLOR);
        CL_AddLight(key, entity.origin, {.radius = 250, .seconds = 0.01f, .color = {0.42f, 0.42f, 0.06f}});
    }
    if (flags & MF_ORANGE_TRACER) {
        R_ColoredTracer(entity.previous_trail_point, entity.origin, entity, ORANGE_TRACER_COLOR);
        CL_AddLight(key, entity.origin, {.radius = 250, .seconds = 0.01f, .color = {0.88f, 0.58f, 0.31f}});
    }
    if (flags & MF_BLUE_BEAM) {
        // Three beams join the present position and two older points pairwise, closing a triangle.
        R_GlowTrailStyle(entity.origin, entity.previous_trail_point, glow_trail::blue_beam);
        R_GlowTrailStyle(entity.previous_trail_point, entity.third_trail_point, glow_trail::blue_beam);
        R_GlowTrailStyle(entity.origin, entity.third_trail_point, glow_trail::blue_beam);
    }
    // The key as phase lets floating entities rise and sink at different moments.
    if (flags & MF_FLOAT)
        entity.origin.z += Bob(BOB_HEIGHT, key);
}

}  // namespace

// RunEffects calls this a second time for a model with effects of its own, so movements such as a
// bob add up when both calls ask for them.
void CL_EntityEffects(int effects, int effects2, int effect_code, int model_flags, clentity_t& entity, int key)
{
    // Stops the movement and shading changes as well as the particles and lights.
    if (!CL_EffectsRunning())
        return;
    if (effects != 0) {
        AddLightEffects(effects, entity, key);
        AddParticleEffects(entity);
    }
    // Needs no test for zero, since no bit matches then.
    AddSecondEffects(effects2, entity);

    // In its dark frames a flickering entity has no trail either.
    if (effect_code == EFFECT_FLICKER && (COM_Rand() & 1))
        return;
    ApplyEffectCode(effect_code, entity, key);
    ApplyModelFlags(model_flags, entity, key);
}
