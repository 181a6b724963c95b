// What a model gives off whenever it is drawn: fire, smoke, sparks, lights, halos, beams and footsteps.
#include "render/model_effects.h"

#include <algorithm>

#include "client/entity_effects.h"
#include "client/lights.h"
#include "client/state.h"
#include "client/temp_entities.h"
#include "client/variables.h"
#include "core/random.h"
#include "core/resources/model.h"
#include "render/flares.h"
#include "render/gl_state.h"
#include "render/particles/effects.h"
#include "render/particles/glow.h"
#include "render/particles/particles.h"
#include "render/variables.h"
#include "render/view.h"
#include "server/server.h"
#include "server/trace.h"
#include "server/variables.h"
#include "sound/sound.h"

namespace {

constexpr vec3 UP{0, 0, 1};

// How far a lamp looks for its ceiling, and a foot for the ground.
constexpr float TOUCH_RANGE = 33;

// The step frames are the animation frames on which a foot lands, and the sound is chosen by the
// weight of the walker.
struct walk_cycle {
    std::array<int, 4> step_frames;
    bool heavy;
};

// By monster_kind. Those with two steps repeat them.
constexpr walk_cycle WALK_CYCLES[] = {
    {{1, 4, 7, 10}, false},   {{74, 78, 74, 78}, false}, {{25, 29, 25, 29}, true}, {{22, 25, 22, 25}, false},
    {{26, 30, 26, 30}, true}, {{12, 14, 19, 23}, false}, {{17, 23, 30, 33}, true},
};

// The entity's number; for one that has none, a number beyond all those that is its own.
int LightKey(const clentity_t& entity)
{
    // Keys for entities outside the array run from 2^30 to 2^31 - 1, so they still fit a signed
    // int and stay clear of real entity numbers.
    constexpr std::uintptr_t UNNUMBERED = 1 << 30;
    // The subtraction is unsigned, so an entity stored before the array wraps round to a huge
    // offset, and the single comparison below rejects both sides of the array.
    const auto offset =
        reinterpret_cast<std::uintptr_t>(&entity) - reinterpret_cast<std::uintptr_t>(cl_entities.data());
    const std::uintptr_t number = offset / sizeof(clentity_t);
    return static_cast<int>(number < cl_entities.size() ? number : UNNUMBERED + number % UNNUMBERED);
}

// Truncate drops the fraction of the random part, so sizes are whole numbers starting at the least
// one.
int RandomSize(int least, float spread)
{
    return least + Truncate(COM_RandomFloat(spread));
}

// Shifting a draw of width 2 * reach down by reach centres it on 0. The three axes are drawn
// separately, so the offsets fill a cube, not a sphere.
vec3 Jitter(float reach)
{
    const auto component = [reach] { return COM_RandomFloat(2 * reach) - reach; };
    return {component(), component(), component()};
}

void Flare(const vec3& point, int size, int alpha, const vec3& color)
{
    R_AddFlare(point, size, FLARE_PLAIN, alpha, color);
}

// Models pitch the other way from views.
vec3 Ahead(const clentity_t& entity, float distance)
{
    const vec3 forward = AngleVectors(entity.angles).forward;
    return entity.origin + vec3{forward.x, forward.y, -forward.z} * distance;
}

// A flame trail with two puffs, one scattered widely and one kept within 6 of the origin, over two
// steady flares. The puffs are drawn anew at each call, which keeps the fire moving.
void LargeFire(clentity_t& entity)
{
    constexpr int PUFF_SPREAD = 1;
    const vec3& origin = entity.origin;
    R_FlameTrail(entity);
    // The height is a draw of 23 less 10, against 18 less 9 sideways, so the outer puff leans
    // slightly upward.
    const vec3 outer{COM_RandomFloat(18) - 9, COM_RandomFloat(18) - 9, COM_RandomFloat(23) - 10};
    R_FirePuffs(origin + outer, PUFF_SPREAD, RandomSize(6, 10));
    R_FirePuffs(origin + Jitter(6), PUFF_SPREAD, RandomSize(6, 4));
    R_AddFlareFull(origin, 40, FLARE_PLAIN, 10, {199, 139, 139}, R_PickParticleTexture(texture_class::fire));
    Flare(origin + UP * 4, 60, 80, {150, 0, 0});
}

void MissileSparks(clentity_t& entity)
{
    if (extra_fx.value > 2)
        R_SparkSpray(entity.origin, -UP);
}

// Smoke and sparks have separate chances, so one call may give both, either or neither; the trail
// and the two flares come every time.
void FireLamp(clentity_t& entity)
{
    R_FlameTrail(entity);
    if (COM_Chance(4, 250))
        R_BlackSmokePuff(entity.origin + UP * 4);
    if (COM_Chance(4, 400))
        R_SparkSpray(entity.origin, UP * 4);
    Flare(entity.origin, 28, 90, {250, 0, 0});
    Flare(entity.origin + UP * 10, 90, 50, {245, 210, 65});
}

void FlickeringBlueFire(clentity_t& entity)
{
    // The lowest random bit drops about half of the calls, and these gaps are the flicker.
    if (COM_Rand() & 1)
        R_BlueFlame(entity, true);
}

void BoltSparks(clentity_t& entity)
{
    if (COM_Chance(4, 100))
        R_BlueSparkTrail(entity.origin);
}

void Laser(clentity_t& entity)
{
    // The small flare jumps about by up to 2 on each axis while the larger one stays put, so the
    // glow seems to tremble.
    Flare(entity.origin + Jitter(2), 6, 90, {255, 100, 100});
    Flare(entity.origin, 18, 90, {250, 0, 0});
    R_FlashSparks(entity.origin);
    R_ZingSparks(entity.origin);
}

void SpikeStreak(clentity_t& entity)
{
    if (COM_Chance(5, 1000))
        R_WhiteStreak(entity.origin, Ahead(entity, 425));
}

// These two take a level that means what r_autofluor does: each step above 1 adds a part.
void LampUnderCeiling(const clentity_t& entity, const vec3& ceiling, float level, float light_seconds)
{
    // The parts hang lower as the level rises: 1, 6 and 16 below the ceiling, and the light 31
    // below. A level of 3 draws three flares and no light, unless mod_shadowlit is on.
    Flare(ceiling - UP, RandomSize(70, 20), 125, {100, 100, 255});
    if (level > 1)
        Flare(ceiling - UP * 6, RandomSize(170, 120), 25, {120, 120, 225});
    if (level > 2)
        Flare(ceiling - UP * 16, RandomSize(290, 110), 115, {250, 180, 105});
    if (level > 3 || mod_shadowlit.Enabled())
        CL_AddLight(LightKey(entity), ceiling - UP * 31, {.radius = 300, .seconds = light_seconds, .decay = 200});
}

void LampHaze(const vec3& origin, float level)
{
    // The wide, faint haze is drawn at every level; a level above 1 puts a tighter and stronger
    // one inside it.
    if (level > 1)
        Flare(origin, RandomSize(50, 50), 10, {200, 200, 240});
    Flare(origin, RandomSize(100, 100), 5, {200, 200, 240});
}

void Lamp(clentity_t& entity)
{
    if (!r_autofluor.Enabled())
        return;
    // A fraction of 1 means that the trace met nothing within TOUCH_RANGE. Such a lamp hangs free
    // and gets only its haze.
    const trace_t ceiling = TraceLine(entity.origin, entity.origin + UP * TOUCH_RANGE);
    if (ceiling.fraction != 1) {
        if (COM_Chance(2, 100))
            R_SparkSpray(ceiling.endpos, {});
        LampUnderCeiling(entity, ceiling.endpos, r_autofluor.value, 13);
    }
    LampHaze(entity.origin, r_autofluor.value);
}

// Works as Lamp does, but without regard to r_autofluor: a level of 4 passes each threshold in the
// two helpers. The trace's fraction is not looked at, so with no ceiling in reach the parts hang
// below the trace's end, 33 above the entity.
void Glare(clentity_t& entity)
{
    constexpr float ALL_PARTS = 4;
    LampUnderCeiling(entity, TraceLine(entity.origin, entity.origin + UP * TOUCH_RANGE).endpos, ALL_PARTS, 33);
    LampHaze(entity.origin, ALL_PARTS);
}

void Light(clentity_t& entity)
{
    // The world has been drawn by now, so the light must last into the next frame, however long that takes.
    CL_AddLight(LightKey(entity), entity.origin, {.radius = 350, .seconds = 0.1f, .decay = 300});
}

void Explosion(clentity_t& entity)
{
    Flare(entity.origin, RandomSize(100, 100), 115, {250, 180, 105});
    CL_AddLight(LightKey(entity), entity.origin, {.radius = 200, .seconds = 3, .decay = 200, .color = {1, 0.7f, 0.6f}});
    R_EntityFlame(entity, true);
}

void ScriptedEntityEffects(clentity_t& entity)
{
    // The binding depends on the order of the fields in script_effects.
    const auto [effects, effects2, effect_code] = entity.model->script_effects;
    CL_EntityEffects(effects, effects2, effect_code, entity.model->flags, entity, LightKey(entity));
}

void SparkingLamp(clentity_t& entity)
{
    // The entity's next_sound_time serves as the timer here, so calls do nothing until the
    // client's clock has passed it.
    if (entity.next_sound_time >= cl.time)
        return;
    // The wait is at least one second plus a random part of up to 19: sparks at time 50 are
    // followed by the next between 51 and 70.
    entity.next_sound_time = static_cast<float>(cl.time) + 1 + COM_RandomFloat(19);
    CL_SparkEffect(entity.origin);
}

void LaserBeam(clentity_t& entity)
{
    constexpr vec3 BEAM_COLOR{0.7f, 0, 0};
    // The beam ends at the first thing it hits, or 9096 ahead if it hits nothing.
    const vec3 impact = TraceLine(entity.origin, Ahead(entity, 9096)).endpos;
    R_GlowBeamShort(entity.origin, impact, 0.1f, 3, {255, 255, 1});

    // Called once for each corner that needs it, and random each time, so the beam's edges shimmer
    // from frame to frame.
    const auto half_width = [] { return UP * (COM_RandomFloat() + 2); };
    gl_pass pass;
    pass.Untextured().Color(BEAM_COLOR);
    glBegin(GL_QUADS);
    GL_Vertex(entity.origin + half_width());
    GL_Vertex(entity.origin - half_width());
    // The colour applies to the vertices after it, so the alpha falls from full at the entity to 0
    // at the impact.
    GL_Color(BEAM_COLOR, 0);
    GL_Vertex(impact);
    GL_Vertex(impact + half_width());
    glEnd();
}

float R_RandomVolume()
{
    return 0.9f + COM_RandomFloat(0.1f);
}

// Sounds a step when the walker's frame is one of its step frames, has not just sounded, and has
// ground beneath it. The cheap tests come first, so the trace runs only on step frames.
void Footsteps(clentity_t& entity)
{
    constexpr int FOOT_CHANNEL = 3;
    constexpr float PLAYERS_ONLY = 1;
    const monster_kind kind = entity.model->monster;
    if (!r_autofoot.Enabled() || (r_autofoot.value == PLAYERS_ONLY && kind != monster_kind::player))
        return;
    // The kind is used directly as an index, so the rows must stay in the order of monster_kind,
    // and a new kind needs its own row.
    const walk_cycle& cycle = WALK_CYCLES[static_cast<int>(kind)];
    // A frame of animation may be drawn many times. In a cycle of 1, 4, 7, 10, frame 4 sounds once
    // and then stays silent until another step has sounded.
    if (entity.frame == entity.last_footstep_frame || std::ranges::count(cycle.step_frames, entity.frame) == 0)
        return;
    // Nothing within reach below means that the walker is in the air. The frame is not recorded
    // then, so landing during that same frame still sounds.
    if (TraceLine(entity.origin, entity.origin - UP * TOUCH_RANGE).fraction == 1)
        return;
    sfx_t* sound = cycle.heavy ? cl_effect_sounds.heavy_footstep : cl_effect_sounds.footstep;
    S_StartSound(-1, FOOT_CHANNEL, sound, entity.origin, R_RandomVolume(), 1);
    entity.last_footstep_frame = entity.frame;
}

// Fits a function that wants only a point to the signature the table needs. The function is a
// template argument, so the result is a plain function pointer.
template <void (*Spawn)(const vec3&)>
void AtOrigin(clentity_t& entity)
{
    Spawn(entity.origin);
}

struct effect_row {
    model_effect effect;
    void (*emit)(clentity_t&);
};

// Effects are emitted in the order of these rows. A model effect without a row emits nothing from
// here.
constexpr effect_row MODEL_EFFECTS[] = {
    {model_effect::flame_trail, R_FlameTrail},
    {model_effect::large_fire, LargeFire},
    {model_effect::missile, MissileSparks},
    {model_effect::fire_lamp, FireLamp},
    {model_effect::blue_fire_flicker, FlickeringBlueFire},
    {model_effect::blue_fire, [](clentity_t& entity) { R_BlueFlame(entity, true); }},
    {model_effect::fireball, R_Fireball},
    {model_effect::falling_flames, R_FallingFlames},
    {model_effect::big_fire, [](clentity_t& entity) { R_EntityFlame(entity, true); }},
    {model_effect::fog_maker, AtOrigin<R_SmokeWisp>},
    {model_effect::fog_maker_lite, AtOrigin<R_SparkleFountain>},
    {model_effect::waterfall, R_FallingWhiteFlames},
    {model_effect::spark_shower, [](clentity_t& entity) { R_SparkSpray(entity.origin, -UP); }},
    {model_effect::alien_blood, AtOrigin<R_GreenSparkTrail>},
    {model_effect::bolt_sparks, BoltSparks},
    {model_effect::sun, AtOrigin<R_FocusSparkBurst>},
    {model_effect::laser, Laser},
    {model_effect::spike, SpikeStreak},
    {model_effect::lamp, Lamp},
    {model_effect::glare, Glare},
    {model_effect::light, Light},
    {model_effect::explosion, Explosion},
    {model_effect::vore, [](clentity_t& entity) { R_BoltSparkle(entity.origin, entity); }},
    {model_effect::entity_effects, ScriptedEntityEffects},
    {model_effect::gib, AtOrigin<R_RedBubble>},
    {model_effect::grass, R_FadeByDistance},
    {model_effect::candle,
     [](clentity_t& entity) {
         Flare(entity.origin, RandomSize(70, 20), 95, {200, 200, 200});
     }},
    {model_effect::sparking_lamp, SparkingLamp},
    {model_effect::wall_smoke, AtOrigin<R_SmokeCloud>},
    {model_effect::flies, R_EntityFlies},
    {model_effect::laser_beam, LaserBeam},
    {model_effect::footsteps, Footsteps},
};

}  // namespace

