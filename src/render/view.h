// The 3D view: where the eye is, what it can see, and the state of the scene being drawn.
#pragma once

#include "core/math.h"
#include "render/video.h"

// The client's view calculation and the screen layout fill it in. Angles are degrees.
struct view_def_t {
    pixel_rect rect;  // on the 2D screen
    vec3 origin;
    vec3 angles;
    float fov_x = 0;
    float fov_y = 0;
};

extern view_def_t r_viewdef;

// The eye and its axes in the scene being drawn; between frames, those of the last main view.
extern vec3 view_origin, view_forward, view_right, view_up;

// The scene being drawn is a mirror's reflection.
extern bool mirror_pass;

// True when the box lies wholly outside the view.
bool R_CullBox(const vec3& mins, const vec3& maxs);
