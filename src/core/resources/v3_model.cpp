// The loader of third-generation meshes: named surfaces, textured by their shader names and by .skin files.
#include <new>

#include "core/console.h"
#include "core/error.h"
#include "core/filesystem.h"
#include "core/resources/loaders.h"
#include "core/resources/mesh_block.h"
#include "core/resources/texture.h"
#include "core/resources/upcalls.h"
#include "core/text.h"

namespace {

// Turns a mesh file into one cached block. Mod_LoadV3Model reads the counts and bounds, then
// gathers each surface with its geometry and shader texture in a loaded_surface, and lets the
// .skin files replace textures skin by skin. StoreInCache copies the result into a mesh_block at
// the very end, so damage found while reading stops the load before anything reaches the cache.
// The surfaces are read in sequence through one reader, which ReadSurface moves on.
constexpr int NAME_SIZE = 64;
constexpr int COUNTS_OFFSET = 76;  // past the magic, the version, a name and flags
// 4 bytes of magic, 64 of name and the ten words of surface_header: 4 + 64 + 40 = 108.
constexpr int SURFACE_HEADER_SIZE = 108;
constexpr int TRIANGLE_SIZE = 12;
constexpr int COORDINATE_SIZE = 8;
constexpr int VERTEX_SIZE = 8;
// Positions are signed 16-bit steps of this size, so a stored 96 is 1.5 units and the range is
// -512 to just under 512.
constexpr float POSITION_UNIT = 1.0f / 64;

// Both follow the order of the file's words. A surface's offsets count from its own start.
struct file_header {
    int frame_count, tag_count, surface_count, skin_count;
    int frames_offset, tags_offset, surfaces_offset;
};

struct surface_header {
    int flags, frame_count, shader_count, vertex_count, triangle_count;
    int triangles_offset, shaders_offset, coordinates_offset, vertices_offset, end_offset;
};

struct loaded_surface {
    std::string name;
    std::array<int, MAX_V3_SKINS> skin_textures{};
    std::vector<std::array<int, 3>> triangles;
    std::vector<std::array<float, 2>> texture_coordinates;
    // All frames one after another: vertex v of frame f is at f * vertex count + v.
    std::vector<vec3> positions;
};

// The reader is a copy, so seeking in it doesn't disturb the caller's. No shader offset gives the
// placeholder, while an empty shader name gives 0.
int LoadShaderTexture(const surface_header& header, byte_reader in)
{
    if (header.shaders_offset == 0)
        return R_PlaceholderTexture();
    in.Seek(header.shaders_offset);
    const std::string name(in.FixedString(NAME_SIZE));
    if (name.empty())
        return 0;

    Con_DPrintf("Loading %s skin...\n", name.c_str());
    const std::string file_name(COM_SkipPath(name));
    // Tries the bare file name first, then the name with its path, then the bare name under
    // progs/. For "models/gun.tga" that is "gun.tga", "models/gun.tga", "progs/gun.tga".
    const int texture = GL_LoadFirstImageTexture({file_name, name, COM_Format("progs/%s", file_name.c_str())}, false);
    Con_DPrintf(texture != 0 ? "Load texture OK!\n" : "Load texture failed!\n");
    return texture;
}

void ReadGeometry(const surface_header& header, int frame_count, const byte_reader& data, loaded_surface& surface)
{
    // Widened so that the sizes below are multiplied in 64 bits: 300,000,000 vertices of 8 bytes
    // would already overflow an int.
    const std::int64_t vertex_count = header.vertex_count;
    byte_reader in = data.Slice(header.triangles_offset, std::int64_t{header.triangle_count} * TRIANGLE_SIZE);
    while (in.Remaining() > 0) {
        surface.triangles.push_back({in.Int32(), in.Int32(), in.Int32()});
        for (const int vertex : surface.triangles.back()) {
            // The triangles are stored as they are, so this is where an index outside the
            // surface's vertices is turned away.
            if (vertex < 0 || vertex >= vertex_count)
                Damaged("surface %s has no vertex %i", surface.name.c_str(), vertex);
        }
    }

    in = data.Slice(header.coordinates_offset, vertex_count * COORDINATE_SIZE);
    while (in.Remaining() > 0)
        surface.texture_coordinates.push_back({in.Float(), in.Float()});

    in = data.Slice(header.vertices_offset, vertex_count * VERTEX_SIZE * frame_count);
    // Reads as many frames as the model has; further frames of the surface stay unread.
    while (in.Remaining() > 0) {
        surface.positions.push_back(
            {in.Int16() * POSITION_UNIT, in.Int16() * POSITION_UNIT, in.Int16() * POSITION_UNIT});
        in.Int16();  // a normal; these meshes are lit evenly
    }
}

// Leaves the reader at the next surface.
loaded_surface ReadSurface(byte_reader& in, int frame_count)
{
    const std::int64_t start = in.Position();
    in.Int32();  // the magic
    loaded_surface surface{.name = std::string(in.FixedString(NAME_SIZE))};
    const auto header = Mesh_ReadWords<surface_header>(in);
    // A surface's name may be empty; the sentence then ends where it would stand, and the file is named all the same.
    if (header.shader_count != 1 && surface.name.empty())
        Damaged("Unexpected number of skins (%i)", header.shader_count);
    if (header.shader_count != 1)
        Damaged("Unexpected number of skins (%i) in %s", header.shader_count, surface.name.c_str());
    // Fewer frames than the model has would leave some of its frames without positions for this
    // surface. More are allowed.
    if (header.frame_count < frame_count)
        Damaged("surface %s has %i of its %i frames", surface.name.c_str(), header.frame_count, frame_count);

    const byte_reader data = in.Slice(start, header.end_offset);
    // The result is dropped, as only the range check matters: a surface must at least hold its own
    // header. An end offset of 0 would otherwise leave the reader in place, and the same surface
    // would be read again and again.
    data.Slice(0, SURFACE_HEADER_SIZE);
    in.Seek(start + header.end_offset);
    // Each skin starts out with the shader's texture, so a skin file needs to name only the
    // surfaces that it changes.
    surface.skin_textures.fill(LoadShaderTexture(header, data));
    ReadGeometry(header, frame_count, data, surface);
    return surface;
}

// The model's .skin files in the order of their skin numbers: the default one first.
std::vector<std::string> ListSkinFiles(std::string_view model_name)
{
    // Without a slash rfind gives npos, which wraps to 0 when 1 is added, and the folder part is
    // empty.
    const std::string prefix = std::string(model_name.substr(0, model_name.rfind('/') + 1)) + COM_FileBase(model_name);
    std::vector<std::string> names = COM_ListFilesMatching(COM_Format("%s*.skin", prefix.c_str()));
    const std::string default_name = COM_Format("%s_default.skin", prefix.c_str());
    // Stable, so that the other skins keep the order of the listing, and with it their numbers.
    std::stable_partition(names.begin(), names.end(),
                          [&](const std::string& name) { return COM_EqualNoCase(name, default_name); });
    // Skin numbers index skin_textures, which has MAX_V3_SKINS elements. The minimum keeps a
    // shorter list from being padded with empty names.
    names.resize(std::min<std::size_t>(names.size(), MAX_V3_SKINS));
    Con_DPrintf("Found %d skins files...\n", static_cast<int>(names.size()));
    return names;
}

// Each line is a surface's name, a comma and an image. A surface whose image is missing keeps the one it had, and so
// does every surface when the file is too large to read, or to hold what it names.
void ApplySkinFile(const std::string& file_name, int skin, std::vector<loaded_surface>& surfaces)
{
    Con_DPrintf("Loading new skin...\n");
    // Choices are collected first and applied after the last line, so that running out of memory
    // halfway changes no surface. The pointers hold because the vector of surfaces doesn't grow
    // meanwhile.
    std::vector<std::pair<loaded_surface*, int>> chosen;
    try {
        const std::string text = COM_ReadTextFile(file_name, MAX_GAME_FILE_SIZE).value_or("");
        for (std::string_view rest = text; !rest.empty();) {
            const std::string_view line = COM_TakeLine(rest);
            const std::size_t comma = line.find(',');
            // Surface names must match exactly. Without a comma the whole line is looked up, but
            // the test below skips it anyway.
            const auto surface = std::ranges::find(surfaces, line.substr(0, comma), &loaded_surface::name);
            if (comma == line.npos || comma + 1 == line.size() || surface == surfaces.end())
                continue;

            const std::string path(line.substr(comma + 1));
            Con_DPrintf("Loading %s token-skin...\n", path.c_str());
            const int texture = GL_LoadImageTexture(path, false, true);
            Con_DPrintf(texture != 0 ? "Load texture OK skindata!\n" : "Load texture failed skindata!\n");
            if (texture != 0)
                chosen.emplace_back(&*surface, texture);
        }
    } catch (const std::bad_alloc&) {
        Con_Printf("%s is too large for the memory that is free\n", file_name.c_str());
        return;
    }
    // Applied in the order of the lines, so the last one for a surface wins.
    for (const auto& [surface, texture] : chosen)
        surface->skin_textures[skin] = texture;
}

void StoreInCache(model_t& model, int skin_count, const std::vector<loaded_surface>& surfaces)
{
    mesh_block block;
    model_v3_header_t& data = block.AddHeader<model_v3_header_t>();
    data.frame_count = model.numframes;
    data.skin_count = skin_count;
    const std::span<model_v3_surface> stored = block.AddArray(data.surfaces, surfaces.size());
    for (std::size_t index = 0; index < surfaces.size(); index++) {
        const loaded_surface& surface = surfaces[index];
        stored[index].vertex_count = static_cast<int>(surface.texture_coordinates.size());
        stored[index].skin_textures = surface.skin_textures;
        block.Store(stored[index].triangles, surface.triangles);
        block.Store(stored[index].texture_coordinates, surface.texture_coordinates);
        block.Store(stored[index].positions, surface.positions);
    }
    block.MoveToCache(model);
}

}  // namespace

