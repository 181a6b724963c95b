// The spatial index of the collision world: a fixed tree that halves the map along x and y.
#pragma once

#include <vector>

#include "server/world.h"

// Entities in the order of their linking, each with the box that it had then. Every move searches several lists, so
// the boxes lie side by side: in a crowded level that is several times faster than visiting the entities themselves.
class area_list {
public:
    area_list() { entries.reserve(USUAL_MOST_ENTRIES); }

    void Append(edict_t* entity);
    void Remove(edict_t* entity);

    // The visitor must not link or unlink anything.
    template <typename Visitor>
    void ForEachTouching(const vec3& mins, const vec3& maxs, Visitor visit) const
    {
        for (const entry& listed : entries) {
            if (SV_BoxesTouch(mins, maxs, listed.mins, listed.maxs) && listed.entity)
                visit(listed.entity);
        }
    }

private:
    // With room for these from the start, ordinary play never makes a list grow.
    static constexpr std::size_t USUAL_MOST_ENTRIES = 128;

    struct entry {
        vec3 mins;
        vec3 maxs;
        edict_t* entity;  // null in the gap that an entity has left
    };
    std::vector<entry> entries;
    std::size_t gaps = 0;
};

// An entity is listed in the deepest node that holds the whole of its box.
struct area_node_t {
    int axis = 0;
    float dist = 0;
    area_node_t* above = nullptr;  // both are null in a leaf
    area_node_t* below = nullptr;
    area_list triggers;
    area_list solids;

    bool IsLeaf() const { return above == nullptr; }
};

const area_node_t& SV_AreaRoot();
