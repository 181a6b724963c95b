// What every effect adds, and that it all ends again.
#include "render/particles/effects.h"

#include <functional>

#include "core/keys.h"
#include "core/resources/texture.h"
#include "tests/render/particles/particle_test.h"

namespace {

// Spawns effects and checks what lands in the two particle pools. A row of EFFECTS pairs a
// spawner's call with bounds on how many particles it adds and how long they live. Three tests
// walk that table: with room in the pools, with full pools and then no world, and on a dedicated
// server. The others take single spawners and check the medium, numbers from messages, pacing by
// an entity, flies and a point file. The helper entity is one shared object that EntityAt
// rebuilds, and Clear empties both pools between measurements.
constexpr vec3 UP{0, 0, 1};
// No component is negative, so `at - ALONG` and `at + ALONG` also serve as the low and high
// corners of a box, 6 by 80 by 8. As a trail it is about 40 long, well under the 120 at which the
// red beam is cut off.
constexpr vec3 ALONG{3, 40, 4};
constexpr vec3 ORANGE{255, 128, 0};

// Made anew for every call: at the point, come from just beside it, with its timer run out and its countdown full.
clentity_t entity;

// The result refers to the one shared entity, so the next call overwrites what an earlier caller
// still holds.
clentity_t& EntityAt(const vec3& point)
{
    // Assigning a whole new value puts the fields not named here back to their defaults. A timer
    // or countdown that one spawner has moved on therefore can't hold back the next. The trail
    // point is about 4.2 away, near enough for a trail to fill the gap.
    entity = {.origin = point, .angles = {0, 90, 0}, .effect_countdown = 9, .trail_point = point - vec3{1, 4, 1}};
    return entity;
}

struct effect {
    const char* name;
    std::function<void(const vec3& at)> spawn;
    int fewest;
    float longest_life;  // seconds
    // It must stay below `fewest`, from which it is initialized. A row that leaves it out demands
    // an exact count, while R_LavaSplash with 16, 5, 256 may add anything from 16 to 256.
    int most = fewest;
};

// Fills the first two members of a row, the name and the call. The arguments sit inside the
// lambda, so they are evaluated at every spawn: EntityAt builds a fresh entity each time, and a
// texture number is read after the textures are loaded, not when the table is built. `angles` is
// there for spawners that want a vector to write to. The name leaves out the arguments, so rows
// that share a spawner share a trace.
#define EFFECT(spawner, ...) \
#spawner, [](vec3 at) { [[maybe_unused]] vec3 angles; spawner(__VA_ARGS__); }

// Sums keep the parts of an effect apart: R_TarExplosion adds 64 + 256, and it is the 256 that
// turn to bubbles in water. The tests spawn at IN_AIR, where a bubble can't exist, so the bubble
// rows shift the point to IN_WATER. The two red beam rows straddle its length limit: 120 adds one
// particle and 120.01 adds none.
const effect EFFECTS[] = {
    {EFFECT(R_ParticleEffect, at, UP, 40, 20), 20, 5},
    {EFFECT(R_ParticleEffect, at, UP, 73, 128), 128, 5},
    {EFFECT(R_ParticleEffect, at, UP, 73, 10), 10 + 5, 136},
    {EFFECT(R_ParticleEffect, at, UP, 20, 0), 22, 16},
    {EFFECT(R_ParticleEffect, at, UP, 226, 1), 1 + 6, 20},
    {EFFECT(R_ParticleEffect, at, UP, 254, 255), 255 + 22 + 116 + 72, 16},
    {EFFECT(R_TarExplosion, at), 64 + 256, 5},
    {EFFECT(R_SmallTarBurst, at), 64 + 16, 5},
    {EFFECT(R_SparkBlast, at), 232, 3},
    {EFFECT(R_SparkCloud, at), 32, 15},
    {EFFECT(R_ExplosionSmall, at), 64 + 256, 3},
    {EFFECT(R_ExplosionSmall3, at), 8 + 64, 16},
    {EFFECT(R_ExplosionSmoke, at), 14 + 8, 16},
    {EFFECT(R_AlienExplosion, at), 14 + 8, 16},
    {EFFECT(R_PaletteExplosion, at, 230, 8), 384, 5},
    // R_TwoColorBurst deliberately adds visible particles; its old recipe showed nothing.
    {EFFECT(R_TwoColorBurst, at), 384, 1},
    {EFFECT(R_ColorSparkBurst, at), 256, 1},
    {EFFECT(R_LavaSplash, at), 16, 5, 256},
    {EFFECT(R_TeleportSparkle, at), 512, 1},
    {EFFECT(R_SmokeEruption, at), 1024, 45},
    {EFFECT(R_GridBurst, EntityAt(at)), 64, 0.34f},
    {EFFECT(R_HeatRing, at, 2), 6, 20},
    {EFFECT(R_ShockRing, at, 2), 1, 20},
    {EFFECT(R_ParticleBlast, at, UP, 9, ORANGE, 32), 9, 15},
    {EFFECT(R_ParticleBlastTimed, at, UP, 9, ORANGE, 0, 3), 9, 3},
    {EFFECT(R_CustomEffect, at, ORANGE, UP, 7, particle_textures.money, 1, 20, 4, 0), 7, 4},
    {EFFECT(R_SparkSpray, at, UP), 1 + 10, 15},
    {EFFECT(R_SpikeImpact, at, UP), 1 + 123, 15},
    {EFFECT(R_BeamImpactSparks, at, UP), 1 + 46, 15},
    {EFFECT(R_FocusSparkBurst, at), 16, 0.5f},
    {EFFECT(R_ImpactSparks, at), 16, 0.5f},
    {EFFECT(R_FlashSparks, at), 32, 0.005f},
    {EFFECT(R_ImplosionGlows, at), 16, 5},
    {EFFECT(R_ImplosionStreaks, at), 16, 5},
    {EFFECT(R_ConvergingStreaks, at), 32, 5},
    {EFFECT(R_ZingSparks, at), 4, 0.01f},
    {EFFECT(R_SparkleFountain, at), 0, 35, 16},
    {EFFECT(R_TraceHitMarker, at), 3, 0.1f},
    {EFFECT(R_GreenSpark, at), 1, 5},
    {EFFECT(R_GreenSparkTrail, at), 1, 5},
    {EFFECT(R_BlueSpark, at), 1, 5},
    {EFFECT(R_BlueSparkTrail, at), 1, 1},
    {EFFECT(R_CyanSpark, at, 200), 1, 5},
    {EFFECT(R_SparkTrailPuff, at, 200), 1, 5},
    {EFFECT(R_LightningBranch, at, at + ALONG), 3, 0.01f},
    {EFFECT(R_WhiteStreak, at, at + ALONG), 3, 0.1f},
    {EFFECT(R_DebugLine, at, at + ALONG), 1, 0.01f},
    {EFFECT(R_ColoredLine, at, at + ALONG, ORANGE), 1, 0.01f},
    {EFFECT(R_BloodDrops, at, 12), 12, 136},
    {EFFECT(R_BloodDrip, at, UP), 1, 25},
    {EFFECT(R_Bubble, at - IN_AIR + IN_WATER), 1, 5},
    {EFFECT(R_RedBubble, at - IN_AIR + IN_WATER), 1, 5},
    {EFFECT(R_GroundMist, at), 1, 15},
    {EFFECT(R_RisingMist, at), 1, 15},
    {EFFECT(R_ColoredMist, at, 0, 255, 0, 90), 1, 100},
    {EFFECT(R_RedMist, at), 1, 15},
    {EFFECT(R_HangingMist, at), 1, 7},
    {EFFECT(R_MistColumn, at, 15), 1, 7},
    {EFFECT(R_FogPatch, at), 6, 20},
    {EFFECT(R_SmokeCloud, at), 1, 25},
    {EFFECT(R_SmokeDebris, at), 1, 16},
    {EFFECT(R_SmokeWisp, at), 1, 32},
    {EFFECT(R_SmokeSource, at, 1), 1, 20},
    {EFFECT(R_PinkSmoke, at), 1, 8},
    {EFFECT(R_AshFlake, at), 1, 136},
    {EFFECT(R_DustPuff, at), 8, 16},
    {EFFECT(R_SnowFall, at - ALONG, at + ALONG, 30), 30, 10},
    {EFFECT(R_RainFall, at - ALONG, at + ALONG, 30), 30, 10},
    {EFFECT(R_BoxFlurryDark, at - ALONG, at + ALONG, 30), 30, 30},
    {EFFECT(R_BoxFlurryFire, at - ALONG, at + ALONG, 30), 30, 30},
    {EFFECT(R_BoxFlurryWhite, at - ALONG, at + ALONG, 30), 30, 30},
    {EFFECT(R_BoxFlurryBlack, at - ALONG, at + ALONG, 30), 30, 30},
    {EFFECT(R_SkySnowflake, at), 1, 15},
    {EFFECT(R_SkyRainStreak, at), 1, 2},
    {EFFECT(R_SkyMeteor, at), 1, 35},
    {EFFECT(R_SkyMeteorAt, at), 1, 35},
    {EFFECT(R_FlamePuff, at), 1, 5},
    {EFFECT(R_FlameTrail, EntityAt(at)), 4, 5},
    {EFFECT(R_TorchFlames, EntityAt(at), true), 1, 5},
    {EFFECT(R_EntityFlame, EntityAt(at), false), 1, 10},
    {EFFECT(R_BlueFlame, EntityAt(at), false), 1, 5},
    {EFFECT(R_BlueFlames, EntityAt(at)), 1, 5},
    {EFFECT(R_Fireball, EntityAt(at)), 1, 20},
    {EFFECT(R_SmallFireball, EntityAt(at)), 1, 20},
    {EFFECT(R_ColorFireball, EntityAt(at)), 1, 20},
    {EFFECT(R_FallingFlames, EntityAt(at)), 1, 20},
    {EFFECT(R_FallingWhiteFlames, EntityAt(at)), 1, 80},
    {EFFECT(R_FallingWhiteFlamesAt, at), 1, 80},
    {EFFECT(R_FireSource, at, 1), 6, 20},
    {EFFECT(R_LavaFire, at, 1), 1, 20},
    {EFFECT(R_BurningFlames, at, 1), 6, 20},
    {EFFECT(R_FirePuffs, at, 3, 6), 1, 5},
    {EFFECT(R_ExplosionFlames, at), 12, 5},
    {EFFECT(R_RocketPuff, at), 2, 10},
    {EFFECT(R_BlackSmokePuff, at), 1, 10},
    {EFFECT(R_MissileSmokeTrail, EntityAt(at)), 4 * 2, 10},
    {EFFECT(R_GrenadeSmokeTrail, at, at - ALONG, EntityAt(at)), 3, 10},
    {EFFECT(R_EntitySmokeLarge, EntityAt(at)), 1, 10},
    {EFFECT(R_EntitySmokeThin, EntityAt(at)), 1, 10},
    {EFFECT(R_EntitySmokeDense, EntityAt(at)), 1, 10},
    {EFFECT(R_EntityRing, at, EntityAt(at)), 1, 10},
    {EFFECT(R_EntitySmoke, at, EntityAt(at), 1), 1, 10},
    {EFFECT(R_GibBloodTrail, at, EntityAt(at)), 1, 10},
    {EFFECT(R_BoltSparkle, at, EntityAt(at)), 1, 0.6f},
    {EFFECT(R_ColoredTracer, at, at + UP, EntityAt(at), 230), 1, 0.3f},
    {EFFECT(R_SparkTracer, at, at + UP, EntityAt(at), 230), 1, 0.3f},
    {EFFECT(R_RailSpiral, at, at + ALONG, angles), 5, 0.01f, 500},
    {EFFECT(R_SpiralTrail, at, at + ALONG, angles), 41, 55},
    {EFFECT(R_EntityParticleField, EntityAt(at)), 128, 0.01f},
    {EFFECT(R_EntitySmokeField, EntityAt(at)), 128, 0.1f},
    {EFFECT(R_FlySwarmParticles, at, 999), 81, 0.01f},
    {EFFECT(R_GlowExplosion, at), 64 + 32 + 20, 2.96f},
    {EFFECT(R_GlowMegaExplosion, at), 1500 + 35, 10.96f},
    {EFFECT(R_GlowBlueSparks, at), 128, 2.96f},
    {EFFECT(R_GlowBeamSparks, at), 3, 2.96f},
    {EFFECT(R_GlowPaleSparks, at), 12, 2.96f},
    {EFFECT(R_GlowWhiteDebris, at), 8, 2.96f},
    {EFFECT(R_GlowFlash, at), 256, 1.06f},
    {EFFECT(R_GlowSmokePuff, at), 1, 4.96f},
    {EFFECT(R_GlowDrops, at), 16, 1.96f},
    {EFFECT(R_GlowTrailStyle, at, at + ALONG, glow_trail::embers_and_smoke), 11 + 1 + 6, 1.1f},
    {EFFECT(R_GlowTrailStyle, at, at + ALONG, glow_trail::smoke), 1 + 6, 1.1f},
    {EFFECT(R_GlowTrailStyle, at, at + ALONG, glow_trail::blood), 1, 2.1f},
    {EFFECT(R_GlowTrailStyle, at, at + ALONG, glow_trail::green), 1, 2.1f},
    {EFFECT(R_GlowTrailStyle, at, at + ALONG, glow_trail::blood_burst), 20, 2.96f},
    {EFFECT(R_GlowTrailStyle, at, at + ALONG, glow_trail::yellow), 1, 2.1f},
    {EFFECT(R_GlowTrailStyle, at, at + ALONG, glow_trail::magenta), 1, 2.1f},
    {EFFECT(R_GlowTrailStyle, at, at + ALONG, glow_trail::blue_beam), 1, 2.5f},
    {EFFECT(R_GlowTrailStyle, at, at + ALONG, glow_trail::pink_beam), 1, 1},
    {EFFECT(R_GlowTrailStyle, at, at + UP * 120, glow_trail::red_beam), 1, 3},
    {EFFECT(R_GlowTrailStyle, at, at + UP * 120.01f, glow_trail::red_beam), 0, 0},
    {EFFECT(R_GlowTrailStyle, at, at + ALONG, glow_trail::white_beam), 1, 0.5f},
    {EFFECT(R_GlowTrailStyle, at, at + ALONG, glow_trail::sparks), 11, 0.5f},
};

class ParticleEffects : public particle_test {
protected:
    // Both pools are summed, so a row needn't say which system its effect uses.
    static int Count() { return static_cast<int>(Particles().size() + Glows().size()); }

