// The texture manager: gives images their OpenGL texture objects, and uploads each image only once.
#include "core/resources/texture.h"

#include <GL/gl.h>

#include <algorithm>
#include <bit>
#include <map>
#include <new>

#include "core/command.h"
#include "core/console.h"
#include "core/crc.h"
#include "core/error.h"
#include "core/host_state.h"
#include "core/resources/resample.h"
#include "core/resources/texture_binding.h"
#include "core/text.h"

// Turns pictures into numbered OpenGL textures and remembers them by name, checksum and size.
// GL_LoadImageTexture reads an image file and passes it to GL_LoadTexture, which returns a known
// number or binds a new one and calls Upload. From there indexed pixels are converted to colours,
// sides are fitted, and the picture goes to OpenGL with or without smaller levels. The manager
// holds the records and the reused buffers, and GL_TextureMode_f changes the filters of textures
// already made.
int next_texture_number = 1;
cvar gl_max_size{.name = "gl_max_size", .string = "0"};
bsp_texture_t checker_texture;

namespace {

constexpr int MIN_UPLOAD_SIDE = 2;
constexpr int MAX_UPLOAD_SIDE = 1024;
constexpr int CHECKER_SIDE = 16;

// The conversion buffer of indexed images keeps the room of a 512 x 512 one from one upload to the next; a larger image
// is converted in memory of its own, which is given back once it is uploaded.
constexpr std::size_t KEPT_CONVERSION_PIXELS = 512 * 512;

struct filter_mode {
    const char* name;
    int minify;
    int magnify;
};

constexpr filter_mode FILTER_MODES[] = {
    {"GL_NEAREST", GL_NEAREST, GL_NEAREST},
    {"GL_LINEAR", GL_LINEAR, GL_LINEAR},
    {"GL_NEAREST_MIPMAP_NEAREST", GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST},
    {"GL_LINEAR_MIPMAP_NEAREST", GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR},
    {"GL_NEAREST_MIPMAP_LINEAR", GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST},
    {"GL_LINEAR_MIPMAP_LINEAR", GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
};

// What gl_texturemode chose.
int gl_filter_min = GL_LINEAR_MIPMAP_LINEAR;
int gl_filter_max = GL_LINEAR;

struct texture_cache_entry_t {
    int number;
    int width;
    int height;
    std::uint16_t crc;
    // Tells GL_ResetTextures_f which textures have smaller levels. The lookup does not compare it,
    // so a picture loaded again with another setting gets its first texture.
    bool mipmap;
};

struct texture_manager {
    std::multimap<std::string, texture_cache_entry_t> records;  // maps may have different pictures under one name
    int unnamed_count = 0;
    std::array<byte, CHECKER_SIDE * CHECKER_SIDE> checker_pixels{};

    // Kept from one upload to the next for their storage.
    image_t upload;
    std::vector<rgba> converted;
} manager;

int UploadSide(int side)
{
    // Clamped first, then rounded up: 300 becomes 512, 5000 becomes 1024 and 0 becomes 2.
    const int rounded = static_cast<int>(std::bit_ceil<unsigned>(std::clamp(side, MIN_UPLOAD_SIDE, MAX_UPLOAD_SIDE)));
    // A gl_max_size below 1 sets no limit; 256 brings a side of 512 down to 256.
    return gl_max_size.Int() >= 1 ? std::min(rounded, gl_max_size.Int()) : rounded;
}

image_t& ScaleForUpload(std::span<const rgba> pixels, int width, int height)
{
    image_t& image = manager.upload;
    image.width = UploadSide(width);
    image.height = UploadSide(height);
    // A picture that already fits is copied, because the caller's pixels must stay as they are
    // while the copy is halved.
    if (image.width == width && image.height == height)
        image.pixels.assign(pixels.begin(), pixels.end());
    else
        GL_ResampleTexture(pixels, width, height, image);
    return image;
}

void UploadLevel(const image_t& image, int level, bool alpha)
{
    glTexImage2D(GL_TEXTURE_2D, level, alpha ? TEXTURE_FORMAT_ALPHA : TEXTURE_FORMAT_SOLID, image.width, image.height,
                 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
}

void SetFilters(int minify)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, gl_filter_max);
}

// These three upload to the texture that is bound, resampled to sides that are powers of two.
void GL_Upload32(std::span<const rgba> pixels, int width, int height, bool alpha)
{
    image_t& image = ScaleForUpload(pixels, width, height);
    UploadLevel(image, 0, alpha);
    // OpenGL needs every level down to 1 x 1 before a mipmap filter works. An 8 x 2 picture goes
    // on as 4 x 1, 2 x 1 and 1 x 1.
    for (int level = 1; image.width > 1 || image.height > 1; level++) {
        GL_MipMap(image);
        UploadLevel(image, level, alpha);
    }
    SetFilters(gl_filter_min);
}

void GL_Upload32Single(std::span<const rgba> pixels, int width, int height, bool alpha)
{
    UploadLevel(ScaleForUpload(pixels, width, height), 0, alpha);
    // The magnifying filter serves for both directions, as it is never a mipmap one. With only
    // level 0 present, a mipmap filter would leave the texture incomplete.
    SetFilters(gl_filter_max);
}

void GL_Upload8(byte_span indexes, int width, int height, bool mipmap, bool alpha)
{
    std::vector<rgba> own;
    std::vector<rgba>& converted = indexes.size() <= KEPT_CONVERSION_PIXELS ? manager.converted : own;
    converted.resize(indexes.size());
    std::ranges::transform(indexes, converted.begin(), [](byte index) { return palette_rgba[index]; });
    // The format with alpha is used only when the caller allows it and some pixel is in fact
    // transparent.
    const bool has_holes = std::ranges::find(indexes, TRANSPARENT_INDEX) != indexes.end();
    (mipmap ? GL_Upload32 : GL_Upload32Single)(converted, width, height, alpha && has_holes);
}

void Upload(byte_span pixels, int width, int height, bool mipmap, bool alpha, int bytes_per_pixel)
{
    if (bytes_per_pixel == INDEXED_PIXEL_BYTES)
        return GL_Upload8(pixels, width, height, mipmap, alpha);
    if (bytes_per_pixel != RGBA_PIXEL_BYTES)
        Sys_Error("GL_LoadTexture: unknown bytesperpixel\n");
    // The count is in whole pixels, which relies on rgba being laid out as the four bytes of a
    // pixel.
    const std::span colors(reinterpret_cast<const rgba*>(pixels.data()), pixels.size() / sizeof(rgba));
    (mipmap ? GL_Upload32 : GL_Upload32Single)(colors, width, height, alpha);
}

bool Mod_HasFullbrights(byte_span indexes)
{
    return std::ranges::any_of(indexes, [](byte index) { return index >= FIRST_FULLBRIGHT_INDEX; });
}

}  // namespace

