// Which leaves of a map may be seen from which.

#include "sample/writers/map_visibility.h"

namespace {

// A one-way opening from a leaf into its neighbour.
struct portal {
    size_t into = 0;
    map_plane plane;  // faces the neighbour
    polygon outline;
};

using portals_by_leaf = std::vector<std::vector<portal>>;

// Cuts the sides of the open leaves into openings, by asking the tree which open leaves lie in
// front of a side. An opaque leaf keeps an empty list instead of being left out, so that a leaf's
// number is also its place here.
portals_by_leaf FindPortals(const map_tree& tree)
{
    portals_by_leaf portals(tree.leaves.size());
    for (size_t leaf = 0; leaf < portals.size(); leaf++) {
        if (IsOpaque(tree.leaves[leaf].contents))
            continue;
        for (const auto& [plane, outline] : tree.leaves[leaf].cell)
            for (leaf_contact& contact : tree.LeavesFacing(outline, plane.normal))
                portals[leaf].push_back({contact.leaf, plane, std::move(contact.outline)});
    }
    return portals;
}

bool ReachesBeyond(const polygon& outline, const map_plane& plane)
{
    const plane_side side = SideOf(outline, plane);
    return side == plane_side::front || side == plane_side::both;
}

// A line of sight that left through `first` only meets portals that lie ahead of it and face away from it.
void Flood(const portals_by_leaf& portals, const portal& first, size_t leaf, std::vector<bool>& reached)
{
    // Set before the recursion, so that a ring of leaves comes to an end. The test below depends
    // on `first` and not on the route taken, so a leaf needs no second visit.
    reached[leaf] = true;
    for (const portal& next : portals[leaf]) {
        if (!reached[next.into] && ReachesBeyond(next.outline, first.plane) &&
            ReachesBeyond(first.outline, next.plane.Flipped()))
            Flood(portals, first, next.into, reached);
    }
}

}  // namespace

std::vector<std::vector<bool>> FindVisibleLeaves(const map_tree& tree)
{
    const portals_by_leaf portals = FindPortals(tree);
    const size_t count = portals.size();
    std::vector<std::vector<bool>> visible(count, std::vector<bool>(count));
    for (size_t leaf = 0; leaf < count; leaf++) {
        visible[leaf][leaf] = true;
        for (const portal& first : portals[leaf]) {
            // Starts empty for each first portal. With a shared set, a flood would stop at leaves
            // reached through another portal, although this one may let it go further.
            std::vector<bool> reached(count);
            Flood(portals, first, first.into, reached);
            for (size_t other = 0; other < count; other++) {
                if (reached[other])
                    visible[leaf][other] = true;
            }
        }
    }
    return visible;
}

file_bytes CompressVisibility(const std::vector<bool>& row)
{
    file_bytes packed((row.size() + 7) / 8);
    // Flag 10, for example, is bit 2 of byte 1.
    for (size_t i = 0; i < row.size(); i++)
        packed[i / 8] |= static_cast<uint8_t>(row[i] << (i % 8));

    file_bytes compressed;
    bool in_run = false;
    for (uint8_t bits : packed) {
        // `in_run` tells whether the last byte is a count or a plain value. A full count starts a
        // new pair: 300 zero bytes become 0, 255, 0, 45.
        if (bits != 0)
            compressed.push_back(bits);
        else if (in_run && compressed.back() < UINT8_MAX)
            compressed.back()++;
        else
            compressed.insert(compressed.end(), {0, 1});
        in_run = bits == 0;
    }
    return compressed;
}
