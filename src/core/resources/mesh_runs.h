// Joins a mesh's triangles into strips and fans.
#pragma once

#include <array>
#include <span>
#include <vector>

struct mesh_triangle {
    bool faces_front = false;  // which half of the skin it takes; the two kinds never share a run
    std::array<int, 3> vertexes{};
};

struct triangle_run {
    bool fan = false;
    std::vector<int> triangles;
    std::vector<int> vertexes;  // in drawing order: two more than there are triangles
};

// Greedily: each triangle that is still free starts the longest run that it can.
std::vector<triangle_run> Mesh_BuildRuns(std::span<const mesh_triangle> triangles);
