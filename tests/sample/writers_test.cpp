// Each writer against bytes laid out by hand, so that it cannot share a mistake with the engine's loader.

#include <gtest/gtest.h>

#include "sample/writers/archives.h"
#include "sample/writers/models.h"
#include "sample/writers/palette.h"
#include "sample/writers/wav.h"

using namespace std::string_literals;

namespace {

// Strings carry their length, so zero bytes are compared too and a mismatch prints readably.
std::string Text(const file_bytes& bytes, size_t offset = 0, size_t count = std::string::npos)
{
    return std::string(bytes.begin(), bytes.end()).substr(offset, count);
}

std::string Padded(std::string text, size_t size)
{
    text.resize(size);
    return text;
}

// Small non-negative numbers as 32-bit fields.
std::string Words(std::initializer_list<int> numbers)
{
    // Two bytes are filled in, so a number must stay below 65536: 8000 becomes 64, 31, 0, 0.
    std::string text;
    for (int number : numbers)
        text += {static_cast<char>(number % 256), static_cast<char>(number / 256), 0, 0};
    return text;
}

// 1.0f is 0x3f800000, low byte first. Without the s suffix the string would end at its first zero.
const std::string FLOAT_ONE = "\0\0\x80\x3f"s;

indexed_image Row(std::vector<uint8_t> pixels)
{
    indexed_image image(static_cast<int>(pixels.size()), 1);
    image.pixels = std::move(pixels);
    return image;
}

// It spans 255 units on x and y, so a step of the byte grid is one unit.
model_mesh Triangle()
{
    return {{{0, 0}, {0, 1}, {1, 0}}, {{0, 1, 2}}, {{"flat", {{{0, 0, 0}, {0, 255, 0}, {255, 0, 0}}}}}};
}

}  // namespace

TEST(Writers, Pack)
{
    // The data follows the 12-byte header, so the directory starts at 14; its one entry takes 56 +
    // 4 + 4 = 64 bytes.
    EXPECT_EQ(Text(WritePack({{"a/b", {7, 8}}})),
              "PACK" + Words({14, 64}) + "\7\10" + Padded("a/b", 56) + Words({12, 2}));
    // The second argument pushes the directory back: 14 + 124 = 138.
    EXPECT_EQ(Text(WritePack({{"a/b", {7, 8}}}, 124), 4, 4), Words({138}));
}

TEST(Writers, Wad2)
{
    // The picture is two size fields and one pixel, 9 bytes from 12, which puts the directory at
    // 21.
    EXPECT_EQ(Text(WriteWad2({{"dot", Row({9})}})),
              "WAD2" + Words({1, 21}) + Words({1, 1}) + "\11" + Words({12, 9, 9}) + "B\0\0\0"s + Padded("dot", 16));
}

TEST(Writers, Wad3TextureHasFourLevelsAndThenItsPalette)
{
    color_palette palette;
    palette[0] = {1, 2, 3};
    const file_bytes wad = WriteWad3({{"wall", indexed_image(16, 16, 5)}}, palette);
    // The texture's own header takes 16 + 6 * 4 = 40 bytes, and its level offsets count from
    // there. The levels hold 256 + 64 + 16 + 4 = 340 pixels.
    EXPECT_EQ(Text(wad, 0, 52), "WAD3" + Words({1, 12 + 40 + 340 + 2 + 768}) + Padded("wall", 16) +
                                    Words({16, 16, 40, 40 + 256, 40 + 256 + 64, 40 + 256 + 64 + 16}));
    // The two bytes after the pixels are the number of colours, 256.
    EXPECT_EQ(Text(wad, 52, 345), std::string(340, 5) + "\0\1\1\2\3"s);
}

TEST(Writers, TgaRunsBottomUpInBlueGreenRed)
{
    rgba_image image(2, 2, {1, 2, 3, 4});
    image.At(1, 0) = {5, 6, 7, 8};
    const std::string shape = std::string(9, 0) + "\2\0\2\0"s;
    // The changed pixel is at the top right, and so comes last.
    EXPECT_EQ(Text(WriteTga(image)), "\0\0\2"s + shape + "\40\10" + "\3\2\1\4\3\2\1\4" + "\3\2\1\4\7\6\5\10");
    // \x81 repeats one pixel twice; the top row's pixels differ, so each follows a \0, a packet of
    // one.
    EXPECT_EQ(Text(WriteTga(image, {.alpha = false, .run_length = true})),
              "\0\0\12"s + shape + "\30\0"s + "\x81\3\2\1" + "\0\3\2\1\0\7\6\5"s);
}

TEST(Writers, PcxCodesRunsAndHighIndexesAndPadsItsRows)
{
    const file_bytes pcx = WritePcx(Row({7, 7, 7, 200, 9}), SamplePalette());
    EXPECT_EQ(Text(pcx, 0, 12), "\12\5\1\10\0\0\0\0\4\0\0\0"s);
    // One plane, and 5 pixels rounded up to an even 6 bytes per row.
    EXPECT_EQ(Text(pcx, 65, 3), "\1\6\0"s);
    // \xc3 repeats the 7 three times. 200 is 0xc8, whose two high bits would read as a count, so
    // it needs a run of one. After 9 and the padding, \14 marks the palette.
    EXPECT_EQ(Text(pcx, 128, 7), "\xc3\7\xc1\xc8\11\0\14"s);
    EXPECT_EQ(pcx.size(), 128u + 7 + 768);
}

