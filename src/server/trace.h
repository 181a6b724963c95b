// Points and lines against clipping hulls. The player's side uses these as much as the server does.
#pragma once

#include "core/resources/hull.h"

// How far a trace stops short of the plane that it hits.
constexpr float DIST_EPSILON = 0.03125f;

// A hull in the shape of a box. There is only one, so it lasts until the next call.
const hull_t& SV_HullForBox(const vec3& mins, const vec3& maxs);

// The contents at a point, walking the hull from the given clip node.
int SV_HullPointContents(const hull_t& hull, int node, const vec3& point);

// A trace that has met nothing yet on its way to `end`, and counts as all solid until it passes an open leaf.
trace_t SV_InitTrace(const vec3& end);

// Traces the part of a move from start_fraction to end_fraction through the subtree of a clip node, and records the
// leaves passed and an impact. True when the whole part is free.
bool SV_RecursiveHullCheck(const hull_t& hull, int node, float start_fraction, float end_fraction, const vec3& start,
                           const vec3& end, trace_t& trace);

// The contents at a point of the client's world or, without one, the server's. Terrain counts as solid.
int CL_PointContents(const vec3& point);

// Traces a point through that world's brushes. Gives the fraction, the end position and the plane that was hit.
trace_t TraceLine(const vec3& start, const vec3& end);
