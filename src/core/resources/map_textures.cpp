// A map's textures, with their replacement images and animations, and its light samples.
#include <algorithm>
#include <map>

#include "core/byte_reader.h"
#include "core/console.h"
#include "core/crc.h"
#include "core/error.h"
#include "core/filesystem.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/resources/loaders.h"
#include "core/resources/scripts.h"
#include "core/resources/texture.h"
#include "core/resources/upcalls.h"
#include "core/resources/wad.h"
#include "core/text.h"

namespace {

// Turns the map's texture lump into texture records and its lighting lump into samples of one
// common format. Each texture tries an outside image first, then the pixels in the map or, for
// version 30, a wad, and falls back on the checker pattern. Once the textures are loaded, those
// whose names begin with + are linked into animations, which needs the full set. Lighting leaves
// LIGHT_SAMPLE_BYTES for each sample whatever it came from, and the faces, read later, count on
// that.
constexpr int EMPTY_SLOT = -1;
constexpr int TEXTURE_ALIGNMENT = 16;
constexpr int SKY_WIDTH = 256;
constexpr int SKY_HEIGHT = 128;
constexpr int DARKEST_LUMA = 32;  // red + green + blue
constexpr int LIQUID_COLOR_STEP = 25;
constexpr int MAX_ANIMATION_FRAMES = 10;
constexpr int TICKS_PER_FRAME = 2;
constexpr int LIT_VERSION = 1;
// Four characters of identification and a version number of four bytes.
constexpr int LIT_HEADER_SIZE = 8;

constexpr std::pair<std::string_view, sky_weather> WEATHER_PREFIXES[] = {
    {"skyrain", sky_weather::rain}, {"skylight", sky_weather::light}, {"skysnow", sky_weather::snow}};

constexpr std::pair<std::string_view, liquid_effect> LIQUID_PREFIXES[] = {{"*lava_fx", liquid_effect::lava},
                                                                          {"*tele_fx", liquid_effect::teleport},
                                                                          {"*waterfx", liquid_effect::water},
                                                                          {"*no_draw", liquid_effect::no_draw}};

// The size must match exactly. A sky texture of another size is loaded like an ordinary picture.
bool IsSky(const bsp_texture_t& texture, int width, int height)
{
    return texture.NameStarts("sky") && width == SKY_WIDTH && height == SKY_HEIGHT;
}

void UseAsSky(bsp_texture_t& texture, byte_span pixels, int bytes_per_pixel)
{
    // The layers have a fixed size, so this replaces whatever size the map gave, unlike an
    // ordinary replacement image.
    texture.width = SKY_WIDTH;
    texture.height = SKY_HEIGHT;
    // The weather below is set on a dedicated server too, which just skips the layers.
    if (!dedicated_mode)
        R_InitSkyLayers(pixels, bytes_per_pixel);
    for (const auto& [prefix, weather] : WEATHER_PREFIXES) {
        if (texture.NameStarts(prefix))
            texture.weather = weather;
    }
}

void UseChecker(bsp_texture_t& texture)
{
    texture.width = checker_texture.width;
    texture.height = checker_texture.height;
    texture.texture_number = GL_LoadCheckerTexture();
}

// The texture keeps the size that the map gives it, so that a finer image covers the same area.
void UseReplacement(bsp_texture_t& texture, const image_t& image)
{
    texture.has_alpha = image.HasAlpha();
    texture.texture_number = GL_LoadTexture(texture.name, image, true, texture.has_alpha);
}

// Loads an optional glow image that goes with a replacement. Texels whose colours add up to 32 or
// less become transparent: (10, 10, 12) vanishes and (10, 10, 13) stays. Without such an image the
// texture is left as it was.
void LoadLuma(bsp_texture_t& texture)
{
    std::optional<image_t> luma = loadimage(COM_Format("%s_luma", texture.name), false);
    if (!luma)
        return;
    for (rgba& texel : luma->pixels) {
        if (texel.red + texel.green + texel.blue <= DARKEST_LUMA)
            texel.alpha = 0;
    }
    texture.fullbright_texture = GL_LoadTexture(COM_Format("fbrm_%s", texture.name), *luma, true, true);
}

// Three digits after the prefix give the colour: *lava_fx500 is (125, 0, 0).
void ReadLiquidName(bsp_texture_t& texture)
{
    for (const auto& [prefix, effect] : LIQUID_PREFIXES) {
        if (!texture.NameStarts(prefix))
            continue;
        texture.liquid = effect;
        const std::string_view digits = texture.name + prefix.size();
        // A name that ends too soon or goes on with something other than a digit still gets its
        // effect, but keeps the colour it had.
        if (digits.size() >= texture.liquid_color.size() && digits[0] >= '0' && digits[0] <= '9') {
            for (std::size_t channel = 0; channel < texture.liquid_color.size(); channel++)
                texture.liquid_color[channel] = (digits[channel] - '0') * LIQUID_COLOR_STEP;
        }
    }
}

// One widespread texture has stray bright pixels in its first row.
void MendKnownTexture(const mip_texture& stored, std::span<byte> pixels)
{
    constexpr int SIDE = 32;
    constexpr std::uint16_t FAULTY_CRC = 0xff71;
    // The checksum makes sure that only the known picture is changed, and not another one of the
    // same name and size. The last row is copied over the first.
    if (stored.name == "shot1sid" && stored.width == SIDE && stored.height == SIDE && CRC_Block(pixels) == FAULTY_CRC)
        std::ranges::copy(pixels.last(SIDE), pixels.begin());
}

void UseIndexedPixels(bsp_texture_t& texture, const mip_texture& stored)
{
    // The stored pixels are read-only, and the mending needs to write, so it gets a copy.
    const byte_span first_level = stored.Pixels();
    std::vector<byte> pixels(first_level.begin(), first_level.end());
    MendKnownTexture(stored, pixels);
    ReadLiquidName(texture);
    texture.texture_number =
        GL_LoadTexture(texture.name, stored.width, stored.height, pixels, true, false, INDEXED_PIXEL_BYTES);
    if (texture.NameStarts("nofb"))
        return;
    // A result of zero means that there is no overlay, and the field then keeps its value.
    if (const int overlay = GL_LoadFullbrightTexture(texture.name, stored.width, stored.height, pixels))
        texture.fullbright_texture = overlay;
}

// Picks the first source that applies: an outside image, the checker if the map has a name but no
// pixels, the sky, and last the stored pixels. A glow image is looked for only beside an outside
// image, as stored pixels can get an overlay of their own.
void LoadVersion29(bsp_texture_t& texture, const mip_texture& stored)
{
    if (const std::optional<image_t> image = loadimage(texture.name, false)) {
        // Judged by the size of the image and not of the stored texture, because these are the
        // pixels that the sky layers are made from.
        if (IsSky(texture, image->width, image->height))
            UseAsSky(texture, AsBytes(image->pixels), RGBA_PIXEL_BYTES);
        else
            UseReplacement(texture, *image);
        LoadLuma(texture);
    } else if (stored.levels.empty()) {
        UseChecker(texture);
    } else if (IsSky(texture, stored.width, stored.height)) {
        UseAsSky(texture, stored.Pixels(), INDEXED_PIXEL_BYTES);
    } else {
        UseIndexedPixels(texture, stored);
    }
    // Comes after the branches so that it overrides an overlay that one of them has found.
    if (texture.NameStarts("snow"))
        texture.fullbright_texture = NO_FULLBRIGHT;
}

// An outside image wins and keeps the map's size for the texture. Otherwise the pixels come from
// the map, or from a wad if the map holds just the name, and the texture takes their size. If
// neither has them, the checker is used.
void LoadVersion30(bsp_texture_t& texture, const mip_texture& stored)
{
    if (const std::optional<image_t> image = loadimage(texture.name, false))
        return UseReplacement(texture, *image);

    // A name that begins with a brace marks a texture with see-through parts. For a replacement
    // image the pixels decide this instead.
    texture.has_alpha = texture.NameStarts("{");
    const std::optional<image_t> image = stored.levels.empty() ? W_GetTexture(stored.name) : W_TextureToRGBA(stored);
    if (!image)
        return UseChecker(texture);
    texture.width = image->width;
    texture.height = image->height;
    texture.texture_number = GL_LoadTexture(texture.name, *image, true, texture.has_alpha);
}

bsp_texture_t* LoadTexture(const model_t& map, const mip_texture& stored)
{
    if (stored.width % TEXTURE_ALIGNMENT != 0 || stored.height % TEXTURE_ALIGNMENT != 0)
        throw worded_damage(COM_Format("Texture %s is not 16 aligned", stored.name.c_str()));

    bsp_texture_t& texture = *Hunk_AllocRecord<bsp_texture_t>(COM_FileBase(map.name));
    // The prefix tests here and in the map loader are in lower case and depend on this. The wad
    // and script lookups get the name as it was stored.
    COM_StrCopy(texture.name, COM_Lowercase(stored.name));
    texture.width = stored.width;
    texture.height = stored.height;
    texture.script_index = R_FindTextureScript(stored.name);
    if (debug_textures_open.Enabled()) {
        const std::string path = COM_Format("%s/%s", gl_themefolder.string, texture.name);
        Con_Printf(map.version30 ? "%s\n" : "Loading %s for V1\n", path.c_str());
    }
    (map.version30 ? LoadVersion30 : LoadVersion29)(texture, stored);
    return &texture;
}

// The frames +0name to +9name, and the alternate ones +aname to +jname.
struct texture_animation {
    // The braces still mean ten null pointers and not a list of two elements, since the number 10
    // is no pointer.
    std::vector<bsp_texture_t*> main{MAX_ANIMATION_FRAMES, nullptr};
    std::vector<bsp_texture_t*> alternate{MAX_ANIMATION_FRAMES, nullptr};
};

// Gives each frame its share of the cycle and a link to the next. With 4 frames the total is 8
// ticks, and frame 3 runs from 6 to 8 and leads back to frame 0. The alternate link goes to the
// first frame of the other sequence, whichever frame it starts from. An empty sequence is left
// alone.
void LinkFrames(std::span<bsp_texture_t*> frames, std::span<bsp_texture_t*> others)
{
    const int count = static_cast<int>(frames.size());
    for (int index = 0; index < count; index++) {
        bsp_texture_t& frame = *frames[index];
        frame.anim_total = count * TICKS_PER_FRAME;
        frame.anim_min = index * TICKS_PER_FRAME;
        frame.anim_max = frame.anim_min + TICKS_PER_FRAME;
        frame.anim_next = frames[(index + 1) % count];
        frame.alternate = others.empty() ? nullptr : others[0];
    }
}

void LinkAnimations(std::span<bsp_texture_t*> textures)
{
    // The keys are views into the names of the textures, which stay in place on the hunk while
    // this map is in use.
    std::map<std::string_view, texture_animation> animations;
    for (bsp_texture_t* texture : textures) {
        if (!texture || !texture->NameStarts("+"))
            continue;
        const char frame = texture->name[1];
        // The name after the two leading characters is the key, so +0slip and +aslip land in one
        // animation. If two textures claim the same frame, the later one is kept.
        if (frame >= '0' && frame < '0' + MAX_ANIMATION_FRAMES)
            animations[texture->name + 2].main[frame - '0'] = texture;
        else if (frame >= 'a' && frame < 'a' + MAX_ANIMATION_FRAMES)
            animations[texture->name + 2].alternate[frame - 'a'] = texture;
        else
            Damaged("Bad animating texture %s", texture->name);
    }
    for (auto& [name, animation] : animations) {
        // Gaps are closed before linking, which follows each pointer without a test: frames 0 and
        // 2 alone become a cycle of two. Both lists must be done first, because each call also
        // looks at the other list.
        std::erase(animation.main, nullptr);
        std::erase(animation.alternate, nullptr);
        LinkFrames(animation.main, animation.alternate);
        LinkFrames(animation.alternate, animation.main);
    }
}

// The samples of the map's .lit file, when it has a sound one.
std::optional<std::vector<byte>> LoadColoredLight(const model_t& map, std::size_t sample_count)
{
    const std::string path = COM_StripExtension(map.name) + ".lit";
    std::optional<std::vector<byte>> file = COM_ReadFile(path);
    if (!file)
        return std::nullopt;

    byte_reader in(*file);
    // The size is tested first, so that the header can be read and the subtraction further down
    // cannot go below zero.
    if (in.Size() < LIT_HEADER_SIZE || in.FixedString(4) != "VLIT") {
        Con_Printf("Corrupt .lit file (old version?), ignoring\n");
    } else if (const int version = in.Int32(); version != LIT_VERSION) {
        // A file that cannot be used costs a message and not the map, which then falls back on its
        // own samples. A missing file is not mentioned.
        Con_Printf("Unknown .lit file version (%d)\n", version);
    } else if (file->size() - LIT_HEADER_SIZE < sample_count * LIGHT_SAMPLE_BYTES) {
        Con_Printf("%s is too short for its map, ignoring\n", path.c_str());
    } else {
        Con_DPrintf("%s loaded\n", path.c_str());
        // Without the header, an offset into the samples counts from the first byte, as it does
        // for the map's own.
        file->erase(file->begin(), file->begin() + LIT_HEADER_SIZE);
        return file;
    }
    return std::nullopt;
}

}  // namespace

