// The emitters of glow particles, and the effects and trails that are made with them.
#include "core/keys.h"
#include "render/particles/glow_particle.h"
#include "render/particles/recipe.h"

namespace {

// Turns each effect or trail style into bursts and trails of glows. The calls without a colour
// pick one with PresetColor and pass on to the coloured ones, which build a record with NewGlow,
// give it a velocity by Scatter or TrailVelocity, and add it to the pool. One colour is picked per
// call, so the glows of a burst share it. CanAddGlow is asked before each addition, so a large
// effect stops partway when the pool fills.
constexpr float TRAIL_SPACING = 4;
constexpr float PUFF_SPACING = 8;
constexpr float LONGEST_SHORT_BEAM = 120;
constexpr float HEAVY_BEAM_GRAVITY = 10;

struct class_traits {
    glow_list list;
    float gravity;
};

// In the order of glow_class.
constexpr class_traits CLASS_TRAITS[] = {{glow_list::sparks, 8}, {glow_list::sparks, 8},     {glow_list::puffs, 0},
                                         {glow_list::embers, 0}, {glow_list::debris, 0.25f}, {glow_list::drops, 8}};

bool CanAddGlow()
{
    return !glow_pool.IsFull() && cl.worldmodel;
}

// From 0 to count - 1.
float Roll(int count)
{
    return static_cast<float>(COM_Rand() % count);
}

// Roll(count) less half the count, on every axis.
vec3 RollAround(int count)
{
    // Half the count is rounded down: a count of 80 gives -40 to 39, 5 gives -2 to 2, and 1 gives
    // 0.
    return vec3{Roll(count), Roll(count), Roll(count)} - vec3{1, 1, 1} * static_cast<float>(count / 2);
}

vec3 Halved(const vec3& whole)
{
    // Rounds towards 0, so the -15 to 14 of RollAround(30) becomes -7 to 7 in whole numbers.
    return {std::trunc(whole.x / 2), std::trunc(whole.y / 2), std::trunc(whole.z / 2)};
}

vec3 Grey(float level)
{
    return {level, level, level};
}

glowparticle_t NewGlow(glow_class kind, const vec3& origin, float size, float life, const vec3& color)
{
    const auto [list, gravity] = CLASS_TRAITS[static_cast<int>(kind)];
    return {.list = list,
            .origin = origin,
            .color = color,
            .size = size,
            .gravity = gravity,
            .start = After(0),
            .die = After(life)};
}

void AddBeam(const vec3& start, const vec3& end, float life, float size, const vec3& color, float gravity)
{
    if (CanAddGlow()) {
        glow_pool.Add({.list = glow_list::beams,
                       .origin = start,
                       .end = end,
                       .color = color,
                       .size = size,
                       .gravity = gravity,
                       .start = After(0),
                       .die = After(life)});
    }
}

// Moves it off the middle of its burst, but not through a wall.
void Displace(glowparticle_t& glow, const vec3& offset)
{
    const std::optional<trace_t> hit = R_GlowTrace(glow.origin, glow.origin + offset);
    glow.origin = hit ? hit->endpos : glow.origin + offset;
}

// The burst size means something else for each list: a range of speed for sparks, a scale of
// distance and speed for embers, and nothing for the others. NewGlow has already set the radius,
// which sparks alone replace.
void Scatter(glowparticle_t& glow, float burst_size)
{
    switch (glow.list) {
    case glow_list::sparks:
        // A size of 300 gives -150 to 149 on each axis. At least 1 is passed on, because Roll
        // divides by the count.
        glow.velocity = RollAround(std::max(Truncate(burst_size), 1));
        glow.size = 1;
        break;
    case glow_list::puffs:
        Displace(glow, Within(3));
        glow.velocity = Within(3);
        break;
    case glow_list::embers:
        // 25 is the size at which the offsets are -40 to 39 and the speeds -20 to 19; at 55 both
        // are 2.2 times as large.
        Displace(glow, RollAround(80) * (burst_size / 25));
        glow.velocity = RollAround(40) * (burst_size / 25);
        break;
    case glow_list::debris:
        Displace(glow, Halved(RollAround(30)));
        glow.velocity = RollAround(40);
        break;
    default: glow.velocity = RollAround(20) - vec3{0, 0, 5};
    }
}

vec3 TrailVelocity(glow_class kind, const vec3& path)
{
    const auto swerve = [] { return (Roll(32) - 16) * std::sin(Between(0, 360)); };
    if (kind == glow_class::spark)
        return (RollAround(32) + vec3{0, 0, 16}) * 4;
    if (kind == glow_class::weightless_spark)
        return path * 4 + vec3{swerve(), swerve(), swerve()};
    return Halved(RollAround(16));
}

vec3 PresetColor(glow_class kind, bool trail)
{
    switch (kind) {
    case glow_class::puff: return Grey(trail ? (128 + Roll(128)) / 255 : Roll(255) / 255);
    case glow_class::ember: return {1, 0.55f, 0};
    case glow_class::debris: return {trail ? 0.8f : Roll(64) / 256, 0, 0};
    case glow_class::drop: return Grey(Roll(182) / 255);
    default: return {1, 0.5f, 0};
    }
}

}  // namespace

