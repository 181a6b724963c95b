// The loader of second-generation meshes: named skins, frames with scales of their own, and ready-made runs.
#include "core/error.h"
#include "core/resources/loaders.h"
#include "core/resources/mesh_block.h"
#include "core/resources/texture.h"
#include "core/text.h"

namespace {

// Turns a second-generation alias mesh file into an alias_v2_header_t in a mesh block and sets the
// model's type, frame count and bounds. The header is read and checked first, because the readers
// of skins, triangles, frames and runs take their counts and offsets from it. Their results gather
// in local variables, and the block is built only after all of them have succeeded. The bounds
// come last, from the stored frames.
constexpr int V2_VERSION = 8;
constexpr int FILE_SIZE_LIMIT = 4300800 - 4164;
constexpr int MAX_TRIANGLES = 4096;
constexpr int MAX_VERTICES = 2048;
constexpr int MAX_FRAMES = 1024;
constexpr int SKIN_NAME_SIZE = 64;

// The words after the magic and the version, in the file's order.
struct file_header {
    int skin_width, skin_height, frame_size;
    int skin_count, vertex_count, coordinate_count, triangle_count, command_words, frame_count;
    int skins_offset, coordinates_offset, triangles_offset, frames_offset, commands_offset, end_offset;
};

// Bounds the counts that later code uses as loop limits. LoadSkins also takes the first skin_count
// entries of an array of MAX_V2_SKINS, so a larger count would run past it. A model may have no
// skins, but it needs a triangle, a vertex and a frame.
void CheckCounts(const char* name, const file_header& header)
{
    if (header.triangle_count < 1 || header.triangle_count > MAX_TRIANGLES)
        Host_Error("%s has invalid number of triangles: %i", name, header.triangle_count);
    if (header.vertex_count < 1 || header.vertex_count > MAX_VERTICES)
        Host_Error("%s has invalid number of vertices: %i", name, header.vertex_count);
    if (header.frame_count < 1 || header.frame_count > MAX_FRAMES)
        Host_Error("%s has invalid number of frames: %i", name, header.frame_count);
    if (header.skin_count < 0 || header.skin_count > MAX_V2_SKINS)
        Host_Error("%s has invalid number of skins: %i", name, header.skin_count);
}

file_header ReadHeader(const char* name, byte_reader in)
{
    in.Int32();  // the magic
    if (const int version = in.Int32(); version != V2_VERSION)
        Host_Error("%s has wrong version number (%i should be %i)", name, version, V2_VERSION);

    const auto header = Mesh_ReadWords<file_header>(in);
    for (const int offset : {header.skins_offset, header.coordinates_offset, header.triangles_offset,
                             header.frames_offset, header.commands_offset}) {
        // With an end offset of 5000, an offset of 4999 passes and 5000 does not. The skins offset
        // is held to this even when there are no skins.
        if (offset < 1 || offset >= header.end_offset || header.end_offset >= FILE_SIZE_LIMIT)
            Host_Error("%s is not a valid model", name);
    }
    CheckCounts(name, header);
    return header;
}

std::array<int, MAX_V2_SKINS> LoadSkins(const model_t& model, const file_header& header, byte_reader in)
{
    std::array<int, MAX_V2_SKINS> textures{};
    in.Seek(header.skins_offset);
    for (int& texture : std::span(textures).first(header.skin_count)) {
        // Of the three names offered, only the first differs between skins. It takes exactly 64
        // bytes of the file, which brings the reader to the next skin's name.
        texture = GL_LoadFirstImageTexture(
            {in.FixedString(SKIN_NAME_SIZE), COM_Format("%s.pcx", model.name), COM_StripExtension(model.name)}, true);
    }
    return textures;
}

// The mesh is drawn from its runs, so the triangles are only checked.
void CheckTriangles(const char* name, const file_header& header, byte_reader in)
{
    in.Seek(header.triangles_offset);
    for (int triangle = 0; triangle < header.triangle_count; triangle++) {
        // A triangle is three vertex indices and then three coordinate indices, 16 bits each, so
        // the limits must stay in this order. The indices are unsigned, so testing the largest is
        // enough.
        for (const int limit : {header.vertex_count, header.coordinate_count}) {
            if (std::max({in.Uint16(), in.Uint16(), in.Uint16()}) >= limit)
                Host_Error("%s has invalid vertex indices", name);
        }
    }
}

// Each run is a corner count, negative for a fan, and its corners; a count of 0 ends the list.
void ReadRuns(const file_header& header, const byte_reader& file, std::vector<mesh_run>& runs,
              std::vector<mesh_corner>& corners)
{
    // A count of 600000000 words is 2400000000 bytes, more than an int holds, so the product is
    // made in 64 bits.
    byte_reader in = file.Slice(header.commands_offset, std::int64_t{header.command_words} * 4);
    // The list may also end with the slice, without a 0. In 64 bits even the lowest int has an
    // absolute value.
    while (const std::int64_t count = in.Remaining() > 0 ? in.Int32() : 0) {
        // Runs share one array of corners. Counts of 4 and then -3 give a strip that starts at
        // corner 0 and a fan of 3 that starts at corner 4.
        mesh_run run{.fan = count < 0, .first_corner = static_cast<int>(corners.size())};
        for (; run.corner_count < std::abs(count); run.corner_count++) {
            corners.push_back({in.Float(), in.Float(), in.Int32()});
            if (corners.back().vertex < 0 || corners.back().vertex >= header.vertex_count)
                Damaged("there is no vertex %i", corners.back().vertex);
        }
        runs.push_back(run);
    }
}

// Moves the caller's reader on to the frame's packed vertices, which follow directly.
alias_v2_frame ReadFrameHeader(byte_reader& in)
{
    alias_v2_frame frame{.scale = in.Vec3(), .translate = in.Vec3()};
    COM_StrCopy(frame.name, in.FixedString(FRAME_NAME_SIZE));
    // 255 is the largest packed coordinate. If the result there is finite, so are the scale, the
    // translation and every place between, which keeps infinities and NaN out of SetBounds.
    if (!VectorIsFinite(frame.scale * 255 + frame.translate))
        Damaged("the scale of frame %s is not finite", frame.name);
    return frame;
}

// In whole units, around every frame.
void SetBounds(model_t& model, const alias_v2_header_t& data)
{
    constexpr float FAR = std::numeric_limits<float>::max();
    // Starts with an inside-out box, so the first vertex sets both corners. CheckCounts has made
    // sure that there is one.
    model.mins = {FAR, FAR, FAR};
    model.maxs = -model.mins;
    for (int frame = 0; frame < data.frames.size(); frame++) {
        for (const mesh_vertex& vertex : data.Pose(frame)) {
            const vec3 place = Mesh_Unpack(vertex.Position(), data.frames[frame].scale, data.frames[frame].translate);
            const vec3 whole{std::trunc(place.x), std::trunc(place.y), std::trunc(place.z)};
            model.mins = VectorMin(model.mins, whole);
            model.maxs = VectorMax(model.maxs, whole);
        }
    }
}

}  // namespace

