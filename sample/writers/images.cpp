// Pictures, mip textures, TGA and PCX files.

#include "sample/writers/images.h"

namespace {

// Turns images held in memory into the bytes of palettes, pictures, mip textures, TGA and PCX
// files. Pixels are copied as they are, sampled down for mip levels, or handed row by row to
// helpers that can code runs. Since those helpers see one row at a time, no run crosses from one
// row into the next.
constexpr int MIP_LEVELS = 4;
constexpr size_t MIP_NAME_SIZE = 16;
// The name's 16 bytes, width and height at 4 each, and four offsets of 4: 16 + 8 + 16 = 40.
constexpr int MIP_HEADER_SIZE = 40;

constexpr int TGA_TRUE_COLOR = 2;
constexpr int TGA_RUN_LENGTH = 10;
constexpr int TGA_RUN_FLAG = 0x80;
constexpr size_t TGA_LONGEST_RUN = 128;

constexpr size_t PCX_HEADER_SIZE = 128;
constexpr int PCX_RUN_FLAGS = 0xc0;
constexpr size_t PCX_LONGEST_RUN = 63;
constexpr int PCX_PALETTE_MARK = 12;

// How many pixels at the front equal the first.
template <typename Pixel>
size_t RunLength(std::span<const Pixel> pixels, size_t limit)
{
    // Needs at least one pixel. Starting at 1 makes the callers' loops advance on each pass.
    size_t length = 1;
    while (length < limit && length < pixels.size() && pixels[length] == pixels[0])
        length++;
    return length;
}

void AppendTgaRow(byte_writer& out, std::span<const rgba_color> row, tga_options options)
{
    while (!row.empty()) {
        const size_t run = options.run_length ? RunLength(row, TGA_LONGEST_RUN) : 1;
        // The byte holds the length less one, with the high bit set for a repeated pixel: five
        // equal pixels give 0x84 and one colour. A lone pixel gets 0, a literal packet of one.
        if (options.run_length)
            out.Byte(run > 1 ? TGA_RUN_FLAG | static_cast<int>(run - 1) : 0);
        out.Byte(row[0].blue).Byte(row[0].green).Byte(row[0].red);
        if (options.alpha)
            out.Byte(row[0].alpha);
        row = row.subspan(run);
    }
}

void AppendPcxRow(byte_writer& out, std::span<const uint8_t> row)
{
    while (!row.empty()) {
        const size_t run = RunLength(row, PCX_LONGEST_RUN);
        // A lone byte of 0xc0 or more would read as a run count, so it becomes a run of one: 0xc5
        // is written as 0xc1 0xc5.
        if (run > 1 || row[0] >= PCX_RUN_FLAGS)
            out.Byte(PCX_RUN_FLAGS | static_cast<int>(run));
        out.Byte(row[0]);
        row = row.subspan(run);
    }
}

}  // namespace

file_bytes WritePalette(const color_palette& palette)
{
    byte_writer out;
    for (const rgba_color& color : palette)
        out.Byte(color.red).Byte(color.green).Byte(color.blue);
    return out.bytes;
}

file_bytes WritePicture(const indexed_image& image)
{
    return byte_writer().Int32(image.width).Int32(image.height).Append(image.pixels).bytes;
}

file_bytes WriteMipTexture(std::string_view name, const indexed_image& image, const color_palette* palette)
{
    byte_writer out;
    byte_writer levels;
    out.FixedText(name, MIP_NAME_SIZE).Int32(image.width).Int32(image.height);
    for (int level = 0; level < MIP_LEVELS; level++) {
        // Offsets count from the start of the texture. For a 16 by 16 image they are 40, 296, 360
        // and 376.
        out.Int32(MIP_HEADER_SIZE + levels.Size());
        // Each level picks every second, fourth or eighth pixel of the full image, without
        // averaging.
        for (int y = 0; y < image.height >> level; y++)
            for (int x = 0; x < image.width >> level; x++)
                levels.Byte(image.At(x << level, y << level));
    }
    out.Append(levels.bytes);
    if (palette)
        out.Int16(std::ssize(*palette)).Append(WritePalette(*palette));
    return out.bytes;
}

file_bytes WriteTga(const rgba_image& image, tga_options options)
{
    byte_writer out;
    out.Zeros(2).Byte(options.run_length ? TGA_RUN_LENGTH : TGA_TRUE_COLOR);  // no identification, no colour map
    out.Zeros(9).Int16(image.width).Int16(image.height);                      // the colour map's shape, the origin
    out.Byte(options.alpha ? 32 : 24).Byte(options.alpha ? 8 : 0);            // bits a pixel, of which alpha
    // With no origin flag set in the header, TGA rows run from the bottom up.
    for (int y = image.height - 1; y >= 0; y--)
        AppendTgaRow(out, {&image.At(0, y), static_cast<size_t>(image.width)}, options);
    return out.bytes;
}

file_bytes WritePcx(const indexed_image& image, const color_palette& palette)
{
    // Rounds up to an even number: 15 becomes 16, and 16 stays.
    const int row_size = (image.width + 1) & ~1;
    byte_writer out;
    out.Byte(10).Byte(5).Byte(1).Byte(8);  // maker, version, run-length coding, bits a pixel
    // The corners are inclusive, hence the last column and row rather than the size.
    out.Int16(0).Int16(0).Int16(image.width - 1).Int16(image.height - 1);
    out.Zeros(53).Byte(1).Int16(row_size).Int16(1);  // resolution and small palette; one plane; in colour
    out.bytes.resize(PCX_HEADER_SIZE);
    for (int y = 0; y < image.height; y++) {
        AppendPcxRow(out, {&image.At(0, y), static_cast<size_t>(image.width)});
        // A zero is below the run flags, so it can stand as a literal byte.
        out.Zeros(static_cast<size_t>(row_size - image.width));
    }
    return out.Byte(PCX_PALETTE_MARK).Append(WritePalette(palette)).bytes;
}