void R_GlowBurstColored(const vec3& origin, int count, float size, float life, glow_class kind, const vec3& color)
{
    if (key_dest != key_destination::game || !VectorIsFinite(origin))
        return;
    for (int index = 0; index < count && CanAddGlow(); index++) {
        // The radius comes to 0.5 to 1.48 times the size, and the life gains 0 to 0.96 seconds, so
        // a burst does not vanish all at once.
        glowparticle_t glow = NewGlow(kind, origin, size * (0.5f + Roll(50) / 50), life + Roll(25) / 25, color);
        Scatter(glow, size);
        glow_pool.Add(glow);
    }
}

void R_GlowBurst(const vec3& origin, int count, float size, float life, glow_class kind)
{
    R_GlowBurstColored(origin, count, size, life, kind, PresetColor(kind, false));
}

// The particles run on from the start, away from the end. A trail of debris is only its beam segment.
void R_GlowTrailColored(const vec3& start, const vec3& end, glow_class kind, float life, float size, const vec3& color)
{
    const vec3 path = start - end;
    const float length = VectorLength(path);
    // An infinite length would keep the loop below going until the pool is full.
    if (length == 0 || !std::isfinite(length))
        return;
    // One beam stands for the whole trail here, with a fixed size of 2, so the size argument has
    // no effect on debris.
    if (kind == glow_class::debris)
        return AddBeam(start, end, life + 0.1f, 2, color, HEAVY_BEAM_GRAVITY);
    if (kind == glow_class::puff)
        AddBeam(start, end, life + 0.1f, 2, color, 0);

    // Kept as a fraction: 10 units at a spacing of 4 give 2.5, so indices 0, 1 and 2 land 0, 4 and
    // 8 units from the start.
    const float count = length / (kind == glow_class::puff ? PUFF_SPACING : TRAIL_SPACING);
    const auto nudge = [] { return Roll(16) == 0 ? -1.0f : 0.0f; };
    for (int index = 0; index < count && CanAddGlow(); index++) {
        const vec3 origin = start + path * (index / count) + vec3{nudge(), nudge(), nudge()};
        glowparticle_t glow = NewGlow(kind, origin, size, life, color);
        glow.velocity = TrailVelocity(kind, path);
        // Both kinds of spark share the gravity of 8 in CLASS_TRAITS; it is taken away here, after
        // NewGlow has set it.
        if (kind == glow_class::weightless_spark)
            glow.gravity = 0;
        glow_pool.Add(glow);
    }
}

void R_GlowTrail(const vec3& start, const vec3& end, glow_class kind, float life, float size)
{
    R_GlowTrailColored(start, end, kind, life, size, PresetColor(kind, true));
}

void R_GlowBeamShort(const vec3& start, const vec3& end, float life, float size, const vec3& color)
{
    // A longer beam is dropped, not shortened, and a length that is not a number fails both tests.
    if (const float length = VectorLength(start - end); length > 0 && length <= LONGEST_SHORT_BEAM)
        AddBeam(start, end, life, size, color, 0);
}

