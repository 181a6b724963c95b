// Grids that sample the map below the player, and a table of waypoints. Commands fill them; nothing draws them.
#pragma once

#include <array>

#include "core/cvar.h"

// Both grids are indexed by x, then y; cell 0 lies at the start.
constexpr int HEIGHT_GRID_CELLS = 200;
constexpr int HEIGHT_CELL_SIZE = 40;
constexpr int HEIGHT_GRID_START = -4000;
constexpr int WALK_GRID_CELLS = 50;
constexpr int WALK_CELL_SIZE = 160;
constexpr int WALK_GRID_START = -8000;

constexpr int MAX_WAYPOINTS = 200;

struct walk_cell {
    vec3 origin;
    vec3 ground_point;  // a little above where the trace stopped
    bool floor = false;
    float slope = 0;  // the sum of the components of the floor's normal
};

struct waypoint {
    bool used = false;
    vec3 position;
    vec3 second_vector;
};

struct automap_t {
    float sampling_height = 0;  // the player's, when the height grid was last filled

    // The share of the way down from there that is clear.
    std::array<std::array<float, HEIGHT_GRID_CELLS>, HEIGHT_GRID_CELLS> heights{};

    std::array<std::array<walk_cell, WALK_GRID_CELLS>, WALK_GRID_CELLS> walk_cells;
    std::array<waypoint, MAX_WAYPOINTS> waypoints;  // number 0 stands for none
};

extern automap_t automap;

// From 5 up, `runautomap` fills the walk grid.
extern cvar minimap;

void AM_RunAutomap_f();
void WP_Start_f();
