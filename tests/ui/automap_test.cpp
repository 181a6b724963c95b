// The automap's grids and the waypoint table.
#include "ui/automap.h"

#include <algorithm>

#include "client/state.h"
#include "tests/support/engine_test.h"

namespace {

using Automap = engine_test;

// Deliberately, with no map loaded nothing unset is stored.
TEST_F(Automap, WithoutAMapEveryCellIsOpen)
{
    StartClient();
    EXPECT_EQ(Run("runautomap; minimap 5; runautomap"), "filling automap..\nfilling wpmap..\n");
    EXPECT_EQ(automap.heights[100][100], 1);
    const walk_cell& cell = automap.walk_cells[1][49];
    EXPECT_FALSE(cell.floor);
    EXPECT_EQ(cell.ground_point, (vec3{-7840, -160, -4080}));
    EXPECT_EQ(cell.slope, 0);
}

TEST_F(Automap, TheCellUnderThePlayerFindsTheFloorAndTheWaypointThePlayer)
{
    StartClient();
    EnterMap("start");
    RunFrames(20);
    const vec3 player = CL_ViewEntity().origin;
    Run("runautomap; telecheat_y 7; wpstart; wpstart");

    // A standing player's origin is 24 units above the floor.
    const float clear = automap.heights[std::lround((player.x + 4000) / 40)][std::lround((player.y + 4000) / 40)];
    EXPECT_NEAR(clear * (player.z + 4096), 24, 1);
    EXPECT_EQ(std::ranges::count(automap.waypoints, true, &waypoint::used), 1);
    EXPECT_EQ(automap.waypoints[1].position, player);
    EXPECT_EQ(automap.waypoints[1].second_vector.y, 7);
}

}  // namespace
