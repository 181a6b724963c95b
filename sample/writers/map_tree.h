// The tree of planes that divides a map's space into convex leaves.
#pragma once

#include "sample/writers/map_space.h"

struct tree_node {
    map_plane plane;
    std::array<int, 2> children = {};  // in front and behind: a node's index, or the complement of a leaf's
    bounding_box box;
    std::vector<map_face> faces;  // the drawn ones that lie on the plane
};

struct tree_leaf {
    map_contents contents = map_contents::solid;
    convex_cell cell;
};

struct leaf_contact {
    size_t leaf = 0;
    polygon outline;
};

struct map_tree {
    std::vector<tree_node> nodes;  // the root first, and every node before its children
    std::vector<tree_leaf> leaves;

    // The open leaves that lie against the front of a polygon, each with its share of it.
    std::vector<leaf_contact> LeavesFacing(const polygon& outline, const vec3& normal) const;
    // Solid or sky, whichever the line meets first; empty when it is clear.
    map_contents FirstObstacle(const vec3& from, const vec3& to, int node = 0) const;
};

// A space that is the same throughout gives a tree without nodes.
map_tree BuildTree(const map_space& space);

// Makes faces that meet share their vertices, without which single pixels sparkle along the joins.
void WeldFaces(map_tree& tree);
