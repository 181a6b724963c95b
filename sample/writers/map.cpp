// The vocabulary in which a map is described.

#include "sample/writers/map.h"

#include <cstdio>

namespace {

// Collects the description of a map in lists, without building or checking anything. World shapes
// share one list, whose order is the order of the calls, while liquids go to a list of their own.
// Most calls return the object they were made on, so they chain; BrushEntity returns the new
// entity, to be given its boxes. A plain entity takes the same path and simply has no shapes.
entity_keys WithClassAndOrigin(std::string classname, const vec3& origin, entity_keys keys)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g %g %g", origin.x, origin.y, origin.z);
    keys.insert(keys.begin(), {{"classname", std::move(classname)}, {"origin", text}});
    return keys;
}

}  // namespace

map_entity& map_entity::Box(const vec3& mins, const vec3& maxs, const face_textures& textures)
{
    shapes.push_back({mins, maxs, map_contents::solid, textures});
    return *this;
}

map_source& map_source::Room(const vec3& mins, const vec3& maxs, const face_textures& faces)
{
    shapes.push_back({mins, maxs, map_contents::empty, faces});
    return *this;
}

map_source& map_source::Box(const vec3& mins, const vec3& maxs, const face_textures& faces)
{
    shapes.push_back({mins, maxs, map_contents::solid, faces});
    return *this;
}

map_source& map_source::Ramp(const vec3& mins, const vec3& maxs, rising direction, const face_textures& faces)
{
    const int axis = direction == rising::east || direction == rising::west ? 0 : 1;
    // The corners may come in any order, so the size is taken from the sorted ones; a negative
    // size would tilt the slope the wrong way.
    const vec3 size = VectorMax(mins, maxs) - VectorMin(mins, maxs);
    vec3 slope{0, 0, size[axis]};
    // The normal leans away from the rise. A box 64 long and 32 high that rises to the east gives
    // (-32, 0, 64), at right angles to the surface's direction (64, 0, 32).
    slope[axis] = direction == rising::east || direction == rising::north ? -size.z : size.z;
    shapes.push_back({mins, maxs, map_contents::solid, faces, VectorNormalized(slope)});
    return *this;
}

map_source& map_source::Sky(const vec3& mins, const vec3& maxs, const char* texture)
{
    shapes.push_back({mins, maxs, map_contents::sky, texture});
    return *this;
}

map_source& map_source::Liquid(const vec3& mins, const vec3& maxs, map_contents contents, const char* texture)
{
    liquids.push_back({mins, maxs, contents, texture});
    return *this;
}

map_source& map_source::Texture(std::string name, indexed_image image, bool in_wad)
{
    textures.push_back({std::move(name), std::move(image), in_wad});
    return *this;
}

map_source& map_source::Light(const vec3& origin, float radius, const vec3& color, int style)
{
    lights.push_back({origin, radius, color, style});
    return *this;
}

map_source& map_source::Entity(std::string classname, const vec3& origin, entity_keys keys)
{
    BrushEntity(std::move(classname), std::move(keys), origin);
    return *this;
}

map_entity& map_source::BrushEntity(std::string classname, entity_keys keys, const vec3& origin)
{
    // The deque keeps references to its elements valid when more are added at the end, so a caller
    // may hold on to an earlier entity.
    entities.push_back({WithClassAndOrigin(std::move(classname), origin, std::move(keys)), origin});
    return entities.back();
}
