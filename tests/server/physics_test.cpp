// The movement types of entities that no player controls. A frame is 0.05 s, in which gravity adds 40 to a fall.

#include "server/physics.h"

#include "server/slide_move.h"
#include "tests/support/level_test.h"

namespace {

using Physics = level_test;

TEST_F(Physics, OneFrameOfEachFreeMovementType)
{
    StartLevel();
    edict_t* anchor = AddBox({100, 0, 300}, MOVETYPE_NONE, SOLID_NOT);
    // Each row is the distance covered in one frame at a speed of 100, which is 5 units. Gravity
    // is added before the move, so a falling type already drops 40 x 0.05 = 2 units in its first
    // frame. The two types that hang on the anchor ignore velocity and take its origin plus the
    // view offset.
    const struct {
        int move_type;
        vec3 moved;
    } CASES[] = {
        {MOVETYPE_NONE, {}},
        {MOVETYPE_WALK, {5, 0, -2}},
        {MOVETYPE_STEP, {5, 0, -2}},
        {MOVETYPE_TOSS, {5, 0, -2}},
        {MOVETYPE_BOUNCE, {5, 0, -2}},
        {MOVETYPE_FLY, {5, 0, 0}},
        {MOVETYPE_NOCLIP, {5, 0, 0}},
        {MOVETYPE_FLYMISSILE, {5, 0, 0}},
        {MOVETYPE_BOUNCEMISSILE, {5, 0, 0}},
        {MOVETYPE_PITCHFLY, {5, 0, 0}},
        {MOVETYPE_PULLPOINT, {5, 1, -2}},      // 200 units x 0.05 s x 2 is a speed of 20
        {MOVETYPE_PULLENTITY, {5.5f, 0, -2}},  // and 100 units give 10
        {MOVETYPE_ATTACHED, {100, 0, 8}},
        {MOVETYPE_FOLLOW, {100, 0, 8}},
    };
    for (const auto& [move_type, moved] : CASES) {
        edict_t* entity = AddBox({0, 0, 300}, move_type);
        entity->fields.velocity = {100, 0, 0};
        entity->fields.move_dir = {0, 200, 300};
        entity->fields.follow_entity = anchor->reference;
        entity->fields.pull_factor = 2;
        entity->fields.view_offset = {0, 0, 8};
        Play(1);
        EXPECT_TRUE(Near(entity->fields.origin, vec3{0, 0, 300} + moved)) << move_type;
        // Released here, so that the next row's box starts in an empty place.
        ED_Release(entity);
    }

    AddBox({0, 0, 300}, MOVETYPE_SURFACE);
    EXPECT_TRUE(Contains(ErrorOf([&] { Play(1); }), "SV_Physics: bad movetype 16"));
}

TEST_F(Physics, AFollowerKeepsItsPlaceAsItsLeaderTurns)
{
    StartLevel();
    edict_t* leader = AddBox({0, 0, 300});
    edict_t* follower = AddBox({}, MOVETYPE_FOLLOW, SOLID_NOT);
    follower->fields.follow_entity = leader->reference;
    follower->fields.view_offset = {50, 0, 0};
    follower->fields.view_angle = {0, 10, 0};
    // The offset of 50 along x turns with the leader and points along y, while the follower's own
    // yaw of 10 is added to the leader's 90.
    leader->fields.angles = {0, 90, 0};
    Play(1);
    EXPECT_TRUE(Near(follower->fields.origin, {0, 50, 300}));
    EXPECT_TRUE(Near(follower->fields.angles, {0, 100, 0}));
}

TEST_F(Physics, ThinksRunOnceWhenDueAndNeverInThePast)
{
    StartLevel("void Note() { self.frags++; self.health = time; }");
    edict_t* entity = AddBox({0, 0, 300});
    entity->fields.think = Function("Note");

    // A think due within the frame sees its own due time, here 0.03 on, and an overdue one sees
    // the frame's start. One due at 0.06 lies beyond the frame and waits, so health keeps the
    // value set below.
    for (const auto& [delay, runs, seen_delay] : {std::tuple{0.03, 1, 0.03}, {-0.5, 1, 0.0}, {0.06, 0, 0.0}}) {
        const double now = sv.time;
        entity->fields.frags = 0;
        entity->fields.health = static_cast<float>(now);
        entity->fields.next_think = static_cast<float>(now + delay);
        Play(1);
        EXPECT_EQ(entity->fields.frags, runs) << delay;
        EXPECT_NEAR(entity->fields.health, now + seen_delay, 1e-4) << delay;
    }
    // The think left waiting by the last row now runs, and once only, although three frames pass.
    Play(3);
    EXPECT_EQ(entity->fields.frags, 1);
}

TEST_F(Physics, SpeedIsLimitedAlongItsDirectionAndBadNumbersAreRepaired)
{
    StartLevel();
    edict_t* entity = AddBox({0, 0, 300});
    entity->fields.classname = PR_NewString("rock");
    // The NaN has to become 0 before the speed is measured, or it would spread to the other axes.
    // The speed is then 5000, which is scaled to 2000, a factor of 0.4 on each axis.
    entity->fields.velocity = {3000, 4000, NAN};
    entity->fields.origin.x = INFINITY;
    SV_CheckVelocity(entity);
    EXPECT_TRUE(Near(entity->fields.velocity, {1200, 1600, 0}));
    EXPECT_EQ(entity->fields.origin.x, 0);
    EXPECT_EQ(TakeOutput(), "Got a NaN origin on rock\nGot a NaN velocity on rock\n");
}

TEST_F(Physics, WhatLandsRestsUnlessItBouncesFastEnough)
{
    StartLevel();
    // It hits at 40 more than it starts with, and a bounce keeps half of that.
    for (const auto& [move_type, speed, rebound] :
         {std::tuple{MOVETYPE_TOSS, 200.0f, 0.0f}, {MOVETYPE_BOUNCE, 82.0f, 61.0f}, {MOVETYPE_BOUNCE, 78.0f, 0.0f}}) {
        edict_t* entity = AddBox({0, 0, 25}, move_type);
        entity->fields.velocity = {0, 0, -speed};
        entity->fields.touch = Function("Count");
        Play(1);
        // Starting at 82 it hits at 122 and leaves at 61; starting at 78 it would leave at 59,
        // which is too slow, so it rests. FL_ONGROUND is set just when nothing is left of the
        // fall.
        EXPECT_NEAR(entity->fields.velocity.z, rebound, 0.01) << speed;
        EXPECT_EQ(SV_HasFlag(entity, FL_ONGROUND), rebound == 0) << speed;
        EXPECT_EQ(entity->fields.frags, 1);
        ED_Release(entity);
    }
}

TEST_F(Physics, AFallingMonsterSplashesAndLandsAudiblyOnce)
{
    map.Liquid({200, -100, 0}, {400, 100, 100});
    StartLevel();
    protocol_client& listener = Join("ann");
    edict_t* monster = AddBox({300, 0, 200}, MOVETYPE_STEP);
    // Free fall to the floor takes about 0.7 s of these 1.5 s, so a sound repeated at rest would
    // be heard too.
    Play(30);
    EXPECT_EQ(listener.level.sounds_heard, (std::vector<std::string>{"misc/h2ohit1.wav", "demon/dland2.wav"}));
    EXPECT_EQ(monster->fields.water_type, static_cast<float>(CONTENTS_WATER));
}

TEST_F(Physics, ASlideFollowsWallsAndCreasesAndEndsInACorner)
{
    StartLevel();
    // The room's wall is at 1024; the box's half width of 16 and the gap that a trace leaves are
    // taken off.
    constexpr float WALL = 1008 - DIST_EPSILON;
    const struct {
        vec3 start, velocity, end, left;
        int blocked;
    } CASES[] = {
        {{0, 0, 100}, {100, 0, 0}, {100, 0, 100}, {100, 0, 0}, 0},
        {{1000, 0, 100}, {100, 50, 0}, {WALL, 50, 100}, {0, 50, 0}, BLOCKED_BY_WALL},
        {{1000, 0, 30}, {100, 50, -100}, {WALL, 50, STANDING_HEIGHT}, {0, 50, 0}, BLOCKED_BY_WALL | BLOCKED_BY_FLOOR},
        {{1000, 990, 100}, {100, 100, 0}, {WALL, WALL, 100}, {}, BLOCKED_BY_WALL},
        {{0, 0, -100}, {100, 0, 0}, {0, 0, -100}, {}, BLOCKED_TRAPPED},
    };
    edict_t* entity = AddBox({});
    // Each move lasts one second. In the second row the wall stops x after some 8 units, but y
    // still covers its full 50. Floor and wall together leave only the motion along their crease,
    // two walls leave none, and a start inside solid moves nothing and clears the velocity.
    for (const auto& row : CASES) {
        entity->fields.origin = row.start;
        entity->fields.velocity = row.velocity;
        EXPECT_EQ(SV_FlyMove(entity, 1), row.blocked);
        EXPECT_TRUE(Near(entity->fields.origin, row.end));
        EXPECT_TRUE(Near(entity->fields.velocity, row.left));
    }
}

TEST_F(Physics, ForceRetouchFiresTriggersUnderRestingEntitiesForSoManyFrames)
{
    StartLevel();
    edict_t* trigger = AddBox({0, 0, 100}, MOVETYPE_NONE, SOLID_TRIGGER);
    trigger->fields.touch = Function("Count");
    AddBox({0, 0, 100});
    // Four frames follow, but the count covers two of them, so the trigger is touched twice.
    pr_globals->force_retouch = 2;
    Play(4);
    EXPECT_EQ(trigger->fields.frags, 2);
}

class Pusher : public level_test {
protected:
    // A slab of 256 x 256 whose top is at 100.
    edict_t* StartWithSlab()
    {
        // The brush is built around zero and placed by its origin, so it turns about its own
        // middle and its underside is at 80.
        map.BrushEntity("func_wall", {}, {500, 0, 90}).Box({-128, -128, -10}, {128, 128, 10});
        StartLevel();
        edict_t* slab = Find("func_wall");
        // Both callbacks raise the same counter. With the next think far off, frags counts only
        // blocked pushes, and the pusher is free to move, since it moves no further than its next
        // think.
        slab->fields.think = slab->fields.blocked = Function("Count");
        slab->fields.next_think = 1000;
        return slab;
    }
};

TEST_F(Pusher, ALiftCarriesItsRiderAndStopsExactlyOnTime)
{
    edict_t* lift = StartWithSlab();
    edict_t* rider = EntityOf(Join("ann"));
    Place(rider, {500, 0, 125});
    Play(2);

    lift->fields.velocity = {0, 0, 100};
    // The due time is in the lift's local time, not the server's. It falls 0.02 s into the
    // eleventh frame, and the lift goes just that far: 100 x 0.52 = 52 units. It then stays there
    // with its velocity still set.
    lift->fields.next_think = lift->fields.local_time + 0.52f;
    Play(20);
    EXPECT_NEAR(lift->fields.origin.z, 90 + 52, 0.01);
    EXPECT_NEAR(rider->fields.origin.z, 152 + STANDING_HEIGHT, 0.02);
    EXPECT_EQ(rider->fields.ground_entity, lift->reference);
    EXPECT_EQ(lift->fields.frags, 1);
}

TEST_F(Pusher, ABlockedPushIsUndoneWhileCorpsesAreSquashed)
{
    edict_t* press = StartWithSlab();
    edict_t* rider = AddBox({500, 0, 125}, MOVETYPE_STEP);
    edict_t* corpse = AddBox({450, 0, 25}, MOVETYPE_TOSS, SOLID_NOT);
    edict_t* victim = AddBox({550, 0, 25}, MOVETYPE_STEP);
    Play(2);

    // Its underside has 23.97 units to go, at 5 a frame.
    press->fields.velocity = {0, 0, -100};
    const float start_time = press->fields.local_time;
    // Four pushes fit, 20 units in all, and the other three are blocked and undone. Local time
    // advances only with the pushes that succeed, by 4 x 0.05 = 0.2, and the rider is put back
    // along with the press. The corpse shrinks to a point at its feet instead of blocking.
    Play(7);
    EXPECT_NEAR(press->fields.origin.z, 70, 0.01);
    EXPECT_NEAR(press->fields.local_time, start_time + 0.2, 1e-4);
    EXPECT_EQ(press->fields.frags, 3);
    EXPECT_EQ(press->fields.enemy, victim->reference);
    EXPECT_NEAR(rider->fields.origin.z, 80 + STANDING_HEIGHT, 0.02);
    EXPECT_EQ(corpse->fields.maxs, (vec3{0, 0, -24}));
}

TEST_F(Pusher, ATurntableTurnsItsRidersButNotWhatBlocksIt)
{
    map.Box({400, 150, 0}, {420, 400, 512});
    edict_t* table = StartWithSlab();
    edict_t* rider = AddBox({600, 0, 125}, MOVETYPE_WALK);
    Play(2);
    table->fields.angular_velocity = {0, 90, 0};
    // One second at 90 degrees a second carries the rider from 100 units along x to 100 along y,
    // and turns it as well.
    Play(20);
    EXPECT_TRUE(Near(rider->fields.origin, {500, 100, 100 + STANDING_HEIGHT}, 0.1f));
    EXPECT_NEAR(rider->fields.angles[YAW], 90, 0.01);

    // The next corner to come round pins this one against the pillar.
    edict_t* pinned = AddBox({437, 170, 90}, MOVETYPE_FLY);
    table->fields.frags = 0;
    Play(20);
    // This makes sure that the table really is blocked by now; five free frames would turn it by
    // another 22.5 degrees.
    ASSERT_GT(table->fields.frags, 1);
    // Deliberately, a blocked turn restores the angles too, so that the pusher does not keep turning into what blocks
    // it.
    const vec3 angles = pinned->fields.angles;
    const float table_yaw = table->fields.angles[YAW];
    Play(5);
    EXPECT_EQ(pinned->fields.angles, angles);
    EXPECT_EQ(table->fields.angles[YAW], table_yaw);
}

}  // namespace
