// Places the client's entities between the server's last two messages.
#include "client/entities.h"

#include <algorithm>

#include "client/chase.h"
#include "client/entity_effects.h"
#include "client/lights.h"
#include "client/state.h"
#include "client/trace.h"
#include "client/variables.h"
#include "core/console.h"
#include "core/resources/model.h"
#include "core/upcalls.h"
#include "render/efrags.h"
#include "render/flares.h"
#include "render/particles/effects.h"

// Works out, for every frame, where each entity stands between the last two server messages.
// CL_LinkEntities gets the fraction from CL_LerpFraction, which also corrects cl.time, and passes
// it to LinkEntity, which drops entities that the newest message left out, places the others, runs
// their effects and lists those to draw. Brush entities are collected after that, once all
// positions are final. CL_ClearEntities must have prepared the tables and the fragment list for
// the level.
std::array<clentity_t, MAX_EDICTS> cl_entities;
std::array<clentity_t, MAX_STATIC_ENTITIES> cl_static_entities;
std::array<clentity_t*, MAX_VISIBLE_ENTITIES> visible_entities;
int visible_entity_count = 0;

namespace {

// After a longer gap between messages only its end is interpolated.
constexpr double MAX_LERP_SECONDS = 0.1;

// The fraction by which the clock may stray before it is pulled back.
constexpr double CLOCK_TOLERANCE = 0.01;

// A longer move between two messages is a teleport.
constexpr float MAX_GLIDE = 100;

std::array<efrag_t, MAX_EFRAGS> efrags;

// Turns the shorter way round.
vec3 LerpAngles(const std::array<vec3, 2>& angles, float fraction)
{
    vec3 turn = angles[NEWEST] - angles[PREVIOUS];
    for (const int axis : {PITCH, YAW, ROLL}) {
        // From 350 to 10 degrees the plain difference is -340; adding 360 makes it a turn of 20,
        // and halfway the angle is 360.
        if (turn[axis] > 180)
            turn[axis] -= 360;
        else if (turn[axis] < -180)
            turn[axis] += 360;
    }
    return angles[PREVIOUS] + turn * fraction;
}

// Called when an entity jumps or drops out, so that the renderer does not glide or blend from
// where it was before.
void ForgetSmoothing(clentity_t& entity)
{
    entity.smoothed_origin.start_time = entity.smoothed_angles.start_time = 0;
    entity.light_offset = {};
}

void Place(clentity_t& entity, float fraction)
{
    // Shifted before the origin changes, so trail_point holds the place of the last frame and
    // previous_trail_point the one before it.
    entity.previous_trail_point = entity.trail_point;
    entity.trail_point = entity.origin;
    if (entity.force_link) {
        entity.origin = entity.message_origins[NEWEST];
        entity.angles = entity.message_angles[NEWEST];
        return;
    }

    const vec3 move = entity.message_origins[NEWEST] - entity.message_origins[PREVIOUS];
    // Measured on each axis alone: a move of 90 on all three still glides, while 101 on one jumps
    // to the newest position.
    if (std::max({std::abs(move.x), std::abs(move.y), std::abs(move.z)}) > MAX_GLIDE) {
        fraction = 1;
        ForgetSmoothing(entity);
    }
    entity.origin = entity.message_origins[PREVIOUS] + move * fraction;
    entity.angles = LerpAngles(entity.message_angles, fraction);
}

void RunEffects(clentity_t& entity, int number)
{
    const model_t& model = *entity.model;
    CL_EntityEffects(entity.effects, entity.effects2, entity.effect_code, model.flags, entity, number);
    // A model of this kind brings a second set of effects, which runs on top of the entity's own.
    if (model.effect == model_effect::entity_effects) {
        const auto [effects, effects2, code] = model.script_effects;
        Con_DPrintf(" and 4 is %d \n", code);
        CL_EntityEffects(effects, effects2, code, model.flags, entity, number);
    }
    if (mod_predator.Enabled())
        R_AddFlareWhite(entity.origin, 200, FLARE_PLAIN, 20);
    if (entity.glow_size != 0)
        CL_AddLight(number, entity.origin, {.radius = entity.glow_size, .seconds = 0.01f, .color = entity.glow_color});
}

void LinkEntity(int number, float fraction)
{
    clentity_t& entity = cl_entities[number];
    if (!entity.model) {
        if (entity.force_link)
            R_RemoveEntityEfrags(entity);
        return;
    }
    // The newest message did not carry this entity. Without a model it is skipped from now on
    // until an update gives it one.
    if (entity.message_time != cl.message_times[NEWEST]) {
        entity.model = nullptr;
        ForgetSmoothing(entity);
        return;
    }

    // Must come before Place: origin and trail_point are still those of the last frame. The
    // distance check keeps a bolt from being drawn across a teleport.
    if (entity.model->effect == model_effect::laser &&
        R_ManhattanDistance(entity.origin, entity.trail_point) < MAX_GLIDE)
        R_LightningBranch(entity.origin, entity.trail_point);
    Place(entity, fraction);
    RunEffects(entity, number);
    entity.force_link = false;

    // The player's own body would block the view, except when the camera follows from outside.
    const bool seen_from_inside = number == cl.viewentity && !chase_active.Enabled();
    if (!seen_from_inside && entity.effect_code != EFFECT_NOT_LISTED)
        CL_AddVisibleEntity(entity);
}

}  // namespace

