// Lightmaps: the light that falls on a face, sampled every 16 units.
#pragma once

#include "sample/writers/map_tree.h"

constexpr uint8_t NO_STYLE = 255;

struct face_lightmaps {
    std::array<uint8_t, 4> styles = {NO_STYLE, NO_STYLE, NO_STYLE, NO_STYLE};
    file_bytes samples;  // red, green and blue; one whole map after another, in the order of the styles
};

// Only the world casts shadows. `origin` is where the face's model stands.
face_lightmaps LightFace(const map_source& map, const map_tree& world, const map_face& face, const vec3& origin);
