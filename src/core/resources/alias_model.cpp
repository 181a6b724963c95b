// The loader of first-generation meshes: paletted skins, triangles, and frames that are single poses or groups.
#include <queue>

#include "core/console.h"
#include "core/error.h"
#include "core/message.h"
#include "core/resources/loaders.h"
#include "core/resources/mesh_block.h"
#include "core/resources/mesh_runs.h"
#include "core/resources/texture.h"
#include "core/text.h"

namespace {

// Turns the bytes of a mesh file into one cached block and fills in the model that owns it. All
// parts are read through a single cursor, so the steps of Mod_LoadAliasModel must keep the file's
// order: header, skins, places in the skin, triangles, frames. Each step collects its results in
// an alias_load, and StoreInCache copies them out once everything has been read. The header's
// counts are checked before later steps size their loops and vectors by them.
constexpr int ALIAS_VERSION = 6;
constexpr int MAX_SKINS = 1024;
constexpr int SKIN_HEIGHT_LIMIT = 1024;
constexpr int VERTEX_LIMIT = 4096;
constexpr int TRIANGLE_LIMIT = 8192;
constexpr int FRAME_LIMIT = 2048;
constexpr int SINGLE = 0;  // the type word of a skin or frame; any other is a group
constexpr int GROUP = 1;
constexpr int SYNC_RANDOM = 1;
constexpr int BOX_BYTES = 8;
constexpr byte BLACK_INDEX = 0;

struct file_header {
    vec3 scale;
    vec3 scale_origin;
    int skin_count = 0;
    int skin_width = 0;
    int skin_height = 0;
    int vertex_count = 0;
    int triangle_count = 0;
    int frame_count = 0;
    int sync_type = 0;
    int flags = 0;
};

// One skin with its textures spread over the animation slots. A group keeps the pixels of its
// first image only.
struct loaded_skin {
    std::array<int, SKIN_ANIMATION_SLOTS> textures{};
    // Stays 0 for plain skins and for a skin that came from an external image.
    std::array<int, SKIN_ANIMATION_SLOTS> fullbright_textures{};
    std::vector<byte> pixels;
};

// A vertex's place in the skin, in pixels. The members stand in the order in which the file stores
// them.
struct skin_point {
    bool on_seam;
    int s;
    int t;
};

// A mesh on its way from the file to the cache.
struct alias_load {
    // Held by reference, so the model must outlive the load.
    model_t& model;
    // The one cursor through the file. A step that reads too little or too much shifts everything
    // after it.
    byte_reader in;
    file_header header;
    bool plain_skins = false;  // without overlays and without pixels for player colours
    bool external_skin = false;
    std::vector<loaded_skin> skins;
    std::vector<mesh_run> runs;
    std::vector<mesh_corner> corners;
    std::vector<alias_frame> frames;
    std::vector<mesh_vertex> pose_vertices;
    // Poses are numbered across the whole mesh, and each frame names its first by this count.
    int pose_count = 0;
    // The box starts inside out, with the largest byte value as its minimum and 0 as its maximum,
    // so the first frame's box replaces both.
    vec3 box_min{255, 255, 255};
    vec3 box_max;
};

// The lowest value is allowed and the limit is not: a skin may be 1023 high but not 1024.
void CheckLimit(const model_t& model, int value, int lowest, int limit)
{
    if (value < lowest || value >= limit)
        Host_Error("model %s has an invalid VALUE (%d exceeds %d - %d)\n", model.name, value, lowest, limit);
}

file_header ReadHeader(const model_t& model, byte_reader& in)
{
    in.Int32();  // the magic
    if (const int version = in.Int32(); version != ALIAS_VERSION)
        Host_Error("%s has wrong version number (%i should be %i)", model.name, version, ALIAS_VERSION);

    // Braced initialisers are evaluated in order, so scale is read before scale_origin.
    file_header header{.scale = in.Vec3(), .scale_origin = in.Vec3()};
    in.Skip(4 * sizeof(float));  // a bounding radius and an eye position, which nothing uses
    // The list follows the order of the words in the file, so it cannot be rearranged.
    for (int* word : {&header.skin_count, &header.skin_width, &header.skin_height, &header.vertex_count,
                      &header.triangle_count, &header.frame_count, &header.sync_type, &header.flags})
        *word = in.Int32();
    in.Float();  // the average size of a triangle

    CheckLimit(model, header.skin_height, 0, SKIN_HEIGHT_LIMIT);
    CheckLimit(model, header.vertex_count, 0, VERTEX_LIMIT);
    CheckLimit(model, header.triangle_count, 0, TRIANGLE_LIMIT);
    CheckLimit(model, header.frame_count, 1, FRAME_LIMIT);
    if (header.skin_count < 1 || header.skin_count > MAX_SKINS)
        Damaged("Mod_LoadAliasModel: Invalid # of skins: %d\n", header.skin_count);
    if (header.skin_width < 0)
        Damaged("its skins are %i wide", header.skin_width);
    // Packed coordinates go up to 255, so this tests the furthest position they can reach. It also
    // catches a scale that is finite itself but overflows when multiplied.
    if (!VectorIsFinite(header.scale * 255 + header.scale_origin))
        Damaged("its scale is not finite");
    return header;
}

// Gives the background, the area that the top left pixel lies in, the colours of the detail next to it, so that
// filtering does not bleed it into the mesh.
void Mod_FillSkinBackground(std::span<byte> pixels, int width)
{
    // Marks pixels that wait in the queue, so that none is queued twice.
    constexpr byte QUEUED = TRANSPARENT_INDEX;
    // A black background already has the colour used when no detail is near, and one equal to the
    // marker could not be told from queued pixels.
    if (pixels.empty() || pixels[0] == BLACK_INDEX || pixels[0] == QUEUED)
        return;
    const byte background = pixels[0];
    const std::int64_t size = std::ssize(pixels);
    // The fill spreads outwards from the top left. A pixel that is finished has a colour other
    // than the background, so it is not visited again and passes its colour on to its neighbours.
    for (std::queue<std::int64_t> waiting({0}); !waiting.empty(); waiting.pop()) {
        const std::int64_t at = waiting.front();
        // -1 stops the fill from running over the end of a row: with a width of 8, pixel 8 has no
        // left neighbour, although pixel 7 precedes it in memory. An empty skin has returned
        // above, so width is not 0 here.
        const std::int64_t left = at % width > 0 ? at - 1 : -1;
        const std::int64_t right = at % width < width - 1 ? at + 1 : -1;
        byte color = BLACK_INDEX;
        for (const std::int64_t neighbour : {left, right, at - width, at + width}) {
            if (neighbour < 0 || neighbour >= size || pixels[neighbour] == QUEUED)
                continue;
            if (pixels[neighbour] == background) {
                pixels[neighbour] = QUEUED;
                waiting.push(neighbour);
            } else {
                // When several neighbours have a colour, the last one in the list wins.
                color = pixels[neighbour];
            }
        }
        pixels[at] = color;
    }
}

std::vector<byte> ReadSkinPixels(alias_load& load)
{
    // Multiplied in 64 bits, because the header check sets no upper limit on the width.
    const byte_span stored = load.in.Bytes(std::int64_t{load.header.skin_width} * load.header.skin_height);
    // A copy, since the fill changes the pixels and the file's bytes are only viewed.
    std::vector<byte> pixels(stored.begin(), stored.end());
    Mod_FillSkinBackground(pixels, load.header.skin_width);
    return pixels;
}

void UploadSkinImage(const alias_load& load, const std::string& name, byte_span pixels, loaded_skin& skin, int slot)
{
    const int width = load.header.skin_width;
    const int height = load.header.skin_height;
    skin.textures[slot] = GL_LoadTexture(name, width, height, pixels, true, false, INDEXED_PIXEL_BYTES);
    skin.fullbright_textures[slot] = load.plain_skins ? 0 : GL_LoadFullbrightTexture(name, width, height, pixels);
}

loaded_skin ReadSingleSkin(alias_load& load, int number)
{
    // Read even when an external image replaces them, because the cursor has to pass them to reach
    // the next skin.
    loaded_skin skin{.pixels = ReadSkinPixels(load)};
    const std::string name = COM_Format("%s_%i", COM_StripExtension(load.model.name).c_str(), number);
    skin.textures[0] = GL_LoadImageTexture(name, false, load.plain_skins);
    load.external_skin = skin.textures[0] != 0;
    if (!load.external_skin)
        UploadSkinImage(load, name, skin.pixels, skin, 0);
    // A single image takes all the slots, so animating it shows no change.
    skin.textures.fill(skin.textures[0]);
    skin.fullbright_textures.fill(skin.fullbright_textures[0]);
    return skin;
}

int ReadGroupSize(byte_reader& in)
{
    const int count = in.Int32();
    // At least one member is needed: skins repeat from the first image, and a group of frames
    // takes its interval from the first pose.
    if (count < 1)
        Damaged("a group has %i members", count);
    return count;
}

loaded_skin ReadSkinGroup(alias_load& load, int number)
{
    const int count = ReadGroupSize(load.in);
    load.in.Skip(count * sizeof(float));  // intervals; skins animate at a fixed rate
    if (!load.plain_skins)
        Con_Printf("croak: %s\n", COM_TempFormat("groupskins: %d", count));

    loaded_skin skin;
    for (int image = 0; image < count; image++) {
        const std::vector<byte> pixels = ReadSkinPixels(load);
        if (image == 0)
            skin.pixels = pixels;
        const std::string name = COM_Format("%s_%i_%i", load.model.name, number, image);
        // With more images than slots the later ones wrap round and replace the earlier ones.
        UploadSkinImage(load, name, pixels, skin, image % SKIN_ANIMATION_SLOTS);
    }
    // Repeats the images through the slots that are left: two images in four slots become 0, 1, 0,
    // 1. As count is at least 1, the slot copied from has already been filled.
    for (int slot = count; slot < SKIN_ANIMATION_SLOTS; slot++)
        skin.textures[slot] = skin.textures[slot - count];
    return skin;
}

void Mod_LoadAliasSkins(alias_load& load)
{
    for (int number = 0; number < load.header.skin_count; number++) {
        const int type = load.in.Int32();
        // The first skin decides for the whole mesh. This must be set before that skin is loaded,
        // since the functions that load it look at the flag.
        if (number == 0)
            load.plain_skins = type == GROUP;
        load.skins.push_back(type == SINGLE ? ReadSingleSkin(load, number) : ReadSkinGroup(load, number));
    }
}

std::vector<mesh_triangle> ReadTriangles(byte_reader& in, const file_header& header)
{
    std::vector<mesh_triangle> triangles(header.triangle_count);
    for (mesh_triangle& triangle : triangles) {
        triangle = {in.Int32() != 0, {in.Int32(), in.Int32(), in.Int32()}};
        for (const int vertex : triangle.vertexes) {
            // These numbers later index the skin places without another check, so a bad one has to
            // stop the load here.
            if (vertex < 0 || vertex >= header.vertex_count)
                Damaged("there is no vertex %i", vertex);
        }
    }
    return triangles;
}

// The back of the mesh takes the right half of the skin, so a vertex on the seam has two places in it.
void Mesh_MakeAliasCommands(alias_load& load)
{
    std::vector<skin_point> points(load.header.vertex_count);
    for (skin_point& point : points)
        point = {load.in.Int32() != 0, load.in.Int32(), load.in.Int32()};
    const std::vector<mesh_triangle> triangles = ReadTriangles(load.in, load.header);

    // A skin without width or height would otherwise cause a division by zero below.
    const float width = static_cast<float>(std::max(load.header.skin_width, 1));
    const float height = static_cast<float>(std::max(load.header.skin_height, 1));
    for (const triangle_run& run : Mesh_BuildRuns(triangles)) {
        // Stored before the run's corners are added, so that the current size is the index of its
        // first corner.
        load.runs.push_back({run.fan, static_cast<int>(load.corners.size()), static_cast<int>(run.vertexes.size())});
        for (const int vertex : run.vertexes) {
            const skin_point& point = points[vertex];
            // The first triangle's facing stands for the whole run. In a skin 64 wide, a seam
            // vertex with s of 10 moves to 42 on the back.
            const float shift = point.on_seam && !triangles[run.triangles[0]].faces_front ? width / 2 : 0;
            // The half pixel aims at the middle of a pixel instead of its edge: 42 becomes 42.5 /
            // 64, about 0.664.
            load.corners.push_back({(point.s + shift + 0.5f) / width, (point.t + 0.5f) / height, vertex});
        }
    }
    const int corner_count = static_cast<int>(load.corners.size());
    // One word for each run, two for each corner and one to finish, so a single run of 4 corners
    // gives 10. The number is only printed.
    const int word_count = static_cast<int>(load.runs.size()) + 2 * corner_count + 1;
    Con_DPrintf("%3i tri %3i vert %3i cmd\n", load.header.triangle_count, corner_count, word_count);
}

void ReadBox(alias_load& load)
{
    const auto corner = [&in = load.in] {
        return mesh_vertex{in.Uint8(), in.Uint8(), in.Uint8(), in.Uint8()}.Position();
    };
    // Two separate statements keep the order of reading: the low corner comes first in the file.
    load.box_min = VectorMin(load.box_min, corner());
    load.box_max = VectorMax(load.box_max, corner());
}

alias_frame Mod_LoadAliasFrame(alias_load& load)
{
    // Takes the present count as its pose number and then advances it, so after a single frame and
    // a group of three the next frame starts at pose 4.
    alias_frame frame{.first_pose = load.pose_count++, .pose_count = 1};
    ReadBox(load);
    COM_StrCopy(frame.name, load.in.FixedString(FRAME_NAME_SIZE));
    Mesh_ReadPose(load.in, load.header.vertex_count, load.pose_vertices);
    return frame;
}

// Every pose of a group lasts as long as its first.
alias_frame Mod_LoadAliasGroup(alias_load& load)
{
    // The count is not advanced here but once per pose in the loop below.
    alias_frame frame{.first_pose = load.pose_count, .pose_count = ReadGroupSize(load.in)};
    ReadBox(load);
    // Takes all the intervals from the file, so that the cursor ends up behind them, and decodes
    // only the first.
    frame.interval = byte_reader(load.in.Bytes(frame.pose_count * sizeof(float))).Float();
    for (int pose = 0; pose < frame.pose_count; pose++, load.pose_count++) {
        // Each pose has a box and a name of its own. They are passed over, as the group's box was
        // merged above.
        load.in.Skip(BOX_BYTES + FRAME_NAME_SIZE);
        Mesh_ReadPose(load.in, load.header.vertex_count, load.pose_vertices);
    }
    return frame;
}

void StoreInCache(const alias_load& load)
{
    mesh_block block;
    alias_header_t& data = block.AddHeader<alias_header_t>();
    data.scale = load.header.scale;
    data.scale_origin = load.header.scale_origin;
    data.external_skin = load.external_skin;
    data.skin_width = load.header.skin_width;
    data.skin_height = load.header.skin_height;
    data.vertex_count = load.header.vertex_count;
    data.triangle_count = load.header.triangle_count;

    const std::span<alias_skin> skins = block.AddArray(data.skins, load.skins.size());
    for (std::size_t number = 0; number < skins.size(); number++) {
        skins[number].textures = load.skins[number].textures;
        skins[number].fullbright_textures = load.skins[number].fullbright_textures;
        // Plain skins leave their pixels out of the block, which saves their space in the cache.
        if (!load.plain_skins)
            block.Store(skins[number].pixels, load.skins[number].pixels);
    }
    block.Store(data.frames, load.frames);
    block.Store(data.runs, load.runs);
    block.Store(data.corners, load.corners);
    block.Store(data.pose_vertices, load.pose_vertices);
    // Comes last, when all the arrays have been added to the block.
    block.MoveToCache(load.model);
}

}  // namespace

