// Line traces through what the client shows: the world and its brush entities, turned ones included.
#pragma once

#include "core/math.h"

struct line_impact {
    float fraction = 1;  // 1 when nothing is in the way
    vec3 point;          // where the line ends
    vec3 normal;         // of the surface that stopped it
};

// Without a world nothing is in the way.
line_impact TraceLineEntities(const vec3& start, const vec3& end);

// Lists the brush entities that this frame's traces meet, and works out their bounds.
void CL_CollectBrushEntities();

// Builds the hull that stands in for whatever is not a brush model.
void CL_InitBoxHull();
