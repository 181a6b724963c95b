// Traces, the choice of hull, who blocks whom, and trigger touches.

#include "core/resources/terrain.h"
#include "tests/support/level_test.h"

namespace {

using Collision = level_test;

trace_t MoveBox(const vec3& start, const vec3& end)
{
    return SV_Move(start, PLAYER_MINS, PLAYER_MAXS, end, MOVE_NORMAL, nullptr);
}

TEST_F(Collision, AWallStopsEachSizeOfBoxAtItsHullsDistance)
{
    StartLevel();
    // A box is clipped with the hull for its size class, lined up at its low corner.
    for (const auto& [width, reach] :
         {std::pair{0.0f, 0.0f}, {2.9f, 0.0f}, {3.0f, 32.0f}, {32.0f, 32.0f}, {32.1f, 64.0f}}) {
        // The low corner is at the origin, so a box stops short by its hull's whole width: one 3
        // units wide stops 32 from the wall at 1024, as if it were 32 wide.
        const trace_t trace = SV_Move({0, 0, 100}, {}, {width, width, 56}, {2000, 0, 100}, MOVE_NORMAL, nullptr);
        EXPECT_TRUE(Near(trace.endpos, {1024 - reach - DIST_EPSILON, 0, 100})) << width;
        EXPECT_EQ(trace.plane_normal, (vec3{-1, 0, 0}));
        EXPECT_EQ(trace.ent, EDICT_NUM(0));
    }

    const trace_t free = MoveBox({0, 0, 100}, {500, 0, 100});
    EXPECT_TRUE(free.fraction == 1 && free.inopen && !free.ent);
    // A trace that never leaves solid reports a full fraction and its own end, as a free one does;
    // allsolid and startsolid tell them apart.
    const trace_t buried = MoveBox({0, 0, -100}, {0, 0, -200});
    EXPECT_TRUE(buried.allsolid && buried.startsolid && buried.fraction == 1);
    EXPECT_EQ(buried.endpos, (vec3{0, 0, -200}));
}

TEST_F(Collision, SharedQueriesUseTheServersWorldWhenThereIsNoClient)
{
    // No level has started yet: everything counts as empty and a trace runs its full length.
    EXPECT_EQ(CL_PointContents({0, 0, -10}), CONTENTS_EMPTY);
    EXPECT_EQ(TraceLine({0, 0, 10}, {0, 0, -10}).fraction, 1);

    map.Liquid({100, 100, 0}, {200, 200, 50}, map_contents::lava, "*lava");
    StartLevel();
    EXPECT_EQ(CL_PointContents({0, 0, -10}), CONTENTS_SOLID);
    EXPECT_EQ(CL_PointContents({150, 150, 10}), CONTENTS_LAVA);
    EXPECT_TRUE(Near(TraceLine({0, 0, 10}, {0, 0, -10}).endpos, {0, 0, DIST_EPSILON}));

    // Coordinates from game logic may be anything, and must not make a trace go on for ever.
    for (const float wild : {NAN, INFINITY, -3e38f})
        MoveBox({0, wild, 100}, {wild, 0, -100});
}

TEST_F(Collision, WhoBlocksWhom)
{
    StartLevel();
    edict_t* mover = AddBox({-200, 0, 100});
    edict_t* obstacle = AddBox({200, 0, 100});
    // The obstacle is linked again before each trace, so that a field changed since the last one
    // takes effect; false leaves triggers untouched.
    const auto is_blocked = [&](move_kind kind) {
        SV_LinkEdict(obstacle, false);
        return SV_MoveEntityBox(mover, mover->fields.origin, {400, 0, 100}, kind).ent == obstacle;
    };
    // Both boxes are 32 wide, so their centres stay 16 + 16 apart: 200 - 32 = 168.
    EXPECT_TRUE(Near(SV_MoveEntityBox(mover, {-200, 0, 100}, {400, 0, 100}).endpos, {168 - DIST_EPSILON, 0, 100}));
    EXPECT_FALSE(is_blocked(MOVE_NOMONSTERS));

    // Soft boxes pass through slide boxes and each other, whichever of the two moves, but a plain
    // box still blocks them.
    const struct {
        float mover, obstacle;
        bool blocked;
    } SOLIDS[] = {{SOLID_BBOX, SOLID_NOT, false},         {SOLID_BBOX, SOLID_TRIGGER, false},
                  {SOLID_SLIDEBOX, SOLID_SLIDEBOX, true}, {SOLID_SLIDEBOX, SOLID_SOFTBOX, false},
                  {SOLID_SOFTBOX, SOLID_SLIDEBOX, false}, {SOLID_SOFTBOX, SOLID_SOFTBOX, false},
                  {SOLID_SOFTBOX, SOLID_BBOX, true},      {SOLID_BBOX, SOLID_SOFTBOX, true}};
    for (const auto& row : SOLIDS) {
        mover->fields.solid = row.mover;
        obstacle->fields.solid = row.obstacle;
        EXPECT_EQ(is_blocked(MOVE_NORMAL), row.blocked) << row.mover << " against " << row.obstacle;
    }

    // Ownership lets the pair pass in both directions. The table's last row must be a blocked
    // pair, because its solids are still set here and in the missile case; otherwise these checks
    // would hold even if owners were ignored.
    for (const auto& [owned, owner] : {std::pair{mover, obstacle}, {obstacle, mover}}) {
        owned->fields.owner = owner->reference;
        EXPECT_FALSE(is_blocked(MOVE_NORMAL));
        owned->fields.owner = entity_t::world;
    }

    // Ten units to spare are too few for a missile passing a monster.
    obstacle->fields.origin.y = 42;
    // Centres 42 apart leave 42 - 32 = 10 units. It takes both the missile trace and the monster
    // flag to close that gap.
    EXPECT_FALSE(is_blocked(MOVE_MISSILE));
    SV_SetFlag(obstacle, FL_MONSTER);
    EXPECT_TRUE(is_blocked(MOVE_MISSILE));
    EXPECT_FALSE(is_blocked(MOVE_NORMAL));
}

// Deliberately, traces against turned brushes use the true inverse rotation, so that a brush turned about
// several axes is hit where it now stands.
TEST_F(Collision, ATurnedBrushIsHitWhereItNowStands)
{
    map.BrushEntity("func_wall", {}, {0, 0, 200}).Box({-100, -10, -20}, {100, 10, 20});
    StartLevel();
    edict_t* beam = Find("func_wall");
    // The shot is a point moving west through the beam's centre, so it stops at half the beam's
    // present extent along x.
    const auto shoot = [] { return SV_Move({300, 0, 200}, {}, {}, {-300, 0, 200}, MOVE_NORMAL, nullptr); };
    EXPECT_NEAR(shoot().endpos.x, 100, 0.1);

    // The second pose stands it on end, with its thin side along x.
    for (const auto& [angles, face] :
         {std::pair{vec3{0, 90, 0}, 10.0f}, {vec3{90, 90, 0}, 10.0f}, {vec3{0, 90, 90}, 20.0f}}) {
        // A yaw of 90 turns the 20-unit side towards the shot, 10 from the centre; a roll of 90 as
        // well brings the 40-unit height there, 20 from it.
        beam->fields.angles = angles;
        SV_LinkEdict(beam, false);
        EXPECT_TRUE(Near(shoot().endpos, {face, 0, 200}, 0.1f)) << angles.x << " " << angles.z;
        // The normal has to be turned back into world space: in the beam's own axes it would not
        // be x.
        EXPECT_TRUE(Near(shoot().plane_normal, {1, 0, 0}));
    }
}

TEST_F(Collision, ItemsAreTouchedFromFurtherAwayButOnlySideways)
{
    StartLevel();
    edict_t* item = AddBox({0, 0, 100}, MOVETYPE_NONE, SOLID_TRIGGER);
    item->fields.touch = Function("Count");
    SV_SetFlag(item, FL_ITEM);
    // Linked again because the flag was set after AddBox, and the wider reach of an item depends
    // on it.
    SV_LinkEdict(item, false);

    edict_t* visitor = AddBox({});
    // Set to a known value so that the last check can tell whether the touches put self back.
    pr_globals->self = entity_t::world;
    // Sideways the boxes meet at 16 + 16 = 32 and touch up to 16 further, at 48. Upwards they meet
    // at 56 and touch just 1 further, at 157. Both limits are inclusive.
    for (const auto& [origin, touches] :
         {std::pair{vec3{48, 0, 100}, 1}, {{48.5f, 0, 100}, 0}, {{0, 0, 157}, 1}, {{0, 0, 157.5f}, 0}}) {
        item->fields.frags = 0;
        visitor->fields.origin = origin;
        SV_LinkEdict(visitor, true);
        EXPECT_EQ(item->fields.frags, touches) << origin.x << " " << origin.z;
    }
    EXPECT_EQ(item->fields.enemy, visitor->reference);
    EXPECT_EQ(pr_globals->self, entity_t::world);
}

// On purpose, a touch that frees or relinks another trigger does not break the walk, which would otherwise follow
// freed links.
TEST_F(Collision, ATouchMayFreeOrMoveTheTriggersAfterIt)
{
    StartLevel(R"(
        void Meddle()
        {
            self.frags++;
            Remove(self.goal_entity);
            SetOrigin(self.follow_entity, [900, 900, 100]);
            SetOrigin(self, self.origin);
        })");
    std::array<edict_t*, 4> triggers;
    for (edict_t*& trigger : triggers) {
        trigger = AddBox({100, 100, 100}, MOVETYPE_NONE, SOLID_TRIGGER);
        trigger->fields.touch = Function("Count");
    }
    // The first trigger frees the second, moves the third out of reach and relinks itself, so the
    // entries before, at and after the walk's position all change during one touch.
    triggers[0]->fields.touch = Function("Meddle");
    triggers[0]->fields.goal_entity = triggers[1]->reference;
    triggers[0]->fields.follow_entity = triggers[2]->reference;

    SV_LinkEdict(AddBox({100, 100, 100}), true);
    // The first counts once although it was linked again, and the fourth is still reached. The
    // zeros depend on the first being touched before the second and third.
    for (const auto& [index, touches] : {std::pair{0, 1}, {1, 0}, {2, 0}, {3, 1}})
        EXPECT_EQ(triggers[index]->fields.frags, touches) << index;
}

TEST_F(Collision, APlayerComesToRestOnTheTerrainAndWallsStillStopIt)
{
    // Level ground at 100 x 2 = 200 units.
    folder.Write("maps/hall.raw", std::string(TERRAIN_SIZE * TERRAIN_SIZE, 100));
    StartLevel();
    Run("env_engine 1; env_x -2000; env_y -2000; env_z 0; env_sx 10; env_sy 10; env_sz 2");
    protocol_client& client = Join("ann");
    EXPECT_TRUE(Contains(client.stuffed, "loadenv maps/hall.raw"));
    EXPECT_EQ(CL_PointContents({0, 0, 150}), CONTENTS_SOLID);
    EXPECT_EQ(CL_PointContents({0, 0, 250}), CONTENTS_EMPTY);

    edict_t* player = EntityOf(client);
    // Placed 100 units above the ground, with 30 frames to fall and settle. It is the origin, not
    // the bottom of the box, that is expected at 200.
    Place(player, {0, 900, 300});
    Play(30);
    EXPECT_NEAR(player->fields.origin.z, 200, 1);

    player->fields.velocity = {0, 2000, 0};
    Play(10);
    // The map's north wall is at 1024 and the player is 16 units from centre to side, so terrain
    // must not replace the map's own clipping.
    EXPECT_LE(player->fields.origin.y, 1024 - 16);
}

}  // namespace
