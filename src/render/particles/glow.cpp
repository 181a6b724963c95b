// The glow particle system: its pool, motion and drawing.
#include <utility>

#include "client/state.h"
#include "core/arguments.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/random.h"
#include "render/gl_state.h"
#include "render/particles/glow_particle.h"
#include "render/particles/particle.h"
#include "render/particles/shapes.h"
#include "render/variables.h"
#include "render/view.h"
#include "server/trace.h"
#include "server/variables.h"

// Keeps the glows in one pool, moves them at most once a frame and draws them as triangle fans.
// R_StartGlowParticles allocates the pool; after that R_RenderGlowParticles drives the work,
// calling R_MoveGlowParticles for a new frame and then R_DrawGlowFans. The move walks the pool
// from newest to oldest and sends each glow through MoveGlow, which ages it and picks a motion by
// its list. Ended glows are only marked during the walk, and a sweep takes them out afterwards.
record_pool<glowparticle_t> glow_pool;

namespace {

constexpr int GLOW_COUNT = 8192;
constexpr int FAN_SIDES = 7;
// Stretches motion but not age: a glow at speed 100 covers 150 units in a client second, while die
// and alpha follow cl.time unscaled.
constexpr float TIME_SCALE = 1.5f;
constexpr float GRAVITY_UNIT = 9.8f / 800;  // of sv_gravity
constexpr float LARGEST_GLOW = 150;
constexpr float THICKEST_BEAM = 200;
constexpr float SETTLING_SPEED = 0.2f;

// Kept for the sake of existing settings files; nothing reads them.
cvar r_particles{.name = "r_particles", .string = "1", .archive = true};
cvar gl_trail{.name = "gl_trail", .string = "1"};
cvar r_particle_dist{.name = "r_particle_dist", .string = "20"};

int last_moved_frame = -1;

struct glow_step {
    float seconds;
    float gravity;
    vec3 wind;
};

struct list_rules {
    float bounce;  // how much of the speed into a wall is taken away: 2 reverses it
    float fade;    // the alpha lost over a whole life
    float wind;    // how many steps of wind an update gives
};

// In the order of glow_list.
constexpr list_rules LIST_RULES[] = {{1.5f, 1, 3}, {0, 1, 2}, {2, 0.8f, 2}, {0.1f, 1, 2}, {1.3f, 1, 2}, {0.1f, 1, 1}};

const list_rules& RulesOf(const glowparticle_t& glow)
{
    return LIST_RULES[static_cast<int>(glow.list)];
}

// Takes one of the glow's points to its goal, or to the wall on the way; true for a wall.
bool Travel(glowparticle_t& glow, vec3& point, const vec3& goal)
{
    const std::optional<trace_t> hit = R_GlowTrace(point, goal);
    point = hit ? hit->endpos : goal;
    // With a bounce of 1.5, a glow that meets the wall at 100 units a second leaves it at 50;
    // motion along the wall is untouched.
    if (hit)
        glow.velocity -= hit->plane_normal * (RulesOf(glow).bounce * DotProduct(hit->plane_normal, glow.velocity));
    return hit.has_value();
}

void MovePuff(glowparticle_t& puff, const glow_step& step)
{
    const auto wobble = [] { return (static_cast<float>(COM_Rand() % 4) - 1.5f) / 16; };
    const vec3 velocity = puff.velocity + vec3{wobble(), wobble(), wobble()};
    puff.ended = Travel(puff, puff.origin, puff.origin + velocity * step.seconds);
    puff.size += puff.alpha / 16;
}

void MoveBeam(glowparticle_t& beam, const glow_step& step)
{
    beam.velocity.z -= beam.gravity * step.gravity;
    for (vec3* point : {&beam.origin, &beam.end})
        Travel(beam, *point, *point + beam.velocity * step.seconds);
    if (beam.size > THICKEST_BEAM || beam.size < 0)
        Con_Printf("bad particle %d\n", Truncate(beam.size));
}

void MoveBody(glowparticle_t& glow, const glow_step& step)
{
    // The goal is taken before gravity acts, so this move uses the speed of the last update, while
    // a bounce already works on the new one.
    const vec3 goal = glow.origin + glow.velocity * step.seconds;
    glow.velocity.z -= glow.gravity * step.gravity;
    // Travel has to stand first, since it does the moving for all lists that come here; the test
    // for debris after it merely decides who may settle.
    if (Travel(glow, glow.origin, goal) && glow.list == glow_list::debris)
        glow.settled = VectorLength(glow.velocity) < SETTLING_SPEED;
}

// The newest of a list is spared the test of its size.
void MoveGlow(glowparticle_t& glow, const glow_step& step, bool newest)
{
    const bool sized = newest || glow.list == glow_list::beams || (glow.size > 0 && glow.size <= LARGEST_GLOW);
    const bool expired = glow.die <= cl.time;
    glow.ended = expired || !sized;
    if (expired && glow.list == glow_list::embers)
        R_GlowBurst(glow.origin, 1, 4, 1, glow_class::puff);
    if (glow.ended)
        return;

    // An ember halfway through its life has 1 - 0.8 * 0.5 = 0.6. Expired glows have returned by
    // now, so die is later than cl.time and the fraction stays below 1.
    glow.alpha = 1 - RulesOf(glow).fade * static_cast<float>((cl.time - glow.start) / (glow.die - glow.start));
    if (glow.list == glow_list::puffs)
        MovePuff(glow, step);
    else if (glow.list == glow_list::beams)
        MoveBeam(glow, step);
    else if (!glow.settled)
        MoveBody(glow, step);
    glow.origin += step.wind * (glow.settled ? 1 : RulesOf(glow).wind);
}

// Offsets from the middle of a disc of radius 1 that faces the eye; the last closes the rim.
using fan_rim = std::array<vec3, FAN_SIDES + 1>;

fan_rim MakeRim()
{
    fan_rim rim;
    for (int corner = 0; corner <= FAN_SIDES; corner++) {
        // The remainder gives corners 0 and 7 the very same angle of 0, so the rim closes without
        // a gap; the corners between run down from 6/7 of a turn.
        const float angle = (FAN_SIDES - corner) % FAN_SIDES * 360.0f / FAN_SIDES * DEGREES_TO_RADIANS;
        rim[corner] = view_right * std::cos(angle) + view_up * std::sin(angle);
    }
    return rim;
}

vec3 RimColor(const glowparticle_t& glow)
{
    switch (glow.list) {
    case glow_list::puffs: return COLOR_BLACK;
    case glow_list::embers:
    case glow_list::debris: return {0.25f, 0, 0};
    default: return glow.color * (glow.alpha / 2);
    }
}

// A spark's rim trails a quarter of a second behind it, which makes a streak.
void DrawFan(const glowparticle_t& glow, const fan_rim& rim)
{
    const vec3 middle = glow.list == glow_list::sparks ? glow.origin - glow.velocity / 4 : glow.origin;
    const float radius = glow.list == glow_list::drops ? 1 : glow.size;
    glBegin(GL_TRIANGLE_FAN);
    // Alpha counts twice, in the colour and in the blend, so an additive glow at 0.5 adds a
    // quarter of its light at the middle.
    GL_Color(glow.color * glow.alpha, glow.alpha);
    GL_Vertex(glow.origin);
    GL_Color(RimColor(glow), 0);
    for (const vec3& offset : rim)
        GL_Vertex(middle + offset * radius);
    glEnd();
}

void R_DrawGlowFans()
{
    const std::span<glowparticle_t> live = glow_pool.Live();
    const fan_rim rim = MakeRim();
    gl_pass pass;
    pass.NoFog().NoDepthWrites().Untextured().Blend(GL_SRC_ALPHA, GL_ONE);
    for (const glowparticle_t& glow : live) {
        if (glow.list != glow_list::drops && glow.list != glow_list::beams)
            DrawFan(glow, rim);
    }
    // Drops cover what is behind them instead of adding to it, so unlike the fans above their
    // order shows; they go from newest to oldest.
    pass.Blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (auto glow = live.rbegin(); glow != live.rend(); ++glow) {
        if (glow->list == glow_list::drops)
            DrawFan(*glow, rim);
    }
}

}  // namespace