void Mod_LoadV2AliasModel(model_t& model, byte_span file)
{
    byte_reader in(file);
    const file_header header = ReadHeader(model.name, in);
    const std::array<int, MAX_V2_SKINS> skins = LoadSkins(model, header, in);
    CheckTriangles(model.name, header, in);

    std::vector<alias_v2_frame> frames;
    std::vector<mesh_vertex> pose_vertices;
    in.Seek(header.frames_offset);
    for (int frame = 0; frame < header.frame_count; frame++) {
        frames.push_back(ReadFrameHeader(in));
        Mesh_ReadPose(in, header.vertex_count, pose_vertices);
    }
    std::vector<mesh_run> runs;
    std::vector<mesh_corner> corners;
    ReadRuns(header, in, runs, corners);

    mesh_block block;
    alias_v2_header_t& data = block.AddHeader<alias_v2_header_t>();
    data.vertex_count = header.vertex_count;
    data.triangle_count = header.triangle_count;
    data.skin_count = header.skin_count;
    data.skin_textures = skins;
    block.Store(data.frames, frames);
    block.Store(data.runs, runs);
    block.Store(data.corners, corners);
    block.Store(data.pose_vertices, pose_vertices);
    block.MoveToCache(model);

    model.type = model_type::alias;
    model.alias_generation = 2;
    model.numframes = header.frame_count;
    model.random_sync = true;
    model.flags = 0;
    SetBounds(model, data);
}