TEST(Writers, WavWithALoop)
{
    const file_bytes wav = WriteWav({0, 1, -1}, {.rate = 8000, .bits = 8, .loop_start = 1, .loop_length = 2});
    // Three 8-bit samples centred on 0x80 need a padding byte that the data size of 3 leaves out
    // but the total counts: 4 + 24 + 12 + 36 + 40 = 116.
    EXPECT_EQ(Text(wav), "RIFF" + Words({116}) + "WAVE" + "fmt " + Words({16}) + "\1\0\1\0"s + Words({8000, 8000}) +
                             "\1\0\10\0"s + "data" + Words({3}) + "\x80\xff\0\0"s + "cue " + Words({28, 1, 1, 1}) +
                             "data" + Words({0, 0, 1}) + "LIST" + Words({32}) + "adtlltxt" + Words({20, 1, 2}) +
                             "mark" + Words({0, 0}));
    // At 16 bits -2 is held to -1, stored as -32767, and not wrapped round.
    EXPECT_EQ(Text(WriteWav({1, -2}), 44), "\xff\x7f\x01\x80");
}

TEST(Writers, ShadesBrightenInEveryRowAndNeverTurnClear)
{
    const auto brightness = [](int row, float lightness) {
        const rgba_color color = SamplePalette()[Shade(static_cast<hue>(row), lightness)];
        return color.red + color.green + color.blue;
    };
    for (int row = 0; row < 16; row++)
        for (float step = 0; step < 14; step++)
            EXPECT_LT(brightness(row, step / 15), brightness(row, (step + 1) / 15)) << row << " " << step;
    // A lightness beyond the range tried above must still give a visible colour.
    EXPECT_NE(Shade(hue::aether, 2), CLEAR_INDEX);
}

TEST(Writers, ColorMapKeepsColoursInItsMiddleRowAndFullbrightsInAll)
{
    const file_bytes map = WriteColorMap();
    ASSERT_EQ(map.size(), 64u * 256);
    for (size_t index = 0; index < 256; index++)
        EXPECT_EQ(map[32 * 256 + index], index);
    // Index 230 is a fullbright and survives the last row, where an ordinary colour such as 1 has
    // become 0.
    EXPECT_EQ(map[63 * 256 + 230], 230);
    EXPECT_EQ(map[63 * 256 + 1], 0);
}

TEST(Writers, FirstGenerationModel)
{
    const file_bytes file = WriteAliasModel(Triangle(), {{indexed_image(2, 2, 9)}}, {.flags = 8});
    EXPECT_EQ(Text(file, 0, 16), "KOPO" + Words({6}) + FLOAT_ONE + FLOAT_ONE);
    EXPECT_EQ(Text(file, 48, 32), Words({1, 2, 2, 3, 1, 1, 0, 8}));
    // In order: the skin, three texture coordinates, the triangle, then the frame's type, bounds
    // and name. A coordinate of 1 on a skin two pixels wide is stored as 1.
    EXPECT_EQ(Text(file, 84, 88), Words({0}) + "\11\11\11\11" + Words({0, 0, 0, 0, 0, 1, 0, 1, 0}) +
                                      Words({1, 0, 1, 2}) + Words({0}) + "\0\0\0\0\xff\xff\0\0"s + Padded("flat", 16));
    EXPECT_EQ(Text(file, 176, 3), "\0\xff\0"s);
    EXPECT_EQ(file.size(), 184u);
}

TEST(Writers, SecondGenerationModel)
{
    const file_bytes file = WriteV2Model(Triangle(), {"skin"});
    // The last six numbers are offsets, each the one before plus its block: 68 + 64, + 12, + 12, +
    // 52, + 44.
    EXPECT_EQ(Text(file, 0, 132),
              "KOP2" + Words({8, 256, 256, 52, 1, 3, 3, 1, 11, 1, 68, 132, 144, 156, 208, 252}) + Padded("skin", 64));
    // Eleven words: a count of 3, three corners of two coordinates and a vertex number, and a
    // closing 0.
    EXPECT_EQ(Text(file, 208), Words({3, 0, 0, 0, 0}) + FLOAT_ONE + Words({1}) + FLOAT_ONE + Words({0, 2, 0}));
}

TEST(Writers, ThirdGenerationModel)
{
    const file_bytes file = WriteV3Model({{"top", "skin", Triangle()}});
    EXPECT_EQ(Text(file, 0, 108), "KOP3" + Words({15}) + Padded("", 64) + Words({0, 1, 0, 1, 0, 108, 164, 164, 400}));
    // These offsets count from the surface's own start at 164, so its end at 236 is the file's
    // 400.
    EXPECT_EQ(Text(file, 168, 120),
              Padded("top", 64) + Words({0, 1, 1, 3, 1, 108, 120, 188, 212, 236}) + Words({0, 1, 2}) + "skin");
    EXPECT_EQ(Text(file, 164 + 212 + 8, 8), "\0\0\xc0\x3f\0\0\0\0"s);  // 255 * 64 is 0x3fc0
}

TEST(Writers, SpriteWithAGroup)
{
    const file_bytes file = WriteSprite({{Row({4})}, {Row({5}), Row({6})}}, {.oriented = true, .group_interval = 1});
    EXPECT_EQ(Text(file, 0, 12), "KOSP" + Words({1, 3}));
    const std::string shape = Words({0, 0, 1, 1});
    // The group's times run on instead of restarting: its second picture ends at 2, not 1.
    EXPECT_EQ(Text(file, 16), Words({1, 1, 2, 0, 0}) + Words({0}) + shape + "\4" + Words({1, 2}) + FLOAT_ONE +
                                  "\0\0\0\x40"s + shape + "\5" + shape + "\6");
}
