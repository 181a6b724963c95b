// Packs, and WADs of both kinds.

#include "sample/writers/archives.h"

namespace {

// Packs named blocks of bytes into one file: a 12-byte header, the contents end to end, then a
// directory of offsets and sizes. Contents and directory grow in two separate writers, so an
// entry's offset follows from the size of the contents before its own bytes join them. The header
// needs the final sizes and is therefore written after the loops, into a third writer.
constexpr int HEADER_SIZE = 12;
constexpr size_t PACK_NAME_SIZE = 56;
constexpr size_t LUMP_NAME_SIZE = 16;

enum lump_type { LUMP_BARE = '@', LUMP_PICTURE = 'B', LUMP_TEXTURE = 'C' };

struct wad_builder {
    byte_writer contents;
    byte_writer directory;
    int count = 0;

    void Add(std::string_view name, lump_type type, const file_bytes& bytes)
    {
        // Must run before the append below. With a first lump of 100 bytes, the offsets are 12 and
        // 112. The size goes in twice, as stored and as unpacked, because nothing is compressed.
        directory.Int32(HEADER_SIZE + contents.Size()).Count32(bytes.size()).Count32(bytes.size());
        directory.Byte(type).Zeros(3).FixedText(name, LUMP_NAME_SIZE);
        contents.Append(bytes);
        count++;
    }

    file_bytes Finish(std::string_view magic) const
    {
        byte_writer out;
        out.Text(magic).Int32(count).Int32(HEADER_SIZE + contents.Size());
        return out.Append(contents.bytes).Append(directory.bytes).bytes;
    }
};

}  // namespace

file_bytes WritePack(const std::vector<named_file>& files, int start)
{
    byte_writer contents;
    byte_writer directory;
    for (const named_file& file : files) {
        directory.FixedText(file.name, PACK_NAME_SIZE);
        // With `start` at 124, the first file's offset is 124 + 12 = 136.
        directory.Int32(start + HEADER_SIZE + contents.Size()).Count32(file.bytes.size());
        contents.Append(file.bytes);
    }
    byte_writer out;
    out.Text("PACK").Int32(start + HEADER_SIZE + contents.Size()).Int32(directory.Size());
    return out.Append(contents.bytes).Append(directory.bytes).bytes;
}

file_bytes WriteWad2(const std::vector<wad2_lump>& lumps)
{
    wad_builder wad;
    for (const wad2_lump& lump : lumps) {
        if (lump.bare)
            wad.Add(lump.name, LUMP_BARE, lump.image.pixels);
        else
            wad.Add(lump.name, LUMP_PICTURE, WritePicture(lump.image));
    }
    return wad.Finish("WAD2");
}

file_bytes WriteWad3(const std::vector<named_image>& textures, const color_palette& palette)
{
    wad_builder wad;
    for (const named_image& texture : textures)
        wad.Add(texture.name, LUMP_TEXTURE, WriteMipTexture(texture.name, texture.image, &palette));
    return wad.Finish("WAD3");
}