void R_GlowTrailStyle(const vec3& start, const vec3& end, glow_trail style)
{
    switch (style) {
    case glow_trail::embers_and_smoke:
        // Over 40 units this asks for 10 embers, then 5 puffs and a beam. An ember also leaves a
        // puff of its own when it expires, a tenth of a second later.
        R_GlowTrail(start, end, glow_class::ember, 0.1f, 6);
        return R_GlowTrail(start, end, glow_class::puff, 1, 1);
    case glow_trail::smoke: return R_GlowTrail(start, end, glow_class::puff, 1, 2);
    case glow_trail::blood: return R_GlowTrail(start, end, glow_class::debris, 2, 3);
    case glow_trail::green: return R_GlowTrailColored(start, end, glow_class::debris, 2, 2, {0, 1, 0});
    case glow_trail::blood_burst: return R_GlowBurst(end, 20, 1, 2, glow_class::debris);
    case glow_trail::yellow: return R_GlowTrailColored(start, end, glow_class::debris, 2, 2, {1, 0.85f, 0});
    case glow_trail::magenta: return R_GlowTrailColored(start, end, glow_class::debris, 2, 2, {1, 0, 0.75f});
    case glow_trail::blue_beam: return R_GlowBeamShort(start, end, 2.5f, 1.5f, {0.5f, 0.5f, 0.75f});
    case glow_trail::pink_beam: return R_GlowBeamShort(start, end, 1, 1, {1, 0.7f, 0.7f});
    case glow_trail::red_beam: return R_GlowBeamShort(start, end, 3, 0.1f, {0.5f, 0.1f, 0.1f});
    case glow_trail::white_beam: return R_GlowBeamShort(start, end, 0.5f, 2, Grey(1));
    case glow_trail::sparks: return R_GlowTrail(start, end, glow_class::weightless_spark, 0.5f, 1);
    }
}

void R_GlowExplosion(const vec3& origin)
{
    R_GlowBurst(origin, 64, 300, 2, glow_class::spark);
    R_GlowBurst(origin, 32, 200, 2, glow_class::spark);
    R_GlowBurst(origin, 20, 25, 1, glow_class::ember);
}

void R_GlowMegaExplosion(const vec3& origin)
{
    // Sparks go first, so when room is short it is the embers that are lost. The sparks live for
    // 10 to 10.96 seconds.
    R_GlowBurst(origin, 1500, 1000, 10, glow_class::spark);
    R_GlowBurst(origin, 35, 55, 5, glow_class::ember);
}

void R_GlowBlueSparks(const vec3& origin)
{
    R_GlowBurstColored(origin, 128, 200, 2, glow_class::spark, {0, 0, 1});
}

void R_GlowBeamSparks(const vec3& origin)
{
    R_GlowBurstColored(origin, 3, 50, 2, glow_class::spark, {0.4f, 0.4f, 0.9f});
}

void R_GlowPaleSparks(const vec3& origin)
{
    R_GlowBurstColored(origin, 12, 50, 2, glow_class::spark, {0.7f, 0.7f, 1});
}

void R_GlowWhiteDebris(const vec3& origin)
{
    R_GlowBurstColored(origin, 8, 50, 2, glow_class::debris, Grey(1));
}

void R_GlowFlash(const vec3& origin)
{
    // The 0.1 is the shortest life; the random part takes it up to 1.06 seconds.
    R_GlowBurstColored(origin, 256, 200, 0.1f, glow_class::spark, Grey(0.9f));
}

void R_GlowSmokePuff(const vec3& origin)
{
    // Starts with a radius between 0.1 and 0.3 and swells in MovePuff.
    R_GlowBurst(origin, 1, 0.2f, 4, glow_class::puff);
}

void R_GlowDrops(const vec3& origin)
{
    R_GlowBurstColored(origin, 16, 0, 1, glow_class::drop, Grey(1));
}