    static double LongestLife()
    {
        // Starting from the clock makes the result 0 for empty pools, which the row that adds
        // nothing relies on.
        double last = cl.time;
        for (const particle_t& particle : Particles())
            last = std::max<double>(last, particle.die);
        for (const glowparticle_t& glow : Glows())
            last = std::max<double>(last, glow.die);
        return last - cl.time;
    }
};

TEST_F(ParticleEffects, EachAddsItsParticlesAndGivesThemAllBack)
{
    EnterHall();
    for (const effect& effect : EFFECTS) {
        SCOPED_TRACE(effect.name);
        // The row before has run the clock on. Starting again at 10 gives every row the same time,
        // and the limit of the loop below counts from it.
        cl.time = 10;
        double longest_life = 0;
        // The longest of many random lives comes close to the upper bound. If a life is spread
        // evenly from 0, the chance that 300 of them all stay under 96% of the bound is about five
        // in a million.
        for (int attempt = 0; attempt < 300; attempt++) {  // some lives are random
            Clear();
            effect.spawn(IN_AIR);
            // ASSERT, as a wrong count would otherwise be reported up to 300 times for one row.
            ASSERT_GE(Count(), effect.fewest);
            ASSERT_LE(Count(), effect.most);
            longest_life = std::max(longest_life, LongestLife());
        }
        // The tolerance is 4%, so 0.2 for a life of 5 seconds. For a life of 0 it is 0 as well,
        // and the pools must have been empty.
        EXPECT_NEAR(longest_life, effect.longest_life, effect.longest_life / 25);

        // What it sheds may outlive it a little.
        while (Count() > 0 && cl.time < 10 + effect.longest_life + 12)
            Advance(0.1);
        // The loop also gives up 12 seconds after the longest life, so a particle that never ends
        // fails here instead of hanging the test.
        EXPECT_EQ(Count(), 0);
    }
}

TEST_F(ParticleEffects, StopQuietlyAtAFullPoolAndWithoutAWorld)
{
    // The option cuts the particle pool to 3, which the first row already fills with its 20.
    // Nothing is cleared between the rows, so those after it meet a full pool.
    EnterHall({"-particles", "3"});
    TakeOutput();
    for (const effect& effect : EFFECTS)
        effect.spawn(IN_AIR);
    // The largest counts there are: a spawner has to stop when the pool is full, and must not
    // overflow when it works with the count.
    R_ParticleEffect(IN_AIR, UP, 0, INT32_MAX);
    R_GlowBurst(IN_AIR, INT32_MAX, 1, 1, glow_class::spark);
    EXPECT_EQ(Particles().size(), 3u);
    // The option leaves the glow pool at its own size.
    EXPECT_EQ(Glows().size(), 8192u);

    // Deliberately, a spawner with no pool or no world does nothing; it used to reach for a world that was not there.
    Run("disconnect");
    Host_ClearMemory();
    // Empties what the first half left, so that the count at the end is what the spawners add
    // without a world.
    Clear();
    // Glow bursts add nothing while the console has the keys. Without this line the count of 0
    // could come from that rule and say nothing about the missing world.
    key_dest = key_destination::game;
    for (const effect& effect : EFFECTS)
        effect.spawn(IN_AIR);
    EXPECT_EQ(Count(), 0);
}

// On purpose, spawners do nothing where there is no pool, as on a dedicated server.
TEST_F(ParticleEffects, DoNothingOnADedicatedServer)
{
    StartDedicated();
    for (const effect& effect : EFFECTS)
        effect.spawn(IN_AIR);
    EXPECT_EQ(Count(), 0);
}

TEST_F(ParticleEffects, DependOnWhatTheyAreIn)
{
    EnterHall();
    // R_SparkSpray needs a direction too. The lambda captures nothing, so it converts to the plain
    // function pointer that the table holds.
    const auto spray = [](const vec3& at) { R_SparkSpray(at, UP); };
    // Then how many particles it adds, and how many of those are bubbles.
    const std::tuple<void (*)(const vec3&), vec3, int, int> cases[] = {
        {R_TarExplosion, IN_WATER, 320, 256},
        {spray, IN_LAVA, 10, 10},
        {R_RocketPuff, IN_WATER, 1, 1},
        {R_RocketPuff, IN_LAVA, 0, 0},
        {R_RocketPuff, IN_SKY, 0, 0},
        {R_RocketPuff, {0, 0, -9}, 2, 0},
        {R_Bubble, IN_LAVA, 0, 0},
        {R_Bubble, IN_AIR, 0, 0},
        {R_AshFlake, IN_WATER, 0, 0},
    };
    for (const auto& [spawn, at, count, bubbles] : cases) {
        Clear();
        spawn(at);
        EXPECT_EQ(Count(), count);
        EXPECT_EQ(std::ranges::count(Particles(), ACT_BUBBLE, &particle_t::behaviour), bubbles);
    }
}

// Deliberately, palette indexes wrap, a colour count of 0 counts as 1, a texture number from the network is
// checked and particles that are not finite are not added: a server's bytes could otherwise read out of bounds.
TEST_F(ParticleEffects, ValuesFromMessagesAreMadeSafe)
{
    EnterHall();
    R_PaletteExplosion(IN_AIR, 255, 3);
    // The third particle has the third colour of the range: 255 + 2 = 257, which wraps to 1.
    EXPECT_EQ(Particles()[2].color, palette_rgba[1]);
    R_PaletteExplosion(IN_AIR, 7, 0);
    EXPECT_EQ(Particles().back().color, palette_rgba[7]);
    // The nearest numbers on either side of the valid ones, which run from 0 to
    // next_texture_number - 1. Both fall back to the plain particle.
    for (const int texture : {-1, next_texture_number}) {
        R_CustomEffect(IN_AIR, ORANGE, UP, 1, texture, 0, 1, 1, -1);
        EXPECT_EQ(Particles().back().texture, particle_textures.particle);
    }
    Clear();
    // One spawner for each pool, since each has to turn such points away itself.
    R_TarExplosion({NAN, 0, 0});
    R_GlowExplosion({0, INFINITY, 0});
    EXPECT_EQ(Count(), 0);
}

TEST_F(ParticleEffects, TrailsArePacedByTheirEntityAndFadeOut)
{
    EnterHall();
    EntityAt(IN_AIR);
    // The clock is moved by hand, without Advance, so nothing ages or ends: the count is all that
    // was ever added, and the alphas are those given at the start. 600 calls cover 3.6 seconds,
    // and 180 particles make one every 0.02 seconds.
    for (int call = 0; call < 600; call++, cl.time += 0.006)
        R_EntityRing(IN_AIR, entity);
    EXPECT_NEAR(Count(), 180, 1);
    // The 9 is the full countdown that EntityAt sets. It runs down as the calls go on, which takes
    // the last particles to almost nothing.
    EXPECT_EQ(Particles()[0].alpha, 9 * 28);
    EXPECT_LT(Particles().back().alpha, 2);

    Clear();
    entity.effect_timer = static_cast<float>(cl.time + 50);
    // Four calls span 0.018 seconds. A timer left 50 seconds ahead would let none of them add a
    // particle, and no pacing at all would give four.
    for (int call = 0; call < 4; call++, cl.time += 0.006)
        R_Fireball(entity);
    EXPECT_EQ(Count(), 1) << "a timer far ahead is pulled back to the next turn";

    Clear();
    // About 6.9 away, where EntityAt's 4.2 gives the four flames of the table.
    entity.trail_point = IN_AIR + vec3{4, 4, 4};
    R_FlameTrail(entity);
    EXPECT_EQ(Count(), 1) << "a jump is not filled in";
}

TEST_F(ParticleEffects, FliesGatherDoubleAndThinOut)
{
    EnterHall();
    EntityAt(IN_AIR);
    // The entity is set up once, so the seconds rise as they would in a game. Clearing for each
    // keeps the counts from adding up.
    for (const auto& [second, flies] : {std::pair{100, 0}, {110, 4}, {119, 8}, {120, 16}, {150, 4}, {161, 0}}) {
        Clear();
        cl.time = second;
        R_EntityFlies(entity);
        EXPECT_EQ(Count(), flies) << second;
    }
}

// On purpose, a point file inside a pack is read only to its own end, not on into the next file.
TEST_F(ParticleEffects, APointFileInAPackEndsWhereItEnds)
{
    // Written before EnterHall, which starts the client. The last point lacks its third number,
    // and the next file begins with one: reading on would make a third point, 7 8 9.
    folder.Write("points.pak",
                 WritePack({{"maps/hall.pts", TextBytes("1 2 3\r\n4 5 6e1\n7 8")}, {"b", TextBytes(" 9\n")}}));
    EnterHall();
    EXPECT_EQ(Run("pointfile"), "Reading maps/hall.pts...\n2 points read\n");
    // `6e1` is read as 60, so exponents count.
    EXPECT_EQ(Particles()[1].origin, (vec3{4, 5, 60}));
    EXPECT_EQ(Particles()[1].color, palette_rgba[14]);
}

}  // namespace
