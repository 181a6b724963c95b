// The pieces that both levels are built of. Places are on the floor, in the middle of the piece.
#pragma once

#include "sample/writers/map.h"

constexpr vec3 WARM_LIGHT = {1, 0.74f, 0.45f};
constexpr vec3 COLD_LIGHT = {0.35f, 0.8f, 1};

// The rules give these styles their patterns.
enum light_style { STEADY_LIGHT, FLICKERING_LIGHT, PULSING_LIGHT };

// A box on the floor that reaches `radius` to each side.
void Block(map_source& map, const vec3& place, float radius, float height, const face_textures& faces);

// A room with a plinth around the foot of its walls and a frieze around the top.
void Hall(map_source& map, const vec3& mins, const vec3& maxs, const face_textures& faces);

// Open air, with sky above it and all around.
void OpenAir(map_source& map, const vec3& mins, const vec3& maxs, const char* floor, const char* sky);

// Steps of 16 units that fill the box and climb to the north, or to the south.
void Stairs(map_source& map, const vec3& mins, const vec3& maxs, rising direction = rising::north);

void Pillar(map_source& map, const vec3& place, float height);
void Brazier(map_source& map, const vec3& place);

// Hangs from a place on the ceiling.
void Lamp(map_source& map, const vec3& place, bool warm = true);

// A shimmering gateway, entered from the south, with a trigger of that class in it.
void Gateway(map_source& map, const vec3& place, const char* trigger, entity_keys keys);

// A monster, a pick-up or a starting point, looking along a compass angle: 0 is east, 90 north.
void Place(map_source& map, const char* classname, const vec3& place, int angle = 0);
