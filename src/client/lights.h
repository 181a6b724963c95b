// The lights that change: dynamic lights, and the patterns of the map's light styles.
#pragma once

#include <array>

#include "net/protocol.h"

struct dlight_t {
    vec3 origin;
    float radius = 0;  // 0: the slot is free
    float die = 0;     // the client time after which it is gone
    float decay = 0;   // radius lost per second
    float minimum_light = 0;
    int key = 0;  // its owner, usually an entity number; 0 for none
    vec3 color;
};

struct lightstyle_t {
    int length = 0;
    char pattern[64]{};  // one letter per tenth of a second, 'a' the darkest
};

constexpr int MAX_DLIGHTS = 256;

extern std::array<dlight_t, MAX_DLIGHTS> cl_dlights;
extern std::array<lightstyle_t, MAX_LIGHTSTYLES> cl_lightstyles;

// A cleared white light: the key's own if it has one, else a free one, else the first.
dlight_t& CL_AllocDlight(int key);

struct light_recipe {
    float radius = 0;
    float seconds = 0;
    float decay = 0;
    vec3 color{1, 1, 1};
};

// Allocates a light and fills it in.
dlight_t& CL_AddLight(int key, const vec3& origin, const light_recipe& recipe);

void CL_FadeDlights();
void CL_ClearLights();
