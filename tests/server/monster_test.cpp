// Monsters' steps and chases.

#include "core/random.h"
#include "core/resources/terrain.h"
#include "server/monster_move.h"
#include "tests/support/level_test.h"

namespace {

class Monster : public level_test {
protected:
    // The monster starts with FL_ONGROUND unless a test passes other flags, since a walker without
    // it is refused a step toward its goal. A yaw speed of 360 lets one call complete a turn to
    // whatever yaw is wanted.
    static edict_t* AddMonster(const vec3& origin, int flags = FL_ONGROUND)
    {
        edict_t* monster = AddBox(origin, MOVETYPE_STEP, SOLID_SLIDEBOX);
        SV_SetFlag(monster, flags);
        monster->fields.yaw_speed = 360;
        return monster;
    }

    static edict_t* AddPrey(edict_t* monster, const vec3& origin)
    {
        edict_t* prey = AddBox(origin);
        prey->fields.classname = PR_NewString("player");
        monster->fields.enemy = monster->fields.goal_entity = prey->reference;
        return prey;
    }
};

TEST_F(Monster, TakesStairsOf18AndKeepsOffLedges)
{
    map.Box({100, -50, 0}, {300, 50, 18}).Box({100, 150, 0}, {300, 250, 19}).Box({100, 350, 0}, {300, 450, 100});
    StartLevel();
    edict_t* monster = AddMonster({80, 0, STANDING_HEIGHT});
    EXPECT_TRUE(SV_MonsterStep(monster, {40, 0, 0}, true));
    EXPECT_TRUE(Near(monster->fields.origin, {120, 0, 18 + STANDING_HEIGHT}));

    Place(monster, {80, 200, STANDING_HEIGHT});
    EXPECT_FALSE(SV_MonsterStep(monster, {40, 0, 0}, true));

    // At x 280 a box that reaches 16 units each way ends at 296, still on the platform. A step of
    // 10 would leave its front hanging over the edge at 306, and one of 60 would take it off
    // altogether. A refused step must leave the origin exactly as it was.
    const vec3 brink{280, 400, 100 + STANDING_HEIGHT};
    Place(monster, brink);
    for (const float distance : {10.0f, 60.0f}) {
        EXPECT_FALSE(SV_MonsterStep(monster, {distance, 0, 0}, true));
        EXPECT_EQ(monster->fields.origin, brink);
    }
    // From the same brink the step of 60 now succeeds, and the monster loses its footing with it.
    SV_SetFlag(monster, FL_PARTIALGROUND);
    EXPECT_TRUE(SV_MonsterStep(monster, {60, 0, 0}, true));
    EXPECT_FALSE(SV_HasFlag(monster, FL_ONGROUND));
}

// On purpose, a brush counts as ground also above a terrain, so that monsters take stairs there.
TEST_F(Monster, EitherABrushOrTheTerrainIsGroundEnough)
{
    // The terrain is level at 100 x 2 = 200 units, and the stair stands on a platform above it.
    folder.Write("maps/hall.raw", std::string(TERRAIN_SIZE * TERRAIN_SIZE, 100));
    map.Box({0, -50, 380}, {300, 50, 400}).Box({100, -50, 400}, {300, 50, 416});
    StartLevel();
    Run("env_engine 1; env_x -2000; env_y -2000; env_z 0; env_sx 10; env_sy 10; env_sz 2; loadenv maps/hall.raw");
    ASSERT_TRUE(SV_TerrainCollides());

    edict_t* monster = AddMonster({80, 0, 400 + STANDING_HEIGHT});
    EXPECT_TRUE(SV_MonsterStep(monster, {10, 0, 0}, true)) << "half on the stair";
    // At x 600 the platform has ended, so the terrain at 200 is the nearest ground: feet 10 above
    // it still stand, feet 60 above it do not.
    for (const auto& [height, stands] : {std::pair{210.0f, true}, {260.0f, false}}) {
        Place(monster, {600, 0, height + STANDING_HEIGHT});
        EXPECT_EQ(SV_StandsOnGround(monster), stands) << height;
    }
}

TEST_F(Monster, FliersHoverOverTheirPreyAndSwimmersStayInTheWater)
{
    map.Liquid({500, 500, 0}, {700, 700, 200});
    StartLevel();
    edict_t* flier = AddMonster({}, FL_FLY);
    AddPrey(flier, {300, 0, 100});
    // The prey is at z 100. From 150 the flier sinks by 8 to 142, from 120 it climbs by 8 to 128,
    // and 35 above the prey it keeps its height.
    for (const auto& [height, change] : {std::pair{50.0f, -8.0f}, {35.0f, 0.0f}, {20.0f, 8.0f}}) {
        Place(flier, {0, 0, 100 + height});
        SV_UpdateChaseTrail(flier);
        EXPECT_TRUE(SV_MonsterStep(flier, {10, 0, 0}, true));
        EXPECT_TRUE(Near(flier->fields.origin, {10, 0, 100 + height + change}));
    }

    edict_t* fish = AddMonster({680, 600, 100}, FL_SWIM);
    EXPECT_TRUE(SV_MonsterStep(fish, {10, 0, 0}, true));
    EXPECT_FALSE(SV_MonsterStep(fish, {20, 0, 0}, true));
}

TEST_F(Monster, TurnsBeforeItStepsAndPrefersDiagonals)
{
    StartLevel();
    edict_t* monster = AddMonster({0, 0, STANDING_HEIGHT});
    monster->fields.yaw_speed = 30;
    // The turn comes first, 30 degrees a call. Facing 30, still 60 short of the goal, it stays
    // where it is; facing 60 it moves the 10 units along y. Both calls return true, so success
    // does not mean that it moved.
    for (const float y : {0.0f, 10.0f}) {
        EXPECT_TRUE(SV_StepTowardYaw(monster, 90, 10));
        EXPECT_TRUE(Near(monster->fields.origin, {0, y, STANDING_HEIGHT}));
    }

    edict_t* prey = AddPrey(monster, {});
    // Prey off both axes gives a slanted course, 45 or 23 by the setting, and the opposite
    // quadrant adds 180, so 23 becomes 203. Prey straight down the y axis gives plain 270.
    const struct {
        const char* setting;
        vec3 prey;
        float yaw;
    } CASES[] = {{"mod_smartroute 1", {300, 300, 25}, 45},
                 {"mod_smartroute 3", {300, 300, 25}, 23},
                 {"mod_smartroute 3", {-300, -300, 25}, 203},
                 {"mod_smartroute 0", {0, -300, 25}, 270}};
    for (const auto& row : CASES) {
        Run(row.setting);
        Place(monster, {0, 0, STANDING_HEIGHT});
        Place(prey, row.prey);
        monster->fields.ideal_yaw = 0;
        SV_NewChaseDirection(monster, prey, 10);
        EXPECT_EQ(monster->fields.ideal_yaw, row.yaw) << row.setting;
    }
}

TEST_F(Monster, WithSmartRoutesItHeadsForWhereItLastSawThePlayer)
{
    map.Box({100, -1024, 0}, {120, 400, 512});
    StartLevel();
    edict_t* monster = AddMonster({0, 0, STANDING_HEIGHT});
    edict_t* prey = AddPrey(monster, {0, 700, 25});
    // The trail must be updated while the prey is in sight, past the wall's end at y 400. The prey
    // then moves behind the wall: 90 leads to where it was seen, 0 straight at where it is now.
    ASSERT_TRUE(SV_UpdateChaseTrail(monster));
    Place(prey, {900, 5, 25});

    for (const auto& [setting, yaw] : {std::pair{"mod_smartroute 1", 90.0f}, {"mod_smartroute 0", 0.0f}}) {
        Run(setting);
        Place(monster, {0, 0, STANDING_HEIGHT});
        monster->fields.ideal_yaw = 45;
        SV_NewChaseDirection(monster, prey, 10);
        EXPECT_EQ(monster->fields.ideal_yaw, yaw) << setting;
    }
}

TEST_F(Monster, GetsRoundAPillarToItsPrey)
{
    map.Box({100, -60, 0}, {200, 60, 512});
    StartLevel();
    // A fixed seed makes the way round the pillar the same in every run, and the loop's limit
    // turns a monster that never arrives into a failure.
    COM_SeedRandom(1);
    edict_t* monster = AddMonster({0, 0, STANDING_HEIGHT});
    edict_t* prey = AddPrey(monster, {400, 0, 25});
    for (int step = 0; step < 2000 && !SV_WithinReach(monster, prey, 16); step++)
        ASSERT_TRUE(SV_StepTowardGoal(monster, 16));
    EXPECT_TRUE(SV_WithinReach(monster, prey, 16));

    SV_ClearFlag(monster, FL_ONGROUND);
    EXPECT_FALSE(SV_StepTowardGoal(monster, 16));
}

}  // namespace