void R_StartGlowParticles()
{
    if (COM_CheckParm("-particles"))
        Con_Printf("Can't set custom amount of particles.\n");
    glow_pool.Allocate(GLOW_COUNT, "particles-all");
    R_MakeGlowTextures();
    Cvar_RegisterVariables({&r_particles, &gl_trail, &r_particle_dist});
}

void R_ResetGlowParticles()
{
    glow_pool.Clear();
}

std::optional<trace_t> R_GlowTrace(const vec3& from, const vec3& to)
{
    // With this set nothing meets a wall: puffs are not cut short, and debris does not settle.
    if (gl_particledumb.Enabled())
        return std::nullopt;
    const trace_t trace = TraceLine(from, to);
    return trace.fraction < 1 ? std::optional(trace) : std::nullopt;
}

void R_MoveGlowParticles()
{
    if (cl.paused || cl.time == cl.oldtime)
        return;
    const float seconds = static_cast<float>(cl.time - cl.oldtime) * TIME_SCALE;
    // At sv_gravity 800 and a frame of 0.02 seconds, seconds is 0.03 and gravity 0.294, so a spark
    // with gravity 8 loses 2.35 of upward speed.
    const glow_step step{seconds, seconds * sv_gravity.value * GRAVITY_UNIT, R_ParticleWind() / 2};

    std::array<bool, std::size(LIST_RULES)> list_met{};
    const std::span<glowparticle_t> live = glow_pool.Live();
    // exchange returns false the first time a list is met, and going backwards that is its newest
    // glow.
    for (auto glow = live.rbegin(); glow != live.rend(); ++glow)
        MoveGlow(*glow, step, !std::exchange(list_met[static_cast<int>(glow->list)], true));
    glow_pool.Sweep();
}

void R_RenderGlowParticles()
{
    if (!gl_particles.Enabled())
        return;
    // The frame is recorded whether or not it is new, so further views drawn in the same frame do
    // not move the glows again.
    if (std::exchange(last_moved_frame, host_state.frame_count) != host_state.frame_count)
        R_MoveGlowParticles();
    if (!glow_pool.Live().empty())
        R_DrawGlowFans();
}
