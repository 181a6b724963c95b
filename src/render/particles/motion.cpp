// The update of textured particles: their steps and behaviours, the wind, and bouncing off the world.
#include "client/dust.h"
#include "core/resources/model.h"
#include "render/flares.h"
#include "render/particles/recipe.h"
#include "server/trace.h"
#include "server/variables.h"

namespace {

// Moves the textured particles by one client frame. R_MoveParticles builds a frame_step that all
// of them share, and MoveParticle takes each through a fixed order: start dying if its time is up,
// move, apply the rules of its type, its groups and its own behaviour, then look at where it has
// ended up. Alpha or size at 0, the sky, or contents it cannot stay in lead to R_FreeParticle,
// which decides whether it ends. Those marked as ended leave the pool in the sweep after the loop.
constexpr float WALL_CLEARANCE = 1.0f / 32;
constexpr float RESTING_SPEED_SQUARED = 0.03f;
constexpr float DYING_SECONDS = 0.3f;
constexpr float CONVERGED_DISTANCE = 5;

// Groups of behaviours.
constexpr int SINKING = ACT_SINK | ACT_SPARKLE | ACT_DRIP;
constexpr int FALLING = ACT_SPARK | ACT_FALL;
constexpr int SWELLING = ACT_PUFF | ACT_IMPACT_PUFF | ACT_BLAST_SMOKE;
// A behaviour can stand in several groups, and their rates add up: ACT_SPARKLE loses 128 alpha a
// second as sinking and 256 here, 384 in all, unless its type is STEP_WANDER.
constexpr int FADING_FAST = SWELLING | ACT_SPARKLE | ACT_QUICK_FADE;
constexpr int BURNING = ACT_FLAME | ACT_FAST_FLAME;
constexpr int QUENCHED_BY_LIQUIDS = ACT_SPARK | ACT_IMPACT_PUFF | ACT_BLAST_SMOKE | ACT_DRIFTING_SMOKE;

// One update's worth of time, and of what acts on every particle.
struct frame_step {
    float seconds;
    float gravity;  // the speed that a free fall gains
    vec3 wind;      // a distance, however long the frame is
};

struct wall_hit {
    vec3 point;
    vec3 normal;
};

// The rates are per second.
void FadeAndGrow(particle_t& particle, const frame_step& step, float fade, float growth)
{
    particle.alpha -= fade * step.seconds;
    particle.size += growth * step.seconds;
}

void Lighten(rgba& color, int amount)
{
    for (byte* channel : {&color.red, &color.green, &color.blue})
        *channel = static_cast<byte>(std::clamp(*channel + amount, 0, 255));
}

// True when the particle's timed step is due; the next one then comes in Bits(mask) tenths of a second.
bool TakeTimedStep(particle_t& particle, int mask = 3)
{
    // A new particle has a nexttime of 0 by default, so its first step is due at once.
    if (particle.nexttime >= cl.time)
        return false;
    particle.nexttime = After(Bits(mask) * 0.1f);
    return true;
}

void Twitch(particle_t& particle, const frame_step& step)
{
    if (!TakeTimedStep(particle, 2))
        return;
    FadeAndGrow(particle, step, 256, 0);
    particle.velocity += Jitter(0x3c, 25);
    if (particle.alpha < 1)
        particle.die = -1;
}

void RunStep(particle_t& particle, const frame_step& step)
{
    const vec3& origin = particle.origin;
    switch (particle.type) {
    case STEP_NONE: break;
    case STEP_DARKEN: Lighten(particle.color, -1); break;
    case STEP_DIM: particle.color = Dimmed(particle.color, 0.999f); break;
    case STEP_DIM_SLOWLY: particle.color = Dimmed(particle.color, Coin() ? 0.999f : 1); break;
    case STEP_JITTER: Twitch(particle, step); break;
    case STEP_STAND_UPRIGHT: particle.origin2.z = origin.z + 63; break;
    case STEP_CRACKLE: particle.texture = R_PickParticleTexture(texture_class::zing); break;
    case STEP_SHED_BLOOD: R_BloodDrip(origin, particle.velocity); break;
    case STEP_SHED_GREEN: R_GreenSpark(origin); break;
    case STEP_SHED_BLUE: R_BlueSpark(origin); break;
    // Both cases run, so in total it loses 160 alpha and gains 10 size a second, and is lightened
    // by 2 an update.
    case STEP_PALE_AND_SWELL:
        FadeAndGrow(particle, step, 32, 8);
        Lighten(particle.color, 1);
        [[fallthrough]];
    case STEP_PALE:
        FadeAndGrow(particle, step, 128, 2);
        Lighten(particle.color, 1);
        break;
    case STEP_SHED_FIRE:
        FadeAndGrow(particle, step, 128, 2);
        R_SparkTrailPuff(origin, Truncate(particle.alpha * 0.3));
        break;
    case STEP_SHED_CYAN:
        FadeAndGrow(particle, step, 8, 8);
        R_CyanSpark(origin, Coin() ? 100 : Truncate(particle.alpha));
        break;
    case STEP_BURN:
        FadeAndGrow(particle, step, 32, 2);
        particle.texture = particle_textures.particle;
        R_FirePuffs(origin, 3, 6);
        R_AddFlare(origin, 18, FLARE_PLAIN, 90, {250, 0, 0});
        break;
    case STEP_WANDER:
        // Half the gap to the pull in origin2 is closed in an update: with a pull of 0, a speed of
        // 20 goes to 10. The pull itself then shifts a little for the next update.
        particle.velocity = (particle.origin2 + particle.velocity) / 2;
        particle.origin2 += Within(10);
        break;
    case STEP_SHED_SMOKE:
        for (int puff = 0; puff < 3; puff++)
            R_RocketPuff(origin);
        R_BlackSmokePuff(origin);
        break;
    }
}

// The first and the last frame of the fire cycle stay as they are.
int NextFireTexture(int texture)
{
    const particle_texture_set& set = particle_textures;
    for (std::size_t frame = 1; frame + 1 < std::size(set.fire_cycle); frame++) {
        if (texture == set.fire_cycle[frame])
            return set.fire_cycle[frame + 1];
    }
    if (texture == set.particle)
        return FireTexture();
    return texture == set.flama && Coin() ? set.particle : texture;
}

void RunGroupRules(particle_t& particle, const frame_step& step)
{
    if (particle.behaviour & SINKING) {
        particle.velocity.z -= 0.05f * step.gravity;
        FadeAndGrow(particle, step, 128, 0);
    }
    if (particle.behaviour & FALLING) {
        // At sv_gravity 800 and a frame of 0.02 seconds, step.gravity is 16: falling particles
        // gain 8 of downward speed and sinking ones 0.8.
        particle.velocity.z -= 0.5f * step.gravity;
        FadeAndGrow(particle, step, 128, 0);
    }
    if (particle.behaviour & FADING_FAST)
        FadeAndGrow(particle, step, particle.type == STEP_WANDER ? 128 : 256, 0);
    if (particle.behaviour & SWELLING)
        FadeAndGrow(particle, step, 0, 16);
    if (particle.behaviour & BURNING) {
        FadeAndGrow(particle, step, 64, 0);
        if (COM_Chance(5, 100))
            particle.texture = NextFireTexture(particle.texture);
    }
}

// What flakes and smoke do a few times a second.
void RunTimedRule(particle_t& particle, const frame_step& step)
{
    // The rates below count for the one frame in which the step is due, not for the time since the
    // last, so these fade more slowly than their numbers suggest.
    if (!TakeTimedStep(particle))
        return;
    vec3& velocity = particle.velocity;
    if (particle.behaviour == ACT_BILLOW) {
        velocity = vec3{velocity.x / 2, velocity.y / 2, velocity.z} + FlatJitter(7, 3, 0.005f * step.gravity);
        return FadeAndGrow(particle, step, 128, 128);
    }
    velocity = FlatJitter(31, 16, velocity.z);
    if (particle.behaviour == ACT_DRIFTING_SMOKE) {
        velocity.z += 0.05f * step.gravity;
        FadeAndGrow(particle, step, 256, 0);
    } else if (particle.behaviour == ACT_CHIMNEY_SMOKE) {
        velocity.y += Bits(7);
        FadeAndGrow(particle, step, 32, 16);
        // MoveParticle takes 0 as spent, and R_FreeParticle then turns chimney smoke to
        // ACT_FADE_OUT, whose fade ends it in the next update.
        particle.alpha = std::max(particle.alpha, 0.0f);
    }
}

// Mist thickens until it starts to clear, at random or in its last three seconds.
void Thicken(particle_t& particle, const frame_step& step, float growth, float clearing_odds)
{
    FadeAndGrow(particle, step, -2, growth);
    if (COM_Chance(1, clearing_odds) || (After(3) > particle.die && Coin()))
        particle.behaviour = ACT_FADE_OUT;
}

void RunOwnRule(particle_t& particle, const frame_step& step)
{
    switch (particle.behaviour) {
    case ACT_FLAKE:
    case ACT_DRIFTING_SMOKE:
    case ACT_BILLOW:
    case ACT_CHIMNEY_SMOKE: RunTimedRule(particle, step); break;
    // Put off anew in each update, so a timed step of its type stays waiting as long as updates
    // are less than three seconds apart.
    case ACT_STEADY: particle.nexttime = After(3); break;
    case ACT_SPARK: FadeAndGrow(particle, step, 0, -2); break;
    case ACT_RAIN: particle.velocity = {0, 0, -std::abs(particle.velocity.z) - 10}; break;
    case ACT_FADE_OUT: FadeAndGrow(particle, step, 128, 4); break;
    case ACT_EXPAND: FadeAndGrow(particle, step, 64, 128); break;
    // Per update, whatever its length: 100 goes to 40, then 16.
    case ACT_DYING: particle.alpha *= 0.4f; break;
    case ACT_MIST: Thicken(particle, step, 4, 32); break;
    case ACT_LASTING_MIST: Thicken(particle, step, 2, 256); break;
    case ACT_BUBBLE:
        particle.velocity = FlatJitter(15, 8, Bits(31) + 64);
        if (COM_Chance(2, 50))
            R_Bubble(particle.origin);
        break;
    case ACT_FLAME:
        particle.velocity.z += 0.02f * step.gravity;
        FadeAndGrow(particle, step, 0, -2);
        break;
    case ACT_FAST_FLAME:
        particle.velocity.z += 0.05f * step.gravity;
        FadeAndGrow(particle, step, 0, -4);
        break;
    case ACT_CONVERGE:
        FadeAndGrow(particle, step, 16, 0);
        if (R_ManhattanDistance(particle.origin, particle.origin2) < CONVERGED_DISTANCE)
            particle.behaviour = ACT_DYING;
        break;
    default: break;
    }
}

std::optional<wall_hit> R_ParticleTrace(const hull_t& hull, int node_number, vec3 start, const vec3& end)
{
    // Node numbers from 0 up are planes that split space; a negative one is a leaf, where the walk
    // ends.
    while (node_number >= 0) {
        const bsp_clipnode_t& node = hull.clip_nodes[node_number];
        const bsp_plane_t& plane = hull.planes[node.plane_number];
        const float from = plane.DistanceTo(start);
        const float to = plane.DistanceTo(end);
        const bool behind = from < 0;
        if (behind == (to < 0)) {
            node_number = node.children[behind];
            continue;
        }
        // Aims 1/32 short of the plane, on the side of the start: from 10 to -10 the fraction is
        // 9.96875 / 20, about 0.498. A start closer than that gives a negative fraction, clamped
        // to 0. The two distances lie on different sides of the plane, so the divisor is not 0.
        const float fraction = (from + (behind ? WALL_CLEARANCE : -WALL_CLEARANCE)) / (from - to);
        const vec3 crossing = VectorLerp(start, end, std::clamp(fraction, 0.0f, 1.0f));
        // The near side comes first, so the hit that is returned is the first along the path.
        if (const std::optional<wall_hit> hit = R_ParticleTrace(hull, node.children[behind], start, crossing))
            return hit;
        node_number = node.children[!behind];
        // The near side had no hit, so solid contents across the plane make this plane the wall.
        // Its normal is turned to face the side the particle came from.
        if (SV_HullPointContents(hull, node_number, crossing) == CONTENTS_SOLID)
            return wall_hit{crossing, behind ? -plane.normal : plane.normal};
        start = crossing;
    }
    return std::nullopt;
}

void Bounce(particle_t& particle, const vec3& start)
{
    const std::optional<wall_hit> hit = R_ParticleTrace(cl.worldmodel->hulls[0], 0, start, particle.origin);
    if (!hit)
        return;
    particle.origin = hit->point;
    // A bounce of 1 takes away just the speed into the wall, so the particle slides; at 1.5, 50
    // into the wall becomes 25 away from it.
    particle.velocity -= hit->normal * (particle.bounce * DotProduct(hit->normal, particle.velocity));
    if (DotProduct(particle.velocity, particle.velocity) < RESTING_SPEED_SQUARED) {
        particle.velocity = {};
        particle.bounce = 0;
    }
}

// Alpha shrinks towards 0 from here on without reaching it; the next call takes it below.
void StartDying(particle_t& particle, const frame_step& step)
{
    particle.behaviour = ACT_DYING;
    particle.die = After(DYING_SECONDS);
    FadeAndGrow(particle, step, 8, 0);
    const auto& smoke = particle_textures.smoke;
    // Swaps the two: the comparison serves as the index, so smoke[0] becomes smoke[1] and smoke[1]
    // becomes smoke[0].
    if (particle.texture == smoke[0] || particle.texture == smoke[1])
        particle.texture = smoke[particle.texture == smoke[0]];
}

// ACT_STEADY is passed over, so such a particle lasts until StartDying changes its behaviour.
void R_FreeParticle(particle_t& particle)
{
    if (particle.behaviour == ACT_CHIMNEY_SMOKE)
        particle.behaviour = ACT_FADE_OUT;
    else if (particle.behaviour != ACT_STEADY)
        particle.ended = true;
}

bool CanStay(const particle_t& particle)
{
    // These contents were read before Bounce, which may since have moved the particle back out of
    // the wall.
    switch (particle.contents) {
    case CONTENTS_SOLID: return particle.bounce != 0;
    case CONTENTS_EMPTY: return particle.behaviour != ACT_BUBBLE;
    default: return !(particle.behaviour & QUENCHED_BY_LIQUIDS);
    }
}

void MoveParticle(particle_t& particle, const frame_step& step)
{
    if (particle.die < cl.time)
        StartDying(particle, step);
    const vec3 start = particle.origin;
    // Wind is a distance per update and so is not multiplied by the seconds. The place before the
    // move is kept in start because Bounce traces from it.
    particle.origin += particle.velocity * step.seconds + step.wind;
    RunStep(particle, step);
    RunGroupRules(particle, step);
    RunOwnRule(particle, step);
    if (particle.alpha <= 0 || particle.size <= 0)
        return R_FreeParticle(particle);

    particle.contents = R_ParticleContents(particle.origin);
    if (particle.contents == CONTENTS_SKY)
        return R_FreeParticle(particle);
    if (particle.bounce != 0)
        Bounce(particle, start);
    if (CanStay(particle))
        return;
    if (particle.behaviour == ACT_RAIN)
        R_DustPuff(particle.origin);
    R_FreeParticle(particle);
}

}  // namespace

void R_MoveParticles()
{
    // Bounce reads the world's hulls without a test of its own, so a world is required here.
    if (cl.time == cl.oldtime || cl.paused || !cl.worldmodel)
        return;
    AutoDust_Update();
    if (r_autofogfog.Enabled())
        R_FogPatch(FlatWithin(4000, r_autofogfog.value == 2 ? Between(-1060, -800) : -4000));

    const float seconds = static_cast<float>(cl.time - cl.oldtime);
    const frame_step step{seconds, sv_gravity.value * seconds, R_ParticleWind()};
    // Particles that the rules add on the way wait for the next update, since the span was taken
    // before the loop began.
    for (particle_t& particle : particle_pool.Live())
        MoveParticle(particle, step);
    particle_pool.Sweep();
}

vec3 R_ParticleWind()
{
    return {r_autowindx.value, r_autowindy.value, r_autowindz.value};
}
