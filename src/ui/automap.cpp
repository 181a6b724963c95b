// Filling the automap's grids and starting the waypoint table.
#include "ui/automap.h"

#include "client/state.h"
#include "client/trace.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/random.h"

// Samples the map by tracing straight down from a regular grid of points, and starts the waypoint
// table. CellOrigin turns a column and row into a world position, AM_TraceDown finds what lies
// below it, and the two fill functions store the outcome in the shared automap record. Only
// AM_FillHeightGrid sets the height that CellOrigin starts from; AM_FillWalkGrid reuses whatever
// it finds there.
automap_t automap;
cvar minimap{.name = "minimap", .string = "0"};

namespace {

constexpr float WALK_GRID_MODE = 5;
constexpr float BOTTOM_HEIGHT = -4096;
constexpr vec3 GROUND_CLEARANCE{0, 0, 16};

vec3 CellOrigin(int column, int row, int cell_size, int start)
{
    return {static_cast<float>(start + column * cell_size), static_cast<float>(start + row * cell_size),
            automap.sampling_height};
}

// The trace ends at z = -4096 whatever height it starts from, so its fraction is a share of that
// distance and not a height. From z = 0, a floor at -1024 gives 0.25; a fraction of 1 means
// nothing was hit.
line_impact AM_TraceDown(const vec3& origin)
{
    return TraceLineEntities(origin, {origin.x, origin.y, BOTTOM_HEIGHT});
}

void AM_FillHeightGrid()
{
    // Must come before the loops, because CellOrigin reads it for every cell.
    automap.sampling_height = CL_ViewEntity().origin.z;
    for (int column = 0; column < HEIGHT_GRID_CELLS; column++) {
        for (int row = 0; row < HEIGHT_GRID_CELLS; row++)
            automap.heights[column][row] =
                AM_TraceDown(CellOrigin(column, row, HEIGHT_CELL_SIZE, HEIGHT_GRID_START)).fraction;
    }
}

void AM_FillWalkGrid()
{
    for (int column = 0; column < WALK_GRID_CELLS; column++) {
        for (int row = 0; row < WALK_GRID_CELLS; row++) {
            const vec3 origin = CellOrigin(column, row, WALK_CELL_SIZE, WALK_GRID_START);
            const line_impact impact = AM_TraceDown(origin);
            // A level floor has the normal (0, 0, 1), so its slope is 1.
            automap.walk_cells[column][row] = {.origin = origin,
                                               .ground_point = impact.point + GROUND_CLEARANCE,
                                               .floor = impact.fraction != 1,
                                               .slope = impact.normal.x + impact.normal.y + impact.normal.z};
        }
    }
}

// A full table gives up a random one.
int WP_AllocSlot()
{
    // The search starts at 1 because number 0 stands for no waypoint.
    for (int slot = 1; slot < MAX_WAYPOINTS; slot++) {
        if (!automap.waypoints[slot].used)
            return slot;
    }
    return 1 + Truncate(COM_RandomFloat(MAX_WAYPOINTS - 2));
}

void WP_Store(int slot, const vec3& position, const vec3& second_vector)
{
    automap.waypoints[slot] = {.used = true, .position = position, .second_vector = second_vector};
}

}  // namespace

void AM_RunAutomap_f()
{
    if (minimap.value >= WALK_GRID_MODE) {
        Con_Printf("filling wpmap..\n");
        AM_FillWalkGrid();
    } else {
        Con_Printf("filling automap..\n");
        AM_FillHeightGrid();
    }
}

void WP_Start_f()
{
    Con_Printf("Init WP Matrix\n");
    // With the table emptied first, WP_AllocSlot finds slot 1 free, so the player's position
    // becomes waypoint 1.
    automap.waypoints.fill({});
    WP_Store(WP_AllocSlot(), CL_ViewEntity().origin, {telecheat_x.value, telecheat_y.value, telecheat_z.value});
}