void Mod_LoadTextures(model_t& map, byte_span lump)
{
    // The map is left with no textures, which ReadTexinfo takes as the sign to use the checker
    // throughout.
    if (lump.empty())
        return;
    try {
        byte_reader in(lump);
        const std::int64_t count = in.Int32();
        // The offsets get a reader of their own, since the other one jumps about in the lump to
        // reach the textures.
        byte_reader offsets(in.Bytes(count * static_cast<int>(sizeof(std::int32_t))));
        map.textures = Hunk_AllocArray<bsp_texture_t*>(count, COM_FileBase(map.name));
        for (bsp_texture_t*& slot : map.textures) {
            // An empty slot stays in the array as null, because the texture mappings refer to
            // textures by slot number.
            if (const int offset = offsets.Int32(); offset != EMPTY_SLOT) {
                in.Seek(offset);
                // The table gives no lengths, so the texture reader is handed the rest of the
                // lump.
                slot = LoadTexture(map, W_ReadMipTexture(in.Bytes(in.Remaining())));
            }
        }
    } catch (const worded_damage&) {
        throw;
    } catch (const damaged_data& damage) {
        Damaged("in its textures, %s", damage.what());
    }
    // Outside the try block, so a bad animation name is reported without the words about the
    // textures before it.
    LinkAnimations(map.textures);
}

// Version 30 samples and those of a .lit file are copied as they are. Other version 29 samples
// have a single brightness byte, which is repeated for each byte of a sample and so gives grey
// light.
void Mod_LoadLighting(model_t& map, byte_span lump)
{
    const auto colored = map.version30 ? std::nullopt : LoadColoredLight(map, lump.size());
    // This view may point into the vector held by colored, which has to outlive the copying below.
    const byte_span source = colored ? *colored : lump;
    const int copies = map.version30 || colored ? 1 : LIGHT_SAMPLE_BYTES;

    const std::span<byte> samples = Hunk_AllocArray<byte>(std::ssize(source) * copies, COM_FileBase(map.name));
    auto out = samples.begin();
    for (const byte value : source)
        out = std::fill_n(out, copies, value);
    map.lightdata = samples;
}
