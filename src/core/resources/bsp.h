// The records of a loaded map. They live on the level's hunk; every index and pointer in them has been checked.
#pragma once

#include <array>
#include <string_view>

#include "core/resources/hull.h"

struct bsp_poly_t;  // the renderer's
struct efrag_t;     // the client's

constexpr int MAX_SURFACE_STYLES = 4;
constexpr int NO_LIGHT_STYLE = 255;
constexpr int LIGHT_SAMPLE_SPACING = 16;  // texels
constexpr int LIGHT_SAMPLE_BYTES = 3;
constexpr int AMBIENT_KINDS = 4;
constexpr int NO_FULLBRIGHT = -1;

enum class liquid_effect { none, water, lava, teleport, no_draw };
enum class sky_weather { none, rain, light, snow };

struct bsp_texture_t {
    char name[16] = "";  // lower case
    int width = 0;       // never 0
    int height = 0;
    int texture_number = 0;
    int fullbright_texture = NO_FULLBRIGHT;
    bool has_alpha = false;
    int script_index = 0;

    // A frame shows while its sequence's clock, modulo anim_total, is in [anim_min, anim_max). The frames form a ring
    // whose windows leave no gap.
    int anim_total = 0;  // 0 when not animated
    int anim_min = 0;
    int anim_max = 0;
    bsp_texture_t* anim_next = nullptr;
    bsp_texture_t* alternate = nullptr;  // the first frame of the other sequence

    liquid_effect liquid = liquid_effect::none;
    std::array<int, 3> liquid_color{};
    sky_weather weather = sky_weather::none;

    bool NameStarts(std::string_view prefix) const { return std::string_view(name).starts_with(prefix); }
};

struct bsp_vertex_t {
    vec3 position;
};

struct bsp_edge_t {
    std::array<std::uint16_t, 2> vertexes{};
};

struct texture_axis {
    vec3 direction;
    float offset = 0;

    // In texels.
    float Project(const vec3& point) const { return DotProduct(point, direction) + offset; }
};

// Exempts a texture mapping's surfaces from the limit on extents.
constexpr int TEXINFO_SPECIAL = 1;

struct bsp_texinfo_t {
    std::array<texture_axis, 2> axes;  // s and t
    float mip_adjust = 0;
    bsp_texture_t* texture = nullptr;  // never null in a loaded map
    int flags = 0;
};

enum {
    SURFACE_PLANE_BACK = 0x2,
    SURFACE_SKY = 0x4,
    SURFACE_LIQUID = 0x10,
    SURFACE_TILED = 0x20,  // has no lightmap
    SURFACE_UNDERWATER = 0x80,
    SURFACE_GRASS = 0x100,
    SURFACE_MIST = 0x200,
    SURFACE_MIRROR = 0x8000,
};

struct bsp_surface_t {
    const bsp_plane_t* plane = nullptr;
    int flags = 0;
    int first_edge = 0;  // into the model's surfedges
    int edge_count = 0;
    bsp_texinfo_t* texinfo = nullptr;
    std::array<int, 2> texture_mins{};  // texels, in multiples of LIGHT_SAMPLE_SPACING
    std::array<int, 2> extents{};       // likewise, and never negative
    std::array<byte, MAX_SURFACE_STYLES> styles{};

    // One whole RGB lightmap for each style in use. Null for a surface that is unlit or tiled.
    const byte* samples = nullptr;

    // The renderer's working fields.
    int visible_frame = 0;
    bsp_poly_t* polys = nullptr;
    const bsp_texture_t* shown_texture = nullptr;  // the current frame of its texture
    int draw_order = 0;
    int planted_view = 0;  // the last view that grew its grass
    int lightmap_block = 0;
    int light_s = 0;
    int light_t = 0;
    int dlight_frame = 0;
    std::uint32_t dlight_bits = 0;
    int light_pass_mark = 0;
    std::array<int, MAX_SURFACE_STYLES> cached_light{};
    bool cached_dlight = false;

    // The number of light samples along s (0) or t (1).
    int LightmapSize(int axis) const { return extents[axis] / LIGHT_SAMPLE_SPACING + 1; }
};

struct bsp_node_t;
struct bsp_leaf_t;

// What the nodes and the leaves of the tree have in common.
struct bsp_tree_item {
    int contents = 0;  // 0 for a node, negative for a leaf
    int visible_frame = 0;
    vec3 mins;
    vec3 maxs;
    bsp_node_t* parent = nullptr;

    bool IsLeaf() const { return contents < 0; }
    bsp_node_t& Node();
    bsp_leaf_t& Leaf();
    const bsp_node_t& Node() const;
    const bsp_leaf_t& Leaf() const;
};

struct bsp_node_t : bsp_tree_item {
    const bsp_plane_t* plane = nullptr;
    std::array<bsp_tree_item*, 2> children{};  // front and back
    std::span<bsp_surface_t> surfaces;
};

struct bsp_leaf_t : bsp_tree_item {
    byte_span compressed_vis;  // from its row to the end of the data; empty when it has none
    efrag_t* efrags = nullptr;
    std::span<bsp_surface_t*> mark_surfaces;
    std::array<byte, AMBIENT_KINDS> ambient_levels{};
};

inline bsp_node_t& bsp_tree_item::Node()
{
    return static_cast<bsp_node_t&>(*this);
}

inline bsp_leaf_t& bsp_tree_item::Leaf()
{
    return static_cast<bsp_leaf_t&>(*this);
}

inline const bsp_node_t& bsp_tree_item::Node() const
{
    return static_cast<const bsp_node_t&>(*this);
}

inline const bsp_leaf_t& bsp_tree_item::Leaf() const
{
    return static_cast<const bsp_leaf_t&>(*this);
}

// The world itself, or one of the map's inline models.
struct bsp_submodel_t {
    vec3 mins;
    vec3 maxs;
    std::array<int, MAX_MAP_HULLS> head_nodes{};
    int visible_leaf_count = 0;
    std::span<bsp_surface_t> surfaces;
};
