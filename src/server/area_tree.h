// The spatial index of the collision world: a fixed tree that halves the map along x and y.
#pragma once

#include "server/vm/edict.h"

// An entity is listed in the deepest node that holds the whole of its box, in the order of linking.
struct area_node_t {
    int axis = 0;
    float dist = 0;
    area_node_t* above = nullptr;  // both are null in a leaf
    area_node_t* below = nullptr;
    area_link_t triggers;
    area_link_t solids;

    bool IsLeaf() const { return above == nullptr; }
};

const area_node_t& SV_AreaRoot();
