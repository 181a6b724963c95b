// Loading 2D pictures from files and from gfx.wad, and keeping them for the run.
#include "render/picture_cache.h"

#include <map>
#include <new>
#include <utility>

#include "core/byte_reader.h"
#include "core/console.h"
#include "core/filesystem.h"
#include "core/resources/texture.h"
#include "core/text.h"
#include "render/draw.h"
#include "render/gl_state.h"
#include "render/video.h"

namespace {

constexpr int MAX_CACHED_PICS = 512;
constexpr std::string_view PLAYER_PICTURE = "gfx/menuplyr.lmp";

// A picture that could not be loaded is remembered too, so that it is looked for and reported only once.
std::map<std::string, std::optional<pic_t>, std::less<>> cached_pics;
bool reported_full_cache = false;

std::vector<byte> player_file;

// Keeps the opposite edge from bleeding into a picture that is drawn enlarged.
int Unwrapped(int texture)
{
    GL_Bind(texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

int UploadIndexed(std::string_view name, const wad_picture& picture)
{
    return GL_LoadTexture(name, picture.width, picture.height, picture.pixels, false, true, INDEXED_PIXEL_BYTES);
}

// Its pixels take four bytes each as they are uploaded, which may be more than the system will give: the picture is
// then left out, as a damaged one is.
std::optional<pic_t> LoadLump(const std::string& path, std::vector<byte> file)
{
    try {
        const wad_picture picture = W_ReadPicture(file);
        const pic_t pic{picture.width, picture.height, {.texnum = Unwrapped(UploadIndexed(path, picture))}};
        if (path == PLAYER_PICTURE)
            player_file = std::move(file);
        return pic;
    } catch (const damaged_data& damage) {
        Con_Printf("Draw_CachePic: failed to load '%s': %s\n", path.c_str(), damage.what());
    } catch (const std::bad_alloc&) {
        Con_Printf("%s is too large for the memory that is free\n", path.c_str());
    }
    return std::nullopt;
}

std::optional<pic_t> LoadImage(const std::string& path)
try {
    const std::optional<image_t> image = loadimage(path, false);
    if (!image) {
        Con_Printf("Cant load the image you request...\n");
        return std::nullopt;
    }
    return pic_t{
        image->width, image->height, {.texnum = Unwrapped(GL_LoadTexture(path, *image, false, image->HasAlpha()))}};
} catch (const std::bad_alloc&) {
    Con_Printf("%s is too large for the memory that is free\n", path.c_str());
    return std::nullopt;
}

// A lump is read here; an image only needs to be there, since the image search reads it.
std::optional<pic_t> LoadPic(const std::string& path)
{
    if (!path.ends_with('p')) {
        if (COM_FileExists(path))
            return LoadImage(path);
    } else if (std::optional<std::vector<byte>> file = COM_ReadFile(path)) {
        return LoadLump(path, std::move(*file));
    }
    Con_Printf("Draw_CachePic: failed to load '%s'\n", path.c_str());
    return std::nullopt;
}

int ReplacementTexture(const char* name)
{
    const bool in_wad_folder = COM_FileExists(COM_TempFormat("gfx/wad/%s.tga", name)) ||
                               COM_FileExists(COM_TempFormat("gfx/wad/%s.pcx", name));
    return GL_LoadImageTexture(COM_Format(in_wad_folder ? "gfx/wad/%s" : "gfx/%s", name), false, false);
}

}  // namespace

const pic_t* Draw_CachePic(std::string_view path)
{
    // A dedicated server has nothing to draw with.
    if (vid.width == 0)
        return nullptr;

    auto slot = cached_pics.find(path);
    if (slot == cached_pics.end()) {
        if (cached_pics.size() == MAX_CACHED_PICS) {
            if (!std::exchange(reported_full_cache, true))
                Con_Printf("menu_numcachepics == MAX_CACHED_PICS\n");
            return nullptr;
        }
        slot = cached_pics.emplace(path, std::nullopt).first;
        slot->second = LoadPic(slot->first);
    }
    return slot->second ? &*slot->second : nullptr;
}

const pic_t* Draw_RetryPic(std::string_view path)
{
    if (const auto slot = cached_pics.find(path); slot != cached_pics.end() && !slot->second)
        cached_pics.erase(slot);
    return Draw_CachePic(path);
}

const pic_t& Draw_PicOrEmpty(std::string_view path)
{
    static const pic_t empty;
    const pic_t* pic = Draw_CachePic(path);
    return pic ? *pic : empty;
}

pic_t Draw_WadPic(const char* name)
{
    wad_picture picture;
    try {
        picture = W_ReadPicture(W_GetLumpName(name));
    } catch (const std::runtime_error& error) {
        Con_Printf("Draw_WadPic: failed to load '%s': %s\n", name, error.what());
        return {};
    }
    const int replacement = ReplacementTexture(name);
    return {
        picture.width, picture.height, {.texnum = Unwrapped(replacement ? replacement : UploadIndexed(name, picture))}};
}

wad_picture Draw_PlayerPixels()
{
    return player_file.empty() ? wad_picture{} : W_ReadPicture(player_file);
}