void Mod_LoadV3Model(model_t& model, byte_span file)
{
    byte_reader in(file);
    in.Seek(COUNTS_OFFSET);
    const auto header = Mesh_ReadWords<file_header>(in);
    if (header.frame_count < 1 || header.surface_count < 0)
        Damaged("it has %i frames of %i surfaces", header.frame_count, header.surface_count);
    model.numframes = header.frame_count;

    // The model's bounds are those of its first frame.
    in.Seek(header.frames_offset);
    model.mins = in.Vec3();
    model.maxs = in.Vec3();
    // One test covers both corners: an infinity or NaN in either carries into the difference, and
    // so does a distance too large for a float.
    if (!VectorIsFinite(model.maxs - model.mins))
        Damaged("its bounds are not finite");

    const std::vector<std::string> skin_files = ListSkinFiles(model.name);
    Con_DPrintf("Procesing  %d meshes...\n", header.surface_count);
    std::vector<loaded_surface> surfaces;
    in.Seek(header.surfaces_offset);
    while (std::ssize(surfaces) < header.surface_count)
        surfaces.push_back(ReadSurface(in, header.frame_count));
    // Runs after the last surface is read, since a skin file may name any of them and the vector
    // must no longer grow.
    for (int skin = 0; skin < std::ssize(skin_files); skin++)
        ApplySkinFile(skin_files[skin], skin, surfaces);

    // Without skin files there is still one skin, number 0, with the shaders' textures.
    StoreInCache(model, std::max(static_cast<int>(skin_files.size()), 1), surfaces);
    model.type = model_type::mesh_v3;
}
