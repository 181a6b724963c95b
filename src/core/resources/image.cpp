// The search for an image by its name, through the folders, prefixes and formats that it may have.
#include "core/resources/image.h"

#include <algorithm>

#include "core/console.h"
#include "core/filesystem.h"
#include "core/host_state.h"
#include "core/resources/model.h"
#include "core/resources/upcalls.h"
#include "core/text.h"

// Finds and decodes the image that goes with a name. loadimage cleans the name and PlacesOf pairs
// it with folders; for each pair SearchIMAGE tries its prefixes, and for each of those LoadIMAGE
// tries the formats. The first image decoded ends the search, so the order of each list is its
// precedence. A file that fails to decode ends only the formats of that one path, and the next
// prefix is still tried.
std::array<rgba, PALETTE_COLORS> palette_rgba;
cvar gl_themefolder{.name = "gl_themefolder", .string = "textures"};

namespace {

// The values of debug_textures_open and debug_textures_fail that report each step of the search.
constexpr float DEBUG_NAMES = 1;
// Compared for equality, so each value reports its own step alone and not the ones before it.
constexpr float DEBUG_FOLDERS = 2;
constexpr float DEBUG_FILES = 3;

struct image_format {
    const char* extension;
    std::optional<image_t> (*decode)(byte_span file, const char* name);
};

// With both a .tga and a .png of one name, the .tga is taken.
constexpr image_format IMAGE_FORMATS[] = {{".tga", LoadTGA}, {".jpg", LoadJPG}, {".pcx", LoadPCX}, {".png", LoadPNG}};

// A folder finds a path with doubled slashes, but a pack's directory would not.
std::string WithSingleSlashes(std::string path)
{
    // Drops each slash that follows another, so textures//models///a becomes textures/models/a.
    path.erase(std::unique(path.begin(), path.end(), [](char a, char b) { return a == '/' && b == '/'; }), path.end());
    return path;
}

// The first file that exists decides, also when it is damaged or too large to read.
std::optional<image_t> LoadIMAGE(const std::string& base)
{
    if (debug_textures_open.value == DEBUG_FILES)
        Con_Printf("LoadIMAGE?: '%s'\n", base.c_str());
    for (const image_format& format : IMAGE_FORMATS) {
        const std::string name = WithSingleSlashes(base) + format.extension;
        std::optional<file_stream> file = COM_FOpenFile(name);
        if (!file)
            continue;
        const std::optional<std::vector<byte>> bytes = COM_ReadRestOrRefuse(*file, name);
        if (!bytes)
            return std::nullopt;
        return format.decode(*bytes, name.c_str());
    }
    if (debug_textures_fail.value == DEBUG_FILES)
        Con_Printf("LoadIMAGE: '%s' failed open\n", base.c_str());
    return std::nullopt;
}

std::optional<image_t> SearchIMAGE(const std::string& folder, const std::string& name)
{
    if (debug_textures_open.value == DEBUG_FOLDERS)
        Con_Printf("SearchIMAGE: '%s/%s'\n", folder.c_str(), name.c_str());
    // The last prefix is empty and tries the name from the root, without the folder.
    for (const std::string& prefix :
         {folder + "/classic_", folder + "/vantorel_", folder + "/progs/", folder + "/", std::string()}) {
        if (std::optional<image_t> image = LoadIMAGE(prefix + name))
            return image;
    }
    if (debug_textures_fail.value == DEBUG_FOLDERS)
        Con_Printf("SearchIMAGE: '%s/%s' not found has vantorel_ , classic_ , etc..\n", folder.c_str(), name.c_str());
    return std::nullopt;
}

struct image_place {
    std::string folder;
    std::string name;
};

std::vector<image_place> PlacesOf(const std::string& name)
{
    constexpr std::string_view MAP_FOLDER = "maps/";
    const std::string theme = gl_themefolder.string;
    std::vector<image_place> places;
    // Comes first, so an image lying directly in the theme folder beats one at the name's full
    // path.
    if (const std::string_view last_part = COM_SkipPath(name); last_part != name)
        places.push_back({theme, std::string(last_part)});
    places.push_back({theme + "/" + SV_MapName(), name});
    places.push_back({theme, name});
    // The client's world is preferred to the server's, and with neither the place is left out.
    // With the theme textures, maps/start.bsp gives textures/start/, and the slash that
    // SearchIMAGE doubles is removed before the file is opened.
    if (const model_t* world = CL_WorldModel() ? CL_WorldModel() : SV_WorldModel()) {
        std::string_view map = world->name;
        if (map.starts_with(MAP_FOLDER))
            map.remove_prefix(MAP_FOLDER.size());
        places.push_back({theme + "/" + COM_StripExtension(map) + "/", name});
    }
    places.push_back({theme + "/models/", name});
    return places;
}

}  // namespace

bool image_t::HasAlpha() const
{
    return std::ranges::any_of(pixels, [](rgba pixel) { return pixel.alpha != OPAQUE_ALPHA; });
}

std::optional<image_t> loadimage(std::string_view name, bool complain)
{
    const std::string asked(name);
    if (dedicated_mode) {
        Con_DPrintf("Dedicated mode avoid to load %s image\n", asked.c_str());
        return std::nullopt;
    }
    if (debug_textures_open.value == DEBUG_NAMES)
        Con_Printf("loadimage: '%s'\n", asked.c_str());

    // LoadIMAGE adds the extensions itself, so one left here would make it look for name.tga.tga.
    std::string clean = COM_StripExtension(name);
    // Some systems forbid a star in file names, so *water is looked for as #water.
    std::ranges::replace(clean, '*', '#');
    for (const image_place& place : PlacesOf(clean)) {
        if (std::optional<image_t> image = SearchIMAGE(place.folder, place.name))
            return image;
    }
    if (complain || debug_textures_fail.value == DEBUG_NAMES)
        Con_Printf("'%s' external texture not found\n", clean.c_str());
    return std::nullopt;
}
