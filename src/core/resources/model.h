// The registry of every model that the engine has heard of: maps and their inline models, meshes, sprites and pictures.
#pragma once

#include <string>

#include "core/cache.h"
#include "core/cvar.h"
#include "core/resources/bsp.h"

struct pic_t;
struct envgrid_t;
struct sprite_header_t;

constexpr int MAX_MOD_KNOWN = 2048;

// A visibility row has one bit for each leaf but leaf 0: leaf 1 is bit 0 of byte 0.
constexpr int MAX_VISIBILITY_BYTES = 4096;

enum class model_type { brush, sprite, alias, picture, mesh_v3 };

// What a model gives off while it is drawn.
enum class model_effect {
    none = 0,
    missile = 1,
    fire_lamp = 2,
    flame_trail = 3,
    large_fire = 4,
    fullbrights_only = 5,
    blue_fire = 6,
    blue_fire_flicker = 7,
    fireball = 8,
    falling_flames = 9,
    big_fire = 10,
    fog_maker = 11,
    fog_maker_lite = 12,
    waterfall = 13,
    spark_shower = 14,
    glow = 15,
    alien_blood = 16,
    bolt_sparks = 17,
    sun = 18,
    laser = 19,
    spike = 20,
    lamp = 21,
    plain_glow = 22,
    gib = 23,
    grass = 24,
    candle = 25,
    laser_beam = 26,
    footsteps = 27,
    scripted = 29,  // the name gave no effect, and there is a model script
    vore = 33,
    light = 34,
    entity_effects = 35,  // the model script gave flags or effect words
    wall_smoke = 36,
    flies = 37,
    explosion = 38,
    glare = 39,
    sparking_lamp = 41,
};

// Whose walk cycle a model with footsteps has.
enum class monster_kind { player, soldier, enforcer, demon, ogre, knight, shambler };

// The brush data of a map, which its inline models share. The arrays are on the level's hunk.
struct map_data {
    bool version30 = false;
    std::span<bsp_submodel_t> submodels;
    std::span<bsp_plane_t> planes;
    std::span<bsp_leaf_t> leafs;
    std::span<bsp_vertex_t> vertexes;
    std::span<bsp_edge_t> edges;
    std::span<bsp_node_t> nodes;
    std::span<bsp_texinfo_t> texinfo;
    std::span<bsp_surface_t> surfaces;
    std::span<int> surfedges;  // edge numbers; a negative one runs backwards
    std::span<bsp_clipnode_t> clipnodes;
    std::span<bsp_surface_t*> marksurfaces;
    std::span<bsp_texture_t*> textures;  // null for an empty slot
    byte_span visdata;
    byte_span lightdata;        // RGB samples; empty for a map without light
    const char* entities = "";  // the entity text

    // These differ between the world and each inline model.
    std::span<bsp_surface_t> model_surfaces;
    std::array<hull_t, MAX_MAP_HULLS> hulls;
    int numleafs = 0;  // the leaves that visibility rows cover: leafs[1] to leafs[numleafs]

    // A corner of a surface's outline, from 0 to its edge_count - 1.
    const vec3& SurfaceVertex(const bsp_surface_t& surface, int corner) const
    {
        const int edge = surfedges[surface.first_edge + corner];
        return vertexes[edge >= 0 ? edges[edge].vertexes[0] : edges[-edge].vertexes[1]].position;
    }
};

struct model_t : map_data {
    char name[256] = "";
    bool needload = true;
    model_type type = model_type::brush;
    int alias_generation = 0;  // 1 or 2, for the alias type
    bool built_in = false;     // the stand-in mesh of a model that is only an effect
    int numframes = 0;
    bool random_sync = false;  // each entity gets an animation phase of its own
    int flags = 0;             // trails and rotation, for the client's entity effects
    vec3 mins;
    vec3 maxs;
    float radius = 0;

    // From its name and its model script.
    model_effect effect = model_effect::none;
    std::uint64_t script_switches = 0;  // further effects, one bit each
    std::array<int, 3> script_effects{};
    monster_kind monster = monster_kind::player;
    float glow_radius = 0;
    vec3 glow_color;
    int corona_size = 0;
    bool no_shadow = false;
    bool fullbright = false;
    bool draw_mesh = false;

    cache_user_slot cache;  // a mesh's data: see core/resources/mesh.h
    const sprite_header_t* sprite = nullptr;
    const pic_t* picture = nullptr;  // may be null in a picture model too
    envgrid_t* terrain = nullptr;

    bool HasEffect(model_effect wanted) const
    {
        return effect == wanted || (script_switches >> static_cast<int>(wanted) & 1);
    }
};

extern cvar gl_subdivide_size;

// The folder of inline models that are asked for without their map. The renderer registers it.
extern cvar gl_decalfolder;

void Mod_Startup();

// The record of that name, loaded or not. An empty name gives a blank record that is not in the table.
model_t* Mod_FindOrAddName(std::string_view name);

// Keeps a loaded mesh from being the next to be evicted.
void Mod_TouchCached(std::string_view name);

// A missing file ends the game when `crash` is set and otherwise gives null. A map of an unknown version is reported
// and gives null. A damaged file ends the game with a message that names it, and leaves the model unloaded.
model_t* Mod_LoadModel(model_t* model, bool crash);
model_t* Mod_LoadByName(std::string_view name, bool crash);

// For the start-up, when there is no game yet that an error could end: a model whose file would end one is left out,
// after its message, and gives null.
model_t* Mod_LoadOrLeaveOut(std::string_view name);

// A mesh's cached block, loaded again when it was evicted; a file that has gone meanwhile ends the game. Valid until
// the next hunk or cache allocation.
void* Mod_Extradata(model_t* model);

// Forgets all that models keep on the level's hunk. Call it before that is released.
void Mod_MarkAllForReload();

// The `mcache` command.
void Mod_ListCached_f();

// Null when the model has no tree.
bsp_leaf_t* Mod_PointInLeaf(const vec3& point, const model_t* model);

// Rows of (numleafs + 7) / 8 bytes, valid until the next call. Leaf 0 and a leaf without data see everything.
byte_span Mod_DecompressVis(byte_span compressed, const model_t* model);
byte_span Mod_LeafVisibility(const bsp_leaf_t* leaf, const model_t* model);
