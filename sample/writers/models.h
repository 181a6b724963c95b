// Animated meshes in the three generations of model file, and sprites.
#pragma once

#include "sample/writers/images.h"

// A place on the skin, from 0 to 1 across and down.
struct skin_point {
    float s = 0;
    float t = 0;
};

// A position for every vertex. Models face along +x, with z up.
using mesh_pose = std::vector<vec3>;

struct mesh_frame {
    std::string name;
    std::vector<mesh_pose> poses;  // several make a frame group, which only the first generation has
};

struct model_mesh {
    std::vector<skin_point> skin_points;        // one for every vertex
    std::vector<std::array<int, 3>> triangles;  // clockwise, seen from outside
    std::vector<mesh_frame> frames;
};

// One frame, named "box"; every side shows the whole skin.
model_mesh BoxMesh(const vec3& mins, const vec3& maxs);

// Several images make a skin group.
using skin_images = std::vector<indexed_image>;

struct alias_options {
    int flags = 0;
    bool random_phase = false;
    float group_interval = 0.1f;  // seconds
};

// First generation: the skins are in the file, all of one size.
file_bytes WriteAliasModel(const model_mesh& mesh, const std::vector<skin_images>& skins, alias_options options = {});

// Second generation: the skins are the names of images.
file_bytes WriteV2Model(const model_mesh& mesh, const std::vector<std::string>& skins);

struct model_surface {
    std::string name;
    std::string shader;  // the name of its image
    model_mesh mesh;
};

// Third generation. All surfaces have the same number of frames.
file_bytes WriteV3Model(const std::vector<model_surface>& surfaces);

// Several images make a group. Each is centred on the entity's origin.
using sprite_images = std::vector<indexed_image>;

struct sprite_options {
    bool oriented = false;        // turns with its entity instead of facing the view
    float group_interval = 0.1f;  // seconds
};

file_bytes WriteSprite(const std::vector<sprite_images>& frames, sprite_options options = {});