bool CL_AddVisibleEntity(clentity_t& entity)
{
    if (visible_entity_count == MAX_VISIBLE_ENTITIES)
        return false;
    visible_entities[visible_entity_count++] = &entity;
    return true;
}

void CL_ClearEntities()
{
    cl_entities.fill({});
    visible_entity_count = 0;
    CL_CollectBrushEntities();

    efrags.fill({});
    // Chains all fragments into the free list; the last keeps the null link that fill gave it.
    for (int index = 0; index + 1 < MAX_EFRAGS; index++)
        efrags[index].entity_next = &efrags[index + 1];
    cl.free_efrags = efrags.data();
}

float CL_LerpFraction()
{
    auto& [newest, previous] = cl.message_times;
    // Equal times would make the interval zero. In the other cases, too, entities go straight to
    // the newest message.
    if (newest == previous || cl_nolerp.Enabled() || cls.timedemo || SV_IsActive()) {
        cl.time = newest;
        return 1;
    }
    // For messages at 5.0 and 5.4 the previous time is moved to 5.3, so a clock at 5.35 gives 0.5.
    // previous refers to cl.message_times, so the change lasts beyond this call.
    const double interval = std::min(newest - previous, MAX_LERP_SECONDS);
    if (newest - previous > MAX_LERP_SECONDS)
        previous = newest - MAX_LERP_SECONDS;

    const double fraction = (cl.time - previous) / interval;
    // A fraction of -0.005 leaves the clock alone and is only clamped to 0; -0.02 sets the clock
    // to the previous message.
    if (fraction < -CLOCK_TOLERANCE)
        cl.time = previous;
    else if (fraction > 1 + CLOCK_TOLERANCE)
        cl.time = newest;
    return static_cast<float>(std::clamp(fraction, 0.0, 1.0));
}

void CL_LinkEntities()
{
    // Comes first, because it may reset cl.time, which the effects below read.
    const float fraction = CL_LerpFraction();
    visible_entity_count = 0;

    cl.velocity = VectorLerp(cl.message_velocities[PREVIOUS], cl.message_velocities[NEWEST], fraction);
    if (cls.demo_playback)
        cl.viewangles = LerpAngles(cl.message_viewangles, fraction);
    for (int number = 1; number < cl.num_entities; number++)
        LinkEntity(number, fraction);
    CL_CollectBrushEntities();
}
