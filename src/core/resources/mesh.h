// The cached data of animated meshes, in their three generations. Every index in it has been checked.
#pragma once

#include "core/resources/model.h"

// An array further on in the same cache block. It holds a distance from itself, so that the block may move; for the
// same reason it cannot be copied.
template <typename T>
class block_array {
public:
    block_array() = default;
    block_array(const block_array&) = delete;
    block_array& operator=(const block_array&) = delete;

    void PointAt(std::span<const T> items)
    {
        distance = reinterpret_cast<const byte*>(items.data()) - reinterpret_cast<const byte*>(this);
        count = static_cast<int>(items.size());
    }

    int size() const { return count; }
    bool empty() const { return count == 0; }
    const T* begin() const { return reinterpret_cast<const T*>(reinterpret_cast<const byte*>(this) + distance); }
    const T* end() const { return begin() + count; }
    const T& operator[](int index) const { return begin()[index]; }
    std::span<const T> Slice(int first, int length) const { return {begin() + first, begin() + first + length}; }

private:
    std::ptrdiff_t distance = 0;
    int count = 0;
};

// Mesh_Unpack turns its Position() into model space.
struct mesh_vertex {
    byte x = 0;
    byte y = 0;
    byte z = 0;
    byte normal_index = 0;  // into vertex_normals; a vertex with one beyond those faces no way

    vec3 Position() const { return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}; }
};

constexpr vec3 Mesh_Unpack(const vec3& packed, const vec3& scale, const vec3& scale_origin)
{
    return vec3{packed.x * scale.x, packed.y * scale.y, packed.z * scale.z} + scale_origin;
}

// The first two generations are drawn as runs: triangle strips and fans, each a range of the model's corners.
struct mesh_run {
    bool fan = false;
    int first_corner = 0;
    int corner_count = 0;
};

struct mesh_corner {
    float s = 0;
    float t = 0;
    int vertex = 0;  // into a pose
};

constexpr int SKIN_ANIMATION_SLOTS = 4;
constexpr int FRAME_NAME_SIZE = 16;

struct alias_skin {
    std::array<int, SKIN_ANIMATION_SLOTS> textures{};
    std::array<int, SKIN_ANIMATION_SLOTS> fullbright_textures{};  // 0 for none

    // Palette indexes, for the colouring of players. Empty in a model whose first skin is a group.
    block_array<byte> pixels;
};

struct alias_frame {
    int first_pose = 0;
    int pose_count = 0;  // at least 1
    float interval = 0;  // seconds a pose of a group; as the file has it, so possibly 0 or NaN
    char name[FRAME_NAME_SIZE + 1] = "";
};

struct alias_header_t {
    vec3 scale;
    vec3 scale_origin;
    bool external_skin = false;
    int skin_width = 0;
    int skin_height = 0;
    int vertex_count = 0;
    int triangle_count = 0;
    block_array<alias_skin> skins;    // at least one
    block_array<alias_frame> frames;  // at least one
    block_array<mesh_run> runs;
    block_array<mesh_corner> corners;
    block_array<mesh_vertex> pose_vertices;

    int PoseCount() const { return frames[frames.size() - 1].first_pose + frames[frames.size() - 1].pose_count; }
    std::span<const mesh_vertex> Pose(int pose) const { return pose_vertices.Slice(pose * vertex_count, vertex_count); }
};

struct alias_v2_frame {
    vec3 scale;
    vec3 translate;
    char name[FRAME_NAME_SIZE + 1] = "";
};

constexpr int MAX_V2_SKINS = 32;

struct alias_v2_header_t {
    int vertex_count = 0;
    int triangle_count = 0;
    int skin_count = 0;                             // may be 0
    std::array<int, MAX_V2_SKINS> skin_textures{};  // 0 for none
    block_array<alias_v2_frame> frames;             // at least one
    block_array<mesh_run> runs;
    block_array<mesh_corner> corners;
    block_array<mesh_vertex> pose_vertices;

    std::span<const mesh_vertex> Pose(int frame) const
    {
        return pose_vertices.Slice(frame * vertex_count, vertex_count);
    }
};

constexpr int MAX_V3_SKINS = 16;

struct model_v3_surface {
    int vertex_count = 0;
    std::array<int, MAX_V3_SKINS> skin_textures{};
    block_array<std::array<int, 3>> triangles;
    block_array<std::array<float, 2>> texture_coordinates;  // one pair a vertex
    block_array<vec3> positions;                            // of every frame of the model

    std::span<const vec3> Pose(int frame) const { return positions.Slice(frame * vertex_count, vertex_count); }
};

struct model_v3_header_t {
    int frame_count = 0;  // at least 1
    int skin_count = 0;   // at least 1
    block_array<model_v3_surface> surfaces;
};

// Mod_Extradata, for a model that is known to be of that generation.
inline const alias_header_t& Mod_AliasData(model_t* model)
{
    return *static_cast<const alias_header_t*>(Mod_Extradata(model));
}

inline const alias_v2_header_t& Mod_V2Data(model_t* model)
{
    return *static_cast<const alias_v2_header_t*>(Mod_Extradata(model));
}

inline const model_v3_header_t& Mod_V3Data(model_t* model)
{
    return *static_cast<const model_v3_header_t*>(Mod_Extradata(model));
}

constexpr int VERTEX_NORMAL_COUNT = 162;

// Unit vectors spread evenly over the sphere.
extern const std::array<vec3, VERTEX_NORMAL_COUNT> vertex_normals;
