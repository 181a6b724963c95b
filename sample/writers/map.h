// The map builder: a short list of rooms, boxes, ramps, lights and entities becomes a map file.
//
//     map_source map;
//     map.Room({-256, -256, 0}, {256, 256, 192}).Light({0, 0, 128}).Entity("info_player_start", {0, 0, 24});
//     SaveFile(folder + "/maps/room.bsp", BuildMap(map).bsp);
//
// The world begins as solid rock, so it cannot leak. Shapes apply in order, each overriding those before it.
// Any two opposite corners describe a box.
#pragma once

#include <deque>
#include <utility>

#include "sample/writers/archives.h"
#include "sample/writers/palette.h"

// The values that leaves and clipping hulls store.
enum class map_contents { empty = -1, solid = -2, water = -3, slime = -4, lava = -5, sky = -6 };

// Texture names by the way a face looks; a single name serves all three. A name that the map has no texture for gets
// a plain grey one.
struct face_textures {
    std::string wall;
    std::string floor;
    std::string ceiling;

    face_textures(const char* all = "plain") : wall(all), floor(all), ceiling(all) {}
    face_textures(const char* walls, const char* floors, const char* ceilings)
        : wall(walls), floor(floors), ceiling(ceilings)
    {
    }
};

enum class rising { east, west, north, south };  // towards +x, -x, +y, -y

struct map_shape {
    vec3 mins;
    vec3 maxs;
    map_contents contents = map_contents::solid;
    face_textures textures;
    vec3 slope = {};  // a ramp's upward normal; its surface passes through the middle of the box
};

using entity_keys = std::vector<std::pair<std::string, std::string>>;

struct map_entity {
    entity_keys keys;
    vec3 origin = {};
    std::vector<map_shape> shapes = {};  // its inline model, placed relative to the origin

    map_entity& Box(const vec3& mins, const vec3& maxs, const face_textures& textures = {});
};

// A surface at distance d gets (1 - d / radius) of the colour, down to half of that as the light grazes it.
// A sum of 1 is stored as 128, which shows a texture at its own brightness.
struct map_light {
    vec3 origin;
    float radius = 0;
    vec3 color;
    int style = 0;
};

struct map_texture {
    std::string name;
    indexed_image image;  // each side a multiple of 16; a texel covers one unit, counted from the world's origin
    bool in_wad = false;  // the map keeps only the name and the size
};

struct map_source {
    int version = 29;  // or 30
    entity_keys world_keys;
    color_palette palette = SamplePalette();  // stored with the textures of a version-30 map
    std::vector<named_file> embedded_pack;

    // A map with no light of any kind has no light data, and is drawn fully bright.
    vec3 ambient = {};
    float corner_shade = 0;  // the part of the ambient light that nearby surfaces can block, 0 to 1
    vec3 sun_color = {};     // falls where the sky is seen in the sun's direction
    vec3 sun_direction = {0, 0, 1};

    std::vector<map_shape> shapes;
    std::vector<map_shape> liquids;
    std::vector<map_texture> textures;
    std::vector<map_light> lights;
    std::deque<map_entity> entities;

    // Hollows out a box, and gives the walls that this lays bare its textures.
    map_source& Room(const vec3& mins, const vec3& maxs, const face_textures& faces = {});
    map_source& Box(const vec3& mins, const vec3& maxs, const face_textures& faces = {});
    // The lower half of the box, cut along its diagonal.
    map_source& Ramp(const vec3& mins, const vec3& maxs, rising direction, const face_textures& faces = {});
    // A slab that stops players but not shots; lay it against a room. The texture's name must begin with "sky".
    map_source& Sky(const vec3& mins, const vec3& maxs, const char* texture = "sky");
    // Floods the open space within the box, whenever that was made. The texture's name must begin with '*'.
    map_source& Liquid(const vec3& mins, const vec3& maxs, map_contents contents = map_contents::water,
                       const char* texture = "*water");
    map_source& Texture(std::string name, indexed_image image, bool in_wad = false);
    map_source& Light(const vec3& origin, float radius = 400, const vec3& color = {1, 1, 1}, int style = 0);
    map_source& Entity(std::string classname, const vec3& origin, entity_keys keys = {});
    // Give the result its boxes. The first becomes the model "*1", the next "*2"; a rotating one needs an origin.
    map_entity& BrushEntity(std::string classname, entity_keys keys = {}, const vec3& origin = {});
};

struct built_map {
    file_bytes bsp;
    file_bytes lit;  // the coloured light of a version-29 map, whose own light is grey
};

// Throws std::runtime_error when the map has no open space or outgrows the format.
built_map BuildMap(const map_source& map);
