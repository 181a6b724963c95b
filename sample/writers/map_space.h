// What fills a map's space, and the faces where one filling meets another.
#pragma once

#include "sample/writers/geometry.h"
#include "sample/writers/map.h"

struct map_volume {
    convex_cell cell;
    bounding_box box;
    map_contents contents = map_contents::solid;
    const face_textures* textures = nullptr;
};

struct map_space {
    map_contents outside = map_contents::solid;
    std::vector<map_volume> volumes;  // a later one overrides an earlier one
    std::vector<map_volume> liquids;  // they fill only what the volumes leave empty

    map_contents ContentsAt(const vec3& point) const;
    bounding_box Bounds() const;
};

struct map_face {
    map_plane plane;  // faces the side it is seen from
    polygon outline;
    const std::string* texture = nullptr;  // none: it divides space but is not drawn

    bool IsSky() const { return texture->starts_with("sky"); }
    bool IsLiquid() const { return texture->starts_with('*') || texture->starts_with('!'); }
    bool HasLightmap() const { return !IsSky() && !IsLiquid(); }
};

// The directions in which a texture runs across and down a plane, so that it never shows mirrored.
std::array<vec3, 2> TextureAxes(const map_plane& plane);

inline bool IsOpaque(map_contents contents)
{
    return contents == map_contents::solid || contents == map_contents::sky;
}

// The shapes must outlive the result.
map_space SpaceOf(std::span<const map_shape> shapes, std::span<const map_shape> liquids, map_contents outside);

// Solid wherever a body of that size cannot have its origin.
map_space ClippingSpace(const map_space& space, const bounding_box& body);

std::vector<map_face> FindFaces(const map_space& space);