void R_EmitModelEffects(clentity_t& entity)
{
    // The pause is read from the server, and counts only while one is active in this process.
    if (!CL_EffectsRunning() || (sv.active && sv.paused))
        return;
    // The loop does not stop at a match, since a model can have several effects at once.
    for (const effect_row& row : MODEL_EFFECTS) {
        if (entity.model->HasEffect(row.effect))
            row.emit(entity);
    }
}

void R_FadeByDistance(clentity_t& entity)
{
    constexpr float GONE_AT = 1200;
    constexpr float FADE_LENGTH = 400;
    // Full up to 800 away, then falling evenly: 0.5 at 1000, 0 at 1200 and negative beyond, which
    // the next two lines take as the sign to hide.
    const float alpha = (GONE_AT - VectorLength(entity.origin - view_origin)) / FADE_LENGTH;
    entity.alpha = alpha < 0 ? 0.1f : std::min(alpha, 1.0f);
    // Written on every call, so grass that was hidden shows again once the eye comes nearer. Any
    // other effect code the entity had is overwritten.
    entity.effect_code = alpha < 0 ? EFFECT_HIDDEN : EFFECT_NONE;
}

void R_DrawModelGlow(const clentity_t& entity)
{
    constexpr int SEGMENTS = 16;
    const float radius = entity.model->glow_radius;
    const float distance = VectorLength(entity.origin - view_origin);
    // An eye inside the halo's radius would be at or past the tip of the fan, which is drawn a
    // full radius towards the viewer.
    if (distance <= radius)
        return;

    vec3 center = entity.origin;
    vec3 color = entity.model->glow_color;
    if (entity.model->effect == model_effect::glow) {
        // A flame's halo sits above its wick, and is brighter from afar.
        center.z += 4;
        // Replaces the model's own glow colour. The strength grows with distance: 0.375 at 512,
        // 0.75 at 1024.
        color = vec3{1, 0.7f, 0.4f} * (distance / 1024 * 0.75f);
    }

    gl_pass pass;
    // Blending adds the colour to what is there, so the black rim set below adds nothing and the
    // halo fades out smoothly towards it.
    pass.NoFog().NoDepthWrites().Untextured().Blend(GL_ONE, GL_ONE).Color(color);
    glBegin(GL_TRIANGLE_FAN);
    GL_Vertex(center - view_forward * radius);
    GL_Color(COLOR_BLACK);
    // Counting from 16 down to 0 gives 17 rim points; the last, at 0 degrees, falls on the first,
    // at 360, and closes the circle.
    for (int i = SEGMENTS; i >= 0; i--) {
        const float angle = static_cast<float>(i) * 360 / SEGMENTS * DEGREES_TO_RADIANS;
        GL_Vertex(center + (view_right * std::cos(angle) + view_up * std::sin(angle)) * radius);
    }
    glEnd();
}
