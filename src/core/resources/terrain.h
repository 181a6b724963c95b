// The heightmap terrain that a map may carry besides its brushes.
#pragma once

#include "core/resources/model.h"

// Cells along each of x and y.
constexpr int TERRAIN_SIZE = 514;

// There is one at a time. The world model's `terrain` points to it until the level ends.
struct envgrid_t {
    std::array<byte, TERRAIN_SIZE * TERRAIN_SIZE> heights{};
    int terrain_texture = 0;
    int detail_texture = 0;
    int revision = 0;  // grows with every attach, so that what was built from older heights can be told

    byte Height(int x, int y) const { return heights[x * TERRAIN_SIZE + y]; }
};

extern cvar env_engine, env_dist, env_sdetail, env_stex, env_hiddenworld, env_compiled;

// Where cell (0, 0) lies at height 0, and the size of a cell and of a unit of height; both from the env_ variables.
vec3 Env_Origin();
vec3 Env_Scale();

void Env_Init();

// Attaches the file's heights to the world model, while env_engine is set.
void Env_LoadFile(std::string_view name);

// What a terrain trace means for its subject's on-ground flag.
enum class terrain_contact { unchanged, airborne, on_ground };

// Traces against the terrain of the server's world. `subject_bottom` is the z of the subject's mins, 0 without one.
terrain_contact Env_ClipTrace(edict_t* subject, float subject_bottom, const vec3& start, const vec3& end,
                              trace_t& trace);

// CONTENTS_SOLID at or under the terrain, else 0.
int Env_PointContents(const vec3& point);
