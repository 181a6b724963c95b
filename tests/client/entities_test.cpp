// Interpolation, entity effects, dynamic lights and the client's traces.
#include <algorithm>
#include <utility>

#include "client/entity_effects.h"
#include "client/lights.h"
#include "client/trace.h"
#include "core/keys.h"
#include "render/particles/glow_particle.h"
#include "render/particles/particle.h"
#include "tests/client/client_test.h"

namespace {

// The visible list holds pointers into cl_entities, so membership is a comparison of addresses.
// The answer is as old as the last frame that filled the list: deliver or tick first, then ask.
bool IsListed(int number)
{
    return std::ranges::count(CL_VisibleEntities(), &cl_entities[number]) != 0;
}

// A light that has burnt out can still carry its key in its slot, so the key alone proves nothing;
// the time of death is compared with cl.time as well. Only the first slot with the key is looked
// at. Null means no living light there.
const dlight_t* LightOf(int key)
{
    const auto light = std::ranges::find(cl_dlights, key, &dlight_t::key);
    return light != cl_dlights.end() && light->die >= cl.time ? &*light : nullptr;
}

}  // namespace

using Entities = client_test;

// CL_LerpFraction returns the fraction and also corrects cl.time, so each row checks both. In the
// first row (1.025 - 1) / 0.1 is 0.25. A gap above a tenth of a second is cut to its last tenth:
// between 1 and 1.3 the start counts as 1.2, so 1.25 gives 0.5 and 1.1 is pulled up to 1.2. Time
// past the newest message is pulled back to it, unless it is ahead by as little as 0.0005. Two
// equal times give 1 and no division by zero.
TEST(Clock, StaysBetweenTheLastTwoMessages)
{
    struct clock_case {
        double previous, newest, time, fraction, corrected_time;
    };
    for (const clock_case& row : {clock_case{1, 1.1, 1.025, 0.25, 1.025},
                                  {1, 1.3, 1.25, 0.5, 1.25},
                                  {1, 1.3, 1.1, 0, 1.2},
                                  {1, 1.1, 1.5, 1, 1.1},
                                  {1, 1.1, 1.1005, 1, 1.1005},
                                  {2, 2, 7, 1, 2}}) {
        // The newest time comes first here, while the rows name the previous one first.
        cl.message_times = {row.newest, row.previous};
        cl.time = row.time;
        EXPECT_NEAR(CL_LerpFraction(), row.fraction, 1e-5) << row.time;
        EXPECT_NEAR(cl.time, row.corrected_time, 1e-9) << row.time;
    }
}

// Yaw is sent in 256ths of a turn: 120 and -120 are 168.75 and -168.75 degrees. The short way
// between them is 22.5 degrees through 180, where the long way would pass 0. Entity 2 moves 50
// units and is met half way, at 25; entity 3 moves 150, which counts as a jump, so it stands at
// its new place at once.
TEST_F(Entities, GlideJumpAndVanish)
{
    Join();
    Deliver(Packet().Time(1.1f).Entity(2, PLAYER_MODEL, {0, 0, 50}, 120).Entity(3, PLAYER_MODEL, {0, 0, 50}));
    cl.time = 1.1;
    Deliver(Packet().Time(1.2f).Entity(2, PLAYER_MODEL, {50, 0, 50}, -120).Entity(3, PLAYER_MODEL, {150, 0, 50}));
    EXPECT_TRUE(Near(cl_entities[2].origin, {25, 0, 50}));
    EXPECT_NEAR(cl_entities[2].angles[YAW], 180, 0.01) << "the short way round";
    EXPECT_TRUE(Near(cl_entities[3].origin, {150, 0, 50}));

    // Entity 2 is left out of this message, which alone takes it off the list.
    Deliver(Packet().Time(1.3f).Entity(3, PLAYER_MODEL, {150, 0, 50}));
    EXPECT_FALSE(IsListed(2));
    EXPECT_TRUE(IsListed(3));
    cl.time = 1.3;
    // From 50 to 90 is a shorter step than the one that glided above, so distance cannot explain
    // the missing glide; the message it was absent from does.
    Deliver(Packet().Time(1.4f).Entity(2, PLAYER_MODEL, {90, 0, 50}));
    EXPECT_TRUE(Near(cl_entities[2].origin, {90, 0, 50})) << "it comes back without a glide";
}

