// WAD archives: gfx.wad with the 2D pictures, and the texture wads of version-30 maps.
#include "core/resources/wad.h"

#include <map>
#include <memory>

#include "core/byte_reader.h"
#include "core/console.h"
#include "core/error.h"
#include "core/filesystem.h"
#include "core/text.h"

namespace {

// Keeps two directories of lumps, both keyed by the names that W_CleanupName makes. W_LoadWadFile
// holds a WAD2 file in memory and records views into it; a failure there goes to Sys_Error.
// W_LoadTextureWadFile reads just the directory of a WAD3 file and leaves the file open, so that
// W_GetTexture can fetch a lump on demand and pass it through W_ReadMipTexture and
// W_TextureToRGBA. On that path a failure costs a message and the wad or texture concerned.
constexpr int WAD_ID_SIZE = 4;
constexpr int WAD_HEADER_SIZE = 12;
constexpr int WAD_ENTRY_SIZE = 32;
constexpr int LUMP_NAME_SIZE = 16;
constexpr int MAX_TEXTURE_LUMPS = 16384;
// Keeps width * height within an int, as Pixels multiplies them: 16384 * 16384 is 268,435,456.
constexpr int MAX_TEXTURE_SIDE = 16384;

struct wad_header {
    // A view into the bytes that were read, which must outlive the header.
    std::string_view id;
    int lump_count;
    int directory_offset;
};

struct wad_lump_t {
    int position;
    int size;
    std::string name;
};

struct texture_wad {
    file_stream file;
    std::string name;
};

struct wad3_lump {
    std::shared_ptr<texture_wad> wad;  // closed once later wads have replaced all of its lumps
    int position;
    int size;
};

std::map<std::string, byte_span> picture_lumps;
std::map<std::string, wad3_lump> texture_lumps;

// Used both for storing and for looking up, so case and anything past 16 characters make no
// difference to a match.
std::string W_CleanupName(std::string_view name)
{
    return COM_Lowercase(name.substr(0, LUMP_NAME_SIZE));
}

wad_header ReadHeader(byte_reader in)
{
    // The braces fix the order of evaluation, so the id, the count and the offset are read as they
    // stand in the file.
    return {AsText(in.Bytes(WAD_ID_SIZE)), in.Int32(), in.Int32()};
}

wad_lump_t ReadEntry(byte_reader& in)
{
    wad_lump_t lump{.position = in.Int32(), .size = in.Int32()};
    in.Skip(8);  // the unpacked size, the type, the compression and padding
    lump.name = W_CleanupName(in.FixedString(LUMP_NAME_SIZE));
    return lump;
}

// Nothing unless the file holds all of it.
std::optional<std::vector<byte>> ReadRange(file_stream& file, std::int64_t position, std::int64_t size)
{
    // The arguments are 64-bit, so the sum of two 32-bit values from a file can't overflow and
    // slip past the test.
    if (position < 0 || size < 0 || position + size > file.Length() || !file.Seek(position))
        return std::nullopt;
    std::vector<byte> bytes(size);
    return file.Read(bytes) == bytes.size() ? std::optional(std::move(bytes)) : std::nullopt;
}

void RegisterTextureLumps(const std::shared_ptr<texture_wad>& wad, byte_reader directory)
{
    while (directory.Remaining() > 0) {
        const wad_lump_t lump = ReadEntry(directory);
        // With the table full, lumps can still replace ones of the same name, but the first new
        // name ends the registration.
        if (texture_lumps.size() == MAX_TEXTURE_LUMPS && !texture_lumps.contains(lump.name))
            return;
        // Replaces an earlier lump of that name, so the wad loaded last wins.
        texture_lumps[lump.name] = {wad, lump.position, lump.size};
    }
}

}  // namespace

void W_LoadWadFile(const char* file_name)
try {
    const std::optional<std::span<byte>> file = COM_LoadHunkFile(file_name);
    if (!file)
        Sys_Error("W_LoadWadFile: couldn't load %s", file_name);
    if (!AsText(*file).starts_with("WAD2"))
        Sys_Error("Wad file %s doesn't have WAD2 id\n", file_name);

    const byte_reader in(*file);
    const wad_header header = ReadHeader(in);
    byte_reader directory = in.Slice(header.directory_offset, std::int64_t{header.lump_count} * WAD_ENTRY_SIZE);
    // The views of a previously loaded file go before the new ones are added.
    picture_lumps.clear();
    while (directory.Remaining() > 0) {
        const wad_lump_t lump = ReadEntry(directory);
        // Unlike the assignment for texture lumps, emplace keeps the first of two lumps with the
        // same name.
        picture_lumps.emplace(lump.name, in.Slice(lump.position, lump.size).Bytes(lump.size));
    }
} catch (const damaged_data& damage) {
    Sys_Error("%s is damaged: %s", file_name, damage.what());
}

byte_span W_GetLumpName(std::string_view name)
{
    const auto found = picture_lumps.find(W_CleanupName(name));
    if (found == picture_lumps.end())
        Sys_Error("W_GetLumpinfo: %s not found", std::string(name).c_str());
    return found->second;
}

