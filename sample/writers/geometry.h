// Planes, convex polygons and convex cells: the map builder's geometry.
#pragma once

#include <span>
#include <vector>

#include "core/math.h"

// Points this close to a plane lie on it.
constexpr float ON_PLANE = 0.02f;

struct bounding_box {
    vec3 mins = {1e9f, 1e9f, 1e9f};
    vec3 maxs = {-1e9f, -1e9f, -1e9f};

    void Add(const vec3& point);
    void Add(std::span<const vec3> points);
    void Add(const bounding_box& other);
    bounding_box Grown(float margin) const;
    bool Touches(const bounding_box& other) const;
};

struct map_plane {
    vec3 normal;
    float dist = 0;

    float Distance(const vec3& point) const { return DotProduct(normal, point) - dist; }
    map_plane Flipped() const { return {-normal, -dist}; }
    int MainAxis() const;
    bool IsAxial() const;
    // Of the plane's two orientations, the one that map files store.
    map_plane Upright() const { return normal[MainAxis()] < 0 ? Flipped() : *this; }
};

map_plane AxialPlane(int axis, float position);

// Convex, and clockwise when seen from the front.
using polygon = std::vector<vec3>;

enum class plane_side { on, front, back, both };

plane_side SideOf(const polygon& outline, const map_plane& plane);

struct polygon_halves {
    polygon front;
    polygon back;  // also takes a polygon that lies on the plane
};

polygon_halves SplitPolygon(polygon outline, const map_plane& plane);
bounding_box BoundsOf(std::span<const vec3> points);
vec3 Middle(std::span<const vec3> points);
vec3 NearestOnSegment(const vec3& from, const vec3& to, const vec3& point);

struct cell_side {
    map_plane plane;  // faces outwards
    polygon outline;
};

using convex_cell = std::vector<cell_side>;

convex_cell BoxCell(const bounding_box& box);
// The part behind the plane; empty when there is none.
convex_cell ClipCell(const convex_cell& cell, const map_plane& plane);
std::vector<vec3> Corners(const convex_cell& cell);
