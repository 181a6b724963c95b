// How the particles of both systems move, end and are drawn.
#include "core/keys.h"
#include "core/resources/texture.h"
#include "render/gl_state.h"
#include "render/particles/effects.h"
#include "render/particles/shapes.h"
#include "render/scene.h"
#include "tests/render/particles/particle_test.h"

namespace {

// Places one particle or glow in the hall, gives it a known start, advances the clock by a chosen
// step and compares the result with rates worked out by hand. Place and PlaceGlow empty both pools
// first, so index 0 is the one under test and whatever else turns up was shed by it. Drawing is
// checked by Middle, which reads the pixel in the centre of the view, where IN_AIR lies. The shape
// test at the end needs no client and looks at the generated images directly.
class ParticleMotion : public particle_test {
protected:
    ParticleMotion() { EnterHall(); }

    // The only particle; it lasts long unless its own rules end it.
    static particle_t& Place(particle_behaviour behaviour, const vec3& origin, const vec3& velocity = {})
    {
        // A reference returned earlier must not be used after this, as its particle is gone. The
        // end at 1000 is far beyond the clock of these tests, so a particle that disappears does
        // so by a rule of its behaviour.
        Clear();
        R_AddParticle({.texture = particle_textures.bparticle,
                       .alpha = 200,
                       .size = 20,
                       .die = 1000,
                       .behaviour = behaviour,
                       .origin = origin,
                       .velocity = velocity});
        return Particles()[0];
    }

    static glowparticle_t& PlaceGlow(glow_class kind, const vec3& origin, const vec3& velocity)
    {
        Clear();
        R_GlowBurst(origin, 1, 4, 10, kind);
        // Set after the burst, so that they are exact whatever start and speed the burst gave.
        Glows()[0].origin = origin;
        Glows()[0].velocity = velocity;
        return Glows()[0];
    }

