// The data of a sprite model, on the level's hunk.
#pragma once

#include <span>

// The sprite type that turns with its entity; every other one faces the viewer.
constexpr int SPRITE_ORIENTED = 3;

struct sprite_picture {
    int width = 0;
    int height = 0;
    float up = 0;  // the edges, from the entity's origin
    float down = 0;
    float left = 0;
    float right = 0;
    int texture_number = 0;
};

struct sprite_frame {
    std::span<sprite_picture> pictures;  // at least one
    std::span<float> end_times;          // seconds, above 0, for each picture of a group; empty for a single picture
};

struct sprite_header_t {
    int type = 0;
    std::span<sprite_frame> frames;  // at least one
};
