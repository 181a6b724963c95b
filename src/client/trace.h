// Line traces through what the client shows: the world and its brush entities, turned ones included.
#pragma once

#include "core/resources/hull.h"
#include "server/upcalls.h"

struct clentity_t;

struct line_impact {
    float fraction = 1;  // 1 when nothing is in the way
    vec3 point;          // where the line ends
    vec3 normal;         // of the surface that stopped it
};

// Without a world nothing is in the way.
line_impact TraceLineEntities(const vec3& start, const vec3& end);

// Lists the brush entities that this frame's traces meet, and works out their bounds.
void CL_CollectBrushEntities();

// Traces a box against one entity: its brushes if it has any, else its absolute bounds.
trace_t CL_TraceModel(const clentity_t& entity, const vec3& start, const vec3& mins, const vec3& maxs, const vec3& end);