TEST_F(Entities, ThePlayerIsListedOnlyForTheChaseCamera)
{
    Join();
    EXPECT_FALSE(IsListed(1));
    Run("chase_active 1");
    Tick();
    EXPECT_TRUE(IsListed(1));
    // The code is put on the entity directly, with the chase camera still on, so it has to win
    // over chase_active.
    cl_entities[1].effect_code = EFFECT_NOT_LISTED;
    Tick();
    EXPECT_FALSE(IsListed(1));
}

TEST_F(Entities, EffectsMakeLightsOnlyWhileTheGameHasTheKeys)
{
    Join();
    // Without interpolation the entities stand where the packet puts them, so the light's place
    // can be given exactly. Yaw 64 is a quarter turn: the light lies 18 units ahead, along y, and
    // 16 up from {100, 0, 50}.
    Run("cl_nolerp 1");
    const packet lit = Packet().Entity(2, PLAYER_MODEL, {100, 0, 50}, 64, 2).Entity(3, ROCKET_MODEL, {0, 100, 50});
    Tick(lit);
    ASSERT_TRUE(LightOf(2) && LightOf(3));
    EXPECT_TRUE(Near(LightOf(2)->origin, {100, 18, 66}));
    EXPECT_EQ(LightOf(2)->radius, 130);
    EXPECT_EQ(LightOf(3)->radius, 250);

    // The same packet is sent again. For both lookups to fail, no new light may be made and those
    // of the first tick must be over by now.
    key_dest = key_destination::console;
    Tick(lit);
    EXPECT_FALSE(LightOf(2) || LightOf(3));
}

TEST_F(Entities, EffectCodesSpinAndBob)
{
    Join();
    cl.time = 0.45;  // 45 degrees into the spin, where a bob is at its top
    struct code_case {
        int code;
        vec3 angles;
        float lift;
    };
    for (const code_case& row : {code_case{1, {0, 45, 0}, 0},
                                 {2, {0, 0, 45}, 0},
                                 {3, {45, 0, 0}, 0},
                                 {4, {45, 45, 45}, 0},
                                 {5, {}, 10},
                                 {12, {}, 0},
                                 {13, {}, -5},
                                 {200, {}, 0}}) {
        // A fresh entity for each row keeps one code's turn out of the next. Its origin is zero,
        // so origin.z is the lift itself.
        clentity_t entity{.model = cl.model_precache[PLAYER_MODEL]};
        CL_EntityEffects(0, 0, row.code, 0, entity, 9);
        EXPECT_TRUE(Near(entity.angles, row.angles, 0.02f)) << row.code;
        EXPECT_NEAR(entity.origin.z, row.lift, 0.01) << row.code;
    }
}

TEST_F(Entities, EveryEffectThatIsMadeOfParticlesSpawnsSome)
{
    Join();
    // Both pools are emptied first, so whatever is found at the end came from this one
    // combination. The trail points lie away from the origin, because a trail needs some length to
    // leave particles along.
    const auto spawns = [](int effects, int effects2, int code, int flags) {
        particle_pool.Clear();
        glow_pool.Clear();
        clentity_t entity{.origin = {20, 20, 100}, .model = cl.model_precache[PLAYER_MODEL], .effects = effects};
        entity.effect_countdown = 9;
        entity.trail_point = entity.previous_trail_point = entity.third_trail_point = {10, 10, 90};
        entity.smoothed_origin = {.previous = entity.trail_point, .current = entity.origin};
        for (int frame = 0; frame < 40; frame++) {
            // The exchange moves both clocks on together, keeping the frame's length at
            // FRAME_SECONDS. Time is not reset between calls.
            cl.oldtime = std::exchange(cl.time, cl.time + FRAME_SECONDS);
            CL_EntityEffects(effects, effects2, code, flags, entity, 9);
        }
        return !particle_pool.Live().empty() || !glow_pool.Live().empty();
    };

    // One bit at a time goes through each of the three sets, and the mask lists those that must
    // spawn. With 0xf7, for example, model flag 8 and those from 0x100 up must leave both pools
    // empty.
    for (int bit = 1; bit <= 0x800; bit <<= 1) {
        EXPECT_EQ(spawns(bit, 0, 0, 0), (bit & 0xce1) != 0) << "effect bit " << bit;
        EXPECT_EQ(spawns(0, bit, 0, 0), (bit & 0x7f) != 0) << "second effect bit " << bit;
        EXPECT_EQ(spawns(0, 0, 0, bit), (bit & 0xf7) != 0) << "model flag " << bit;
    }
    std::vector<int> codes;
    for (int code = 0; code < 60; code++) {
        if (spawns(0, 0, code, 0))
            codes.push_back(code);
    }
    EXPECT_EQ(codes, (std::vector{6, 7, 8, 9, 10, 11, 14, 15, 16, 17, 18, 19, 21, 28, 33, 34, 36, 37, 53}));
}

