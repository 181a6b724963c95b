// Clipping hulls, the contents of space, and the result of a trace through them.
#pragma once

#include <array>

#include "core/math.h"

struct edict_t;

enum {
    CONTENTS_EMPTY = -1,
    CONTENTS_SOLID = -2,
    CONTENTS_WATER = -3,
    CONTENTS_SLIME = -4,
    CONTENTS_LAVA = -5,
    CONTENTS_SKY = -6,
};

constexpr int MAX_MAP_HULLS = 4;

struct bsp_clipnode_t {
    int plane_number = 0;
    std::array<int, 2> children{};  // front and back; a negative one is a contents value
};

// A map's hull is checked when it loads: its plane and child numbers are in range, and every walk ends.
struct hull_t {
    const bsp_clipnode_t* clip_nodes = nullptr;
    const bsp_plane_t* planes = nullptr;
    int first_clip_node = 0;  // where walks start; a contents value when the hull is all one thing
    int last_clip_node = 0;
    vec3 clip_mins;  // the box that the hull was expanded for; hull 0 is for a point
    vec3 clip_maxs;
};

struct trace_t {
    bool allsolid = false;
    bool startsolid = false;
    bool inopen = false;
    bool inwater = false;
    float fraction = 0;  // the part of the move that was completed
    vec3 endpos;
    vec3 plane_normal;  // faces the mover
    float plane_dist = 0;
    edict_t* ent = nullptr;  // what was hit
    int end_contents = 0;    // set by the terrain trace only
};