int GL_LoadTexture(std::string_view identifier, int width, int height, byte_span pixels, bool mipmap, bool alpha,
                   int bytes_per_pixel)
{
    std::string name(identifier);
    if (name.empty()) {
        Con_Printf("GL_LoadTexture: no identifier\n");
        name = COM_Format("%s_%i", "argh", manager.unnamed_count++);
    }

    // Cut to the picture itself, so that bytes behind it do not alter the checksum. The caller
    // must supply at least this many: 16 x 16 takes 256 indexed bytes.
    pixels = pixels.first(static_cast<std::size_t>(width) * height * bytes_per_pixel);
    const std::uint16_t crc = CRC_Block(pixels);
    const auto [first, last] = manager.records.equal_range(name);
    for (auto record = first; record != last; ++record) {
        const texture_cache_entry_t& known = record->second;
        // The checksum alone does not know the shape: the same 16 bytes may be a 2 x 8 or a 4 x 4
        // picture.
        if (known.crc == crc && known.width == width && known.height == height)
            return known.number;
    }
    if (first != last)
        Con_DPrintf("GL_LoadTexture: cache mismatch\n");

    // Recorded only once it holds its pixels: an upload may run out of memory, and the next load of the name would
    // otherwise be handed an empty texture.
    const int number = next_texture_number++;
    // A dedicated server makes no OpenGL calls, yet still hands out and records numbers.
    if (!dedicated_mode) {
        GL_Bind(number);
        Upload(pixels, width, height, mipmap, alpha, bytes_per_pixel);
    }
    manager.records.emplace(name, texture_cache_entry_t{number, width, height, crc, mipmap});
    return number;
}