wad_picture W_ReadPicture(byte_span lump)
{
    byte_reader in(lump);
    const int width = in.Int32();
    const int height = in.Int32();
    if (width < 1 || height < 1)
        Damaged("a picture measures %i x %i", width, height);
    // One byte for each pixel, right after the two sizes. The product is taken in 64 bits, so that
    // huge sides can't wrap round to a small length.
    return {width, height, in.Bytes(std::int64_t{width} * height)};
}

void W_LoadTextureWadFile(const std::string& file_name, bool complain)
{
    std::optional<file_stream> file = COM_FOpenFile(file_name);
    if (!file) {
        if (complain)
            Con_Printf("W_LoadTextureWadFile: couldn't find %s\n", file_name.c_str());
        return;
    }

    const auto header_bytes = ReadRange(*file, 0, WAD_HEADER_SIZE);
    if (!header_bytes)
        return Con_Printf("W_LoadTextureWadFile: unable to read wad header\n");
    const wad_header header = ReadHeader(byte_reader(*header_bytes));
    if (header.id != "WAD3")
        return Con_Printf("W_LoadTextureWadFile: Wad file %s doesn't have WAD3 id\n", file_name.c_str());
    // The upper limit also bounds the directory read below: 16384 entries of 32 bytes are 524,288,
    // well within an int.
    if (header.lump_count < 1 || header.lump_count > MAX_TEXTURE_LUMPS)
        return Con_Printf("W_LoadTextureWadFile: invalid number of lumps (%i)\n", header.lump_count);
    if (header.directory_offset < 0 || header.directory_offset > file->Length())
        return Con_Printf("W_LoadTextureWadFile: unable to seek to lump table\n");
    const auto directory = ReadRange(*file, header.directory_offset, header.lump_count * WAD_ENTRY_SIZE);
    if (!directory)
        return Con_Printf("W_LoadTextureWadFile: unable to read lump table\n");

    // The open file moves into a record that its lumps share, so it must not be used through the
    // local variable after this.
    RegisterTextureLumps(std::make_shared<texture_wad>(texture_wad{std::move(*file), file_name}),
                         byte_reader(*directory));
}

// A lump may be as long as a signed 32-bit size says, and its texture as large as its header says: memory that cannot
// be had for either leaves the texture out, as damage does.
std::optional<image_t> W_GetTexture(std::string_view name)
{
    const auto found = texture_lumps.find(W_CleanupName(name));
    if (found == texture_lumps.end())
        return std::nullopt;
    const wad3_lump& lump = found->second;
    try {
        const auto bytes = ReadRange(lump.wad->file, lump.position, lump.size);
        // Thrown inside the try block, so that it ends in the same message as damage within the
        // lump.
        if (!bytes)
            Damaged("it lies outside the file");
        return W_TextureToRGBA(W_ReadMipTexture(*bytes));
    } catch (const damaged_data& damage) {
        Con_Printf("W_GetTexture: corrupt WAD3 file (%s: %s)\n", std::string(name).c_str(), damage.what());
    } catch (const std::bad_alloc&) {
        Con_Printf("W_GetTexture: %s in %s is too large for the memory that is free (%i bytes)\n",
                   std::string(name).c_str(), lump.wad->name.c_str(), lump.size);
    }
    return std::nullopt;
}

byte_span mip_texture::Pixels() const
{
    return byte_reader(levels).Bytes(width * height);
}

mip_texture W_ReadMipTexture(byte_span lump)
{
    byte_reader in(lump);
    mip_texture texture{std::string(in.FixedString(LUMP_NAME_SIZE)), in.Int32(), in.Int32()};
    if (texture.width < 1 || texture.width > MAX_TEXTURE_SIDE || texture.height < 1 ||
        texture.height > MAX_TEXTURE_SIDE)
        Damaged("texture %s measures %i x %i", texture.name.c_str(), texture.width, texture.height);
    // An offset of 0 leaves levels empty: the lump then gives only a name and a size.
    if (const int offset = in.Int32(); offset != 0) {
        in.Seek(offset);
        // Asks for at least one byte, so that an offset at the very end of the lump counts as
        // damage instead of passing for a texture without levels.
        texture.levels = in.Bytes(std::max<std::int64_t>(in.Remaining(), 1));
    }
    return texture;
}

image_t W_TextureToRGBA(const mip_texture& texture)
{
    const byte_span indexes = texture.Pixels();

    // The four levels take 1 + 1/4 + 1/16 + 1/64 of the first; a colour count stands between them and the palette.
    byte_reader in(texture.levels);
    // 85/64 is the sum of those fractions. For 64 x 64 the first level has 4096 bytes and all four
    // have 5440, so the palette starts at 5442.
    in.Skip(std::ssize(indexes) * 85 / 64 + sizeof(std::uint16_t));
    const byte_span palette = in.Bytes(PALETTE_BYTES);

    // Only in textures whose names start with a brace does TRANSPARENT_INDEX become an empty
    // pixel; elsewhere it is looked up in the palette like other indexes.
    const bool has_holes = texture.name.starts_with('{');
    image_t image{texture.width, texture.height};
    image.pixels.reserve(indexes.size());
    for (const byte index : indexes)
        image.pixels.push_back(has_holes && index == TRANSPARENT_INDEX ? rgba{} : PaletteEntry(palette, index));
    return image;
}