// A slot is chosen by matching key, then by being dead, and failing both the first slot is given
// up. At 5.1 the brief light, due to end at 5.05, is dead and reused, while the keyed one has
// faded by 100 * 0.1 to 240.
TEST(Lights, AreReusedByKeyThenWhenDeadAndFade)
{
    cl.time = 5;
    dlight_t& keyed = CL_AddLight(7, {}, {.radius = 250, .seconds = 1, .decay = 100});
    dlight_t& brief = CL_AddLight(0, {}, {.radius = 10, .seconds = 0.05f});
    EXPECT_NE(&keyed, &brief);

    cl.oldtime = 5;
    cl.time = 5.1;
    CL_FadeDlights();
    EXPECT_NEAR(keyed.radius, 240, 0.001);
    EXPECT_EQ(&CL_AllocDlight(0), &brief);

    // With slot 0 still alive, keys 101 and up fill the slots from 1 on, so key 150 sits in slot
    // 50.
    for (int light = 1; light < MAX_DLIGHTS; light++)
        CL_AddLight(100 + light, {}, {.radius = 10});
    EXPECT_EQ(&CL_AllocDlight(150), &cl_dlights[50]);
    // Asking for slot 50 readied it for a new light; copying its living neighbour over it leaves
    // no dead slot to choose.
    cl_dlights[50] = cl_dlights[51];
    EXPECT_EQ(&CL_AllocDlight(0), &cl_dlights[0]) << "all are alive";
}

TEST_F(Entities, TracesMeetWallsAndTurnedBrushEntities)
{
    // A trace stops this far short of the surface it meets.
    constexpr float GAP = 1 / 32.0f;
    EXPECT_EQ(TraceLineEntities({}, {900, 0, 0}).fraction, 1) << "there is no world yet";
    Join();
    line_impact hit = TraceLineEntities({0, 0, 50}, {1024, 0, 50});
    EXPECT_TRUE(Near(hit.point, {512 - GAP, 0, 50}, 0.001f));
    EXPECT_TRUE(Near(hit.normal, {-1, 0, 0}));

    // Turned by a quarter, the slab shows the line its broad side.
    Tick(Packet().Entity(2, SLAB_MODEL, {200, 40, 0}, 64));
    // The slab's near face is at 192, in front of the wall at 512. The line at y -30 passes beside
    // it and reaches the wall.
    hit = TraceLineEntities({0, 0, 50}, {1024, 0, 50});
    EXPECT_TRUE(Near(hit.point, {192 - GAP, 0, 50}, 0.001f));
    EXPECT_TRUE(Near(hit.normal, {-1, 0, 0}));
    EXPECT_TRUE(Near(TraceLineEntities({0, -30, 50}, {1024, -30, 50}).point, {512 - GAP, -30, 50}));
    EXPECT_EQ(TraceLineEntities({200, 0, 50}, {1024, 0, 50}).fraction, 1) << "starting inside it wins over the wall";

    const vec3 mins{-16, -16, -24}, maxs{16, 16, 32};
    // The box reaches 16 units ahead of its origin, so it stops at 192 - 16 = 176, less the gap.
    EXPECT_NEAR(CL_TraceModel(cl_entities[2], {0, 0, 50}, mins, maxs, {400, 0, 50}).endpos.x, 176 - GAP, 0.001);

    CL_InitBoxHull();
    // The crate has no model, so its absolute bounds are what the box meets: 90 - 16 = 74.
    const clentity_t crate{.origin = {100, 0, 0}, .absolute_mins = {90, -10, 0}, .absolute_maxs = {110, 10, 20}};
    EXPECT_NEAR(CL_TraceModel(crate, {0, 0, 10}, mins, maxs, {400, 0, 10}).endpos.x, 74 - GAP, 0.001);
}