int GL_LoadTexture(std::string_view identifier, const image_t& image, bool mipmap, bool alpha)
{
    return GL_LoadTexture(identifier, image.width, image.height, AsBytes(image.pixels), mipmap, alpha,
                          RGBA_PIXEL_BYTES);
}

int GL_LoadImageTexture(std::string_view name, bool complain, bool mipmap)
{
    if (dedicated_mode)
        return 0;
    try {
        const std::optional<image_t> image = loadimage(name, complain);
        // The 0 for an image that was not loaded lets callers fall back on something else. The try
        // block covers the upload as well, whose buffers may also fail to be allocated.
        return image ? GL_LoadTexture(name, *image, mipmap, image->HasAlpha()) : 0;
    } catch (const std::bad_alloc&) {
        // Left out, as a damaged image is.
        Con_Printf("%s is too large for the memory that is free\n", std::string(name).c_str());
        return 0;
    }
}

int GL_LoadFirstImageTexture(std::initializer_list<std::string_view> names, bool complain)
{
    for (const std::string_view name : names) {
        // The order of the names is their priority; once one loads, the rest are not tried.
        if (const int texture = GL_LoadImageTexture(name, complain, true))
            return texture;
    }
    return 0;
}

int GL_LoadFullbrightTexture(std::string_view name, int width, int height, byte_span indexes)
{
    // A picture without fullbright pixels gets no mask, and 0 says so.
    if (!Mod_HasFullbrights(indexes))
        return 0;
    std::vector<byte> mask(indexes.begin(), indexes.end());
    // What is not fullbright becomes transparent, leaving only the glowing pixels. The mask is a
    // copy because the caller's pixels are read-only, and the prefix in its name keeps its record
    // apart from the plain picture's.
    std::ranges::replace_if(
        mask, [](byte index) { return index < FIRST_FULLBRIGHT_INDEX; }, TRANSPARENT_INDEX);
    return GL_LoadTexture(COM_Format("fbrm_%s", std::string(name).c_str()), width, height, mask, true, true,
                          INDEXED_PIXEL_BYTES);
}

void R_InitCheckerTexture()
{
    constexpr int HALF = CHECKER_SIDE / 2;
    checker_texture.width = CHECKER_SIDE;
    checker_texture.height = CHECKER_SIDE;
    // Makes four squares of 8 x 8. At (0, 0) both tests agree, giving TRANSPARENT_INDEX; at (8, 0)
    // they differ, giving 0.
    for (int y = 0; y < CHECKER_SIDE; y++)
        for (int x = 0; x < CHECKER_SIDE; x++)
            manager.checker_pixels[y * CHECKER_SIDE + x] = (y < HALF) != (x < HALF) ? 0 : TRANSPARENT_INDEX;
}

int GL_LoadCheckerTexture()
{
    // Needs R_InitCheckerTexture to have run, since the pixels are all 0 before. Later calls find
    // the same checksum and return the same number. Alpha is off, so the TRANSPARENT_INDEX squares
    // are uploaded in the solid format.
    return GL_LoadTexture("notexture", CHECKER_SIDE, CHECKER_SIDE, manager.checker_pixels, true, false,
                          INDEXED_PIXEL_BYTES);
}

void GL_TextureMode_f()
{
    if (Cmd_Argc() == 1) {
        // The minifying filter is enough to identify the mode, as no two rows of the table share
        // one.
        const filter_mode* mode = std::ranges::find(FILTER_MODES, gl_filter_min, &filter_mode::minify);
        if (mode == std::end(FILTER_MODES))
            return Con_Printf("current filter is unknown???\n");
        return Con_Printf("%s\n", mode->name);
    }
    for (const filter_mode& mode : FILTER_MODES) {
        if (COM_EqualNoCase(mode.name, Cmd_Argv(1))) {
            // Both filters must be set before the reset, which applies them to the existing
            // textures.
            gl_filter_min = mode.minify;
            gl_filter_max = mode.magnify;
            return GL_ResetTextures_f();
        }
    }
    Con_Printf("bad filter name\n");
}

void GL_ResetTextures_f()
{
    for (const auto& [name, texture] : manager.records) {
        GL_Bind(texture.number);
        // Textures with a single level keep the filters of their upload, because gl_filter_min may
        // need levels that they lack.
        if (texture.mipmap)
            SetFilters(gl_filter_min);
    }
}