    rgba_color Middle()
    {
        Look();
        // The view is 320 by 240, so this is its centre.
        return Pixel(160, 120);
    }
};

TEST_F(ParticleMotion, BehavioursChangeAlphaSizeAndSpeedAtTheirRates)
{
    // A second's change in alpha, size and upward speed, under a gravity of 800.
    const std::pair<particle_behaviour, vec3> cases[] = {
        {ACT_STEADY, {0, 0, 0}},
        {ACT_PUFF, {-256, 16, 0}},
        {ACT_SPARK, {-128, -2, -400}},
        {ACT_SINK, {-128, 0, -40}},
        {ACT_FALL, {-128, 0, -400}},
        {ACT_SPARKLE, {-384, 0, -40}},
        {ACT_QUICK_FADE, {-256, 0, 0}},
        {ACT_FLAME, {-64, -2, 16}},
        {ACT_FAST_FLAME, {-64, -4, 40}},
        {ACT_FADE_OUT, {-128, 4, 0}},
        {ACT_EXPAND, {-64, 128, 0}},
        {ACT_BILLOW, {-128, 128, 4}},
        {ACT_DRIFTING_SMOKE, {-256, 0, 40}},
        {ACT_CHIMNEY_SMOKE, {-32, 16, 0}},
        {ACT_MIST, {2, 4, 0}},
        {ACT_LASTING_MIST, {2, 2, 0}},
        {ACT_CONVERGE, {-16, 0, 0}},
    };
    for (const auto& [behaviour, rates] : cases) {
        const particle_t& particle = Place(behaviour, IN_AIR);
        // An eighth of a second is exact in binary, and the change times 8 is the rate per second.
        // ACT_PUFF goes from alpha 200 to 168 and from size 20 to 22, which gives -256 and 16. The
        // upward speed starts at 0, so its value is already the change.
        Advance(0.125);
        const vec3 change{particle.alpha - 200, particle.size - 20, particle.velocity.z};
        EXPECT_LT(VectorLength(change * 8 - rates), 0.01) << behaviour;
    }
}

TEST_F(ParticleMotion, StepsChangeAParticleAndShedOthers)
{
    // A second's change in alpha and size, one update's change in red, and the particles that an update sheds.
    const std::tuple<particle_step, float, float, int, std::size_t> cases[] = {
        {STEP_DARKEN, 0, 0, -1, 0},    {STEP_DIM, 0, 0, -1, 0},
        {STEP_PALE, -128, 2, 1, 0},    {STEP_PALE_AND_SWELL, -160, 10, 2, 0},
        {STEP_JITTER, -256, 0, 0, 0},  {STEP_SHED_FIRE, -128, 2, 0, 1},
        {STEP_SHED_BLOOD, 0, 0, 0, 1}, {STEP_SHED_GREEN, 0, 0, 0, 1},
        {STEP_SHED_BLUE, 0, 0, 0, 1},  {STEP_SHED_CYAN, -8, 8, 0, 1},
        {STEP_BURN, -32, 2, 0, 1},     {STEP_SHED_SMOKE, 0, 0, 0, 3 * 2 + 1},
    };
    for (const auto& [step, alpha_rate, size_rate, red_change, shed] : cases) {
        SCOPED_TRACE(int{step});
        // ACT_COAST leaves alpha and size alone, so the changes measured are those of the step.
        particle_t& particle = Place(ACT_COAST, IN_AIR);
        particle.type = step;
        // Well inside a byte, so that red can move either way without wrapping.
        particle.color.red = 100;
        Advance(0.125);
        EXPECT_NEAR((particle.alpha - 200) * 8, alpha_rate, 0.01);
        EXPECT_NEAR((particle.size - 20) * 8, size_rate, 0.01);
        // Not multiplied by 8: red changes by a fixed amount an update, however long that update
        // is.
        EXPECT_EQ(particle.color.red - 100, red_change);
        EXPECT_EQ(Particles().size() - 1, shed);
    }
}

TEST_F(ParticleMotion, WindActsOnceAnUpdateAndAPauseStopsEverything)
{
    Run("r_autowindz 1");
    const particle_t& particle = Place(ACT_STEADY, IN_AIR, {8, 0, 0});
    Advance(0.5);
    Advance(0.125);
    // An update that takes no time must not count as one for the wind.
    Advance(0);
    // Advance still moves the clock, so it is the pause that holds the particle.
    cl.paused = 1;
    Advance(1);
    // Speed goes by time: 8 * (0.5 + 0.125) = 5. Wind goes by updates: two of them, of different
    // lengths, lift it by 1 each.
    EXPECT_EQ(particle.origin, (IN_AIR + vec3{5, 0, 2}));
}

TEST_F(ParticleMotion, BouncesOffTheFloorOrComesToRestOnIt)
{
    particle_t& lively = Place(ACT_STEADY, {100, 100, 4}, {8, 0, -80});
    // It would reach z = -4, so it strikes the floor and is left 1/32 above it. The bounce takes
    // 1.5 times the speed into the floor away from it: -80 + 1.5 * 80 = 40. The speed along the
    // floor stays at 8.
    lively.bounce = 1.5f;
    Advance(0.1);
    EXPECT_NEAR(lively.origin.z, 1.0 / 32, 0.001);
    EXPECT_EQ(lively.velocity, (vec3{8, 0, 40}));

    particle_t& dull = Place(ACT_STEADY, {100, 100, 4}, {0.1f, 0, -80});
    // A bounce of 1 cancels the fall and leaves 0.1 along the floor. That is slow enough to count
    // as rest, so both speed and bounce become 0.
    dull.bounce = 1;
    Advance(0.1);
    EXPECT_EQ(dull.velocity, vec3{});
    EXPECT_EQ(dull.bounce, 0);
}

TEST_F(ParticleMotion, EndsWhereItCannotBe)
{
    // Below the floor at z = 0.
    constexpr vec3 IN_ROCK{0, 0, -50};
    const std::tuple<particle_behaviour, vec3, std::size_t> cases[] = {
        {ACT_FALL, IN_SKY, 0},   {ACT_FALL, IN_ROCK, 0},   {ACT_FALL, IN_WATER, 1}, {ACT_SPARK, IN_WATER, 0},
        {ACT_BUBBLE, IN_AIR, 0}, {ACT_STEADY, IN_ROCK, 1}, {ACT_RAIN, IN_ROCK, 8},  // the dust that it throws up
    };
    for (const auto& [behaviour, origin, left] : cases) {
        Place(behaviour, origin);
        Advance(0.01);
        EXPECT_EQ(Particles().size(), left) << behaviour;
    }
    Place(ACT_CHIMNEY_SMOKE, IN_ROCK);
    Advance(0.01);
    // Smoke in rock isn't removed at once but changes to a behaviour that fades it.
    EXPECT_EQ(Particles()[0].behaviour, ACT_FADE_OUT);
}

TEST_F(ParticleMotion, ALineLingersForAThirdOfASecond)
{
    R_DebugLine(IN_AIR, IN_AIR + vec3{0, 9, 0});
    int updates = 0;
    for (; !Particles().empty() && updates < 99; updates++)
        Advance(0.021);
    // 15 updates reach 0.315 seconds and 16 reach 0.336, the first time past a third. The bound of
    // 99 ends the loop if the line never goes.
    EXPECT_EQ(updates, 16);
}

TEST_F(ParticleMotion, IsDrawnWithItsBlendingItsCappedAlphaAndWithinTheLimiter)
{
    // Taken before the particle is placed, as the background that the additive colour is measured
    // against.
    const rgba_color wall = Middle();
    particle_t& particle = Place(ACT_STEADY, IN_AIR);
    // A single opaque white pixel, so colour and alpha at the centre come from the particle alone.
    particle.texture = GL_LoadTexture("white", {1, 1, {{255, 255, 255, 255}}}, false, false);
    particle.color = {0, 255, 0};
    particle.additive = true;
    const auto added = [&] { return Middle().green - wall.green; };
    EXPECT_NEAR(added(), 200, 3);
    // Without a lower cap the alpha wraps as a byte: 300 - 256 = 44.
    particle.alpha = 300;
    EXPECT_NEAR(added(), 44, 3);
    particle.alphamax = 20;
    EXPECT_NEAR(added(), 20, 3);
    // At this distance a size of 20 was drawn and 31 is too large for the limiter. Switching the
    // limiter off brings the particle back.
    particle.size = 31;  // it is 150 away
    EXPECT_EQ(added(), 0);
    Run("gl_particle_limiter 0");
    EXPECT_NEAR(added(), 20, 3);

    // Far enough to the side to miss the centre pixel, so any change there comes from state that
    // the line left behind.
    R_DebugLine(IN_AIR + vec3{0, 60, 0}, IN_AIR + vec3{0, 69, 0});
    Particles().back().contents = particle.contents;
    EXPECT_NEAR(added(), 20, 3) << "a line that is drawn first leaves the blending and the tint as they were";
    Particles().back().ended = true;
    particle_pool.Sweep();

    R_AddParticle({.texture = particle.texture, .alpha = 255, .size = 20, .die = 1000, .origin = IN_AIR});
    // The pool is drawn from back to front, and a new particle joins at the back. The swap puts
    // the opaque black one at the front, so `particle` now refers to that one.
    std::swap(Particles().front(), Particles().back());
    EXPECT_LT(Middle().green, 4) << "the older black one is drawn last and covers it";
}

TEST_F(ParticleMotion, AHeapLooksAsIfItsParticlesWereDrawnOneByOne)
{
    const int textures[] = {particle_textures.snow[0], particle_textures.smoke[0], particle_textures.particle};
    std::vector<particle_t> heap;
    // Texture changes with every particle and blending after every ten, and all overlap at one
    // depth. Drawing them in groups by texture or blending out of turn would change the picture.
    for (int i = 0; i < 60; i++) {
        heap.push_back({.texture = textures[i % 3],
                        .color = {static_cast<byte>(i * 37), static_cast<byte>(i * 91), static_cast<byte>(i * 53)},
                        .alpha = 90,
                        .size = 20,
                        .additive = i / 10 % 2 == 0,
                        .origin = IN_AIR + vec3{0, static_cast<float>(i % 7 * 4), static_cast<float>(i % 5 * 4)},
                        .contents = CONTENTS_EMPTY});
    }
    const auto picture_in_groups_of = [&](std::size_t count) {
        R_SetupGLView();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Takes groups from the end, to match the order within a pool. The count must divide the
        // heap's size, or `end` would wrap below 0; 1 and 60 do.
        for (std::size_t end = heap.size(); end > 0; end -= count) {
            Clear();
            std::ranges::for_each(std::span(heap).subspan(end - count, count), R_AddParticle);
            R_DrawParticleList(particle_medium::air);
        }
        // A row is 960 bytes, a multiple of 4, so OpenGL's default alignment adds no padding.
        std::vector<byte> pixels(320 * 240 * 3);
        glReadPixels(0, 0, 320, 240, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    const std::vector<byte> one_by_one = picture_in_groups_of(1);
    // Two empty pictures would be equal as well, so something must have been drawn.
    EXPECT_GT(std::ranges::max(one_by_one), 100);
    EXPECT_TRUE(picture_in_groups_of(heap.size()) == one_by_one);
}

TEST_F(ParticleMotion, StreaksAndGlowsFaceTheEye)
{
    const int wall = Middle().blue;
    // The first two are the same streak with its ends swapped, which must not turn it away from
    // the eye. The third stands almost upright and leans in depth.
    for (const vec3& reach : {vec3{0, 40, 0}, vec3{0, -40, 0}, vec3{9, 0, 40}}) {
        particle_t& streak = Place(ACT_STEADY, IN_AIR + reach);
        streak.color = {0, 0, 255};
        streak.origin2 = IN_AIR - reach;
        streak.style = particle_style::streak;
        EXPECT_GT(Middle().blue, wall + 100);
    }
    glowparticle_t& glow = PlaceGlow(glow_class::ember, IN_AIR, {});
    // A glow's colours run from 0 to 1, where a particle's are bytes.
    glow.color = {0, 0, 1};
    glow.size = 30;
    EXPECT_GT(Middle().blue, wall + 100);
}

TEST_F(ParticleMotion, GlowsMeetTheWorldOnlyWhenAskedTo)
{
    constexpr vec3 LOW{100, 100, 3};
    const glowparticle_t& spark = PlaceGlow(glow_class::spark, LOW, {0, 0, -40});
    Advance(0.1);
    // Glows run at 1.5 times the clock, so 0.1 seconds count as 0.15. The spark ends at z = -3,
    // through the floor, having moved at its old speed before gravity was added.
    EXPECT_NEAR(spark.origin.z, 3 - 40 * 0.15, 0.001);
    EXPECT_NEAR(spark.velocity.z, -40 - 8 * 9.8 * 0.15, 0.001);

    Run("gl_particledumb 0");
    const glowparticle_t& ember = PlaceGlow(glow_class::ember, LOW, {0, 0, -40});
    Advance(0.1);
    // With collisions on, an ember keeps its whole speed and turns around.
    EXPECT_EQ(ember.velocity.z, 40);
    // Deliberately, a puff that strikes the world ends; it used to go on swelling.
    PlaceGlow(glow_class::puff, LOW, {0, 0, -40});
    Advance(0.1);
    EXPECT_TRUE(Glows().empty());
}

// On purpose, an expired ember leaves its puff.
TEST_F(ParticleMotion, AnEmberLeavesOnePuff)
{
    PlaceGlow(glow_class::ember, IN_AIR, {});
    // Past the life of 10 that PlaceGlow gives.
    Advance(11);
    ASSERT_EQ(Glows().size(), 1u);
    EXPECT_EQ(Glows()[0].list, glow_list::puffs);
    EXPECT_LT(R_ManhattanDistance(Glows()[0].origin, IN_AIR), 9.1);
}

// Deliberately, glows move once a frame, also with a mirror in view, which used to move them once for each scene.
TEST_F(ParticleMotion, GlowsMoveOnceAFrameHoweverOftenTheyAreDrawn)
{
    const glowparticle_t& ember = PlaceGlow(glow_class::ember, IN_AIR, {0, 100, 0});
    R_RenderGlowParticles();
    R_RenderGlowParticles();
    // Advance isn't called here: the one frame of movement comes from the drawing, and the second
    // drawing at the same time adds none.
    EXPECT_NEAR(ember.origin.y, IN_AIR.y + 100 * 1.5 * FRAME_SECONDS, 0.01);

    key_dest = key_destination::console;
    R_GlowExplosion(IN_AIR);
    EXPECT_EQ(Glows().size(), 1u) << "bursts wait for the game to have the keys";
}

TEST(ParticleShapes, TheDotAndTheRingHaveTheirProfiles)
{
    // Images are 32 pixels wide, so `16 * 32` is where row 16 starts, and `first` is a column in
    // it.
    const auto middle_row = [](particle_shape shape, int first, int count) {
        const image_t image = R_MakeParticleShape(shape);
        std::vector<int> alphas;
        for (const rgba pixel : std::span(image.pixels).subspan(16 * 32 + first, count))
            alphas.push_back(pixel.alpha);
        return alphas;
    };
    EXPECT_EQ(middle_row(particle_shape::dot, 10, 10), (std::vector{163, 218, 250, 255, 255, 255, 255, 245, 205, 151}));
    EXPECT_EQ(middle_row(particle_shape::ring, 0, 6), (std::vector{0, 128, 255, 128, 0, 0}));
}

}  // namespace