void Mod_LoadAliasModel(model_t& model, byte_span file)
{
    alias_load load{model, byte_reader(file)};
    load.header = ReadHeader(model, load.in);
    Mod_LoadAliasSkins(load);
    Mesh_MakeAliasCommands(load);
    // A word giving the type stands before each frame and has to be read before the matching
    // loader runs.
    for (int frame = 0; frame < load.header.frame_count; frame++)
        load.frames.push_back(load.in.Int32() == SINGLE ? Mod_LoadAliasFrame(load) : Mod_LoadAliasGroup(load));
    StoreInCache(load);

    model.type = model_type::alias;
    model.alias_generation = 1;
    model.numframes = load.header.frame_count;
    model.random_sync = load.header.sync_type == SYNC_RANDOM;
    model.flags = load.header.flags;
    // The box was gathered in packed units, so it needs the same scale and origin as the vertices.
    model.mins = Mesh_Unpack(load.box_min, load.header.scale, load.header.scale_origin);
    model.maxs = Mesh_Unpack(load.box_max, load.header.scale, load.header.scale_origin);
}

// One tiny black triangle.
std::vector<byte> Mod_BuiltInEffectFile()
{
    constexpr int SKIN_SIDE = 8;
    constexpr byte NORMAL = 24;
    // The buffer may not grow, so writing past 512 bytes would be fatal. What follows takes 228
    // bytes and one frame name.
    fixed_sizebuf<512> file;
    const auto words = [&](std::initializer_list<int> values) {
        for (const int value : values)
            MSG_WriteLong(file, value);
    };
    const auto floats = [&](std::initializer_list<float> values) {
        for (const float value : values)
            MSG_WriteFloat(file, value);
    };
    const auto bytes = [&](std::initializer_list<byte> values) { SZ_Write(file, values); };

    // From here on the values must follow the order in which the loader above reads them.
    SZ_Write(file, AsBytes("KOPO"));
    words({ALIAS_VERSION});
    floats({0.00235294132f, 0.00156862754f, 0.000401383935f, -0.5f, -0.2f, 0.19764711f});  // scale and its origin
    floats({0.616441429f, 0, 0, 0});                                                       // radius and eye
    words({1, SKIN_SIDE, SKIN_SIDE, 3, 1, 1, SYNC_RANDOM, 0});                             // counts, sync and flags
    floats({0.0456299968f});                                                               // size
    words({SINGLE});
    // The pixels are all BLACK_INDEX, so the background fill returns at once.
    SZ_Write(file, std::array<byte, SKIN_SIDE * SKIN_SIDE>{});
    // Three vertices, each with its seam flag, s and t. None lies on the seam, so the half-width
    // shift does not apply.
    words({0, 5, 4, 0, 5, 1, 0, 5, 2});  // places in the skin
    // The facing flag, then the three vertex numbers, all below the vertex count of 3.
    words({0, 2, 1, 0});                 // the triangle
    words({SINGLE});
    bytes({0, 0, 0, 0, 255, 255, 255, 0});  // the frame's box
    SZ_Write(file, std::array<byte, FRAME_NAME_SIZE>{'s', 'k', 'i', 'n'});
    // Three vertices of four bytes each: the packed x, y and z, then the normal's number.
    bytes({0, 0, 255, NORMAL, 255, 191, 255, NORMAL, 255, 255, 0, NORMAL});
    // Copied out, because the buffer's storage ends with this function.
    return {file.data, file.data + file.cursize};
}
