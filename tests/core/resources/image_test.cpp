// Decoding image files, resampling, and wads.
#include "core/resources/image.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

#include "core/resources/resample.h"
#include "core/resources/wad.h"
#include "core/scope_exit.h"
#include "sample/writers/archives.h"
#include "tests/support/engine_test.h"

namespace {

constexpr rgba RED{255, 0, 0, 255};
constexpr rgba GREEN{0, 255, 0, 255};
constexpr rgba BLUE{0, 0, 255, 255};
using pixels = std::vector<rgba>;

class Images : public engine_test {
protected:
    Images() { StartCore(); }

    // What ImageMagick writes when given those words.
    std::string Convert(const std::string& words, const std::string& format)
    {
        // Emptying the file first means that a run which writes nothing cannot hand back the
        // picture of the previous call.
        folder.Write("converted", "");
        RunTool("convert " + words + " " + format + ":" + folder.Path("converted"));
        return folder.Read("converted");
    }
};

color_palette Primaries()
{
    // Index 255 gets a colour of its own because the wad tests need the last palette entry to be
    // visible where it is not treated as clear.
    color_palette palette;
    palette[1] = {255, 0, 0};
    palette[2] = {0, 255, 0};
    palette[255] = {0, 0, 255};
    return palette;
}

file_bytes Targa(int type, int width, int height, int bits, const file_bytes& data)
{
    constexpr int TOP_DOWN = 0x20;
    byte_writer out;
    // The nine zeros cover the colour map fields and the origin, which makes the header 18 bytes
    // long. The leading 2 is the length of the text "id", which the loader has to skip before it
    // reaches the pixels. The top-down bit is set on purpose, to show that it does not change the
    // result.
    out.Byte(2).Byte(0).Byte(type).Zeros(9).Int16(width).Int16(height).Byte(bits).Byte(TOP_DOWN).Text("id");
    return out.Append(data).bytes;
}

file_bytes Pcx(int max_x, int max_y, int line_bytes, const file_bytes& data)
{
    byte_writer out{{10, 5, 1, 8}};
    // The corners are inclusive, so a max_x of 2 means three pixels. The zeros pad the header to
    // its 128 bytes; line_bytes may exceed the width, and then data must hold the padding too. The
    // palette follows the pixels, introduced by the byte 12.
    out.Int32(0).Int16(max_x).Int16(max_y).Zeros(53).Byte(1).Int16(line_bytes).Zeros(60).Append(data);
    return out.Byte(12).Append(WritePalette(Primaries())).bytes;
}

TEST_F(Images, TargaIsAlwaysBottomUpAndItsPacketsCrossRows)
{
    // The file stores blue, green, red, alpha, so 3, 2, 1, 4 becomes {1, 2, 3, 4}. That is the
    // first pixel in the file and the last in the image, because the rows are turned over.
    EXPECT_EQ(LoadTGA(Targa(2, 1, 2, 32, {3, 2, 1, 4, 0, 0, 255, 255}), "a").value().pixels,
              (pixels{RED, {1, 2, 3, 4}}));

    // Three of blue, then a packet that promises more than the image has room for.
    const file_bytes packets = {0x82, 255, 0, 0, 0x05, 0, 255, 0};
    // 0x82 repeats blue three times, across the end of the first row. 0x05 announces six literal
    // pixels where one is left, so just the green one is taken. The file's rows are blue, blue and
    // blue, green; turned over, they give the expected order.
    EXPECT_EQ(LoadTGA(Targa(10, 2, 2, 24, packets), "a").value().pixels, (pixels{BLUE, GREEN, BLUE, BLUE}));
}

// Deliberately, rows follow the header's bytes per line: reading them as just the image's width skewed every row.
TEST_F(Images, PcxSkipsThePaddingOfItsLines)
{
    // The run of three covers a pixel, the padding, and a pixel of the next line.
    const file_bytes runs = {1, 0xc1, 255, 0xc3, 2, 1, 1, 0};
    // Lines are four bytes for three pixels. 255 needs a run of one, 0xc1, since a byte with both
    // top bits set is itself a run count. Unpacked, the lines are 1, 255, 2, 2 and 2, 1, 1, 0, and
    // the fourth byte of both is dropped.
    EXPECT_EQ(LoadPCX(Pcx(2, 1, 4, runs), "a").value().pixels, (pixels{RED, BLUE, GREEN, GREEN, RED, RED}));
    // 1025 pixels is the widest line accepted here; the table of damaged files below has the same
    // picture one pixel wider, and that is refused.
    EXPECT_EQ(LoadPCX(Pcx(1024, 0, 1026, file_bytes(1026, 1)), "a").value().width, 1025);
}

TEST_F(Images, UnsupportedAndDamagedFilesAreNamed)
{
    Run("developer 1");
    const auto bytes = [](const std::string& text) { return TextBytes(text); };
    // Keeping three quarters of the file leaves the header whole, so the decoder gets as far as
    // the image data before the file runs out.
    const auto cut = [](const std::string& text) { return TextBytes(text.substr(0, text.size() * 3 / 4)); };
    // The four loaders share one signature, so the type of LoadTGA serves for the whole column.
    const struct {
        decltype(&LoadTGA) load;
        file_bytes file;
        const char* message;
    } cases[] = {
        {LoadTGA, Targa(3, 1, 1, 24, {0, 0, 0}), "LoadTGA: bad Only type 2 and 10"},
        {LoadTGA, Targa(2, 1, 1, 16, {0, 0}), "LoadTGA: bad Only 32 or 24 bit"},
        {LoadTGA, Targa(2, 2, 1, 24, {0, 0, 0}), "bad is damaged"},
        // On purpose, truncated files and images over 8192 x 8192 are refused; they were read past their end or
        // asked for more memory than any picture needs.
        {LoadTGA, Targa(10, 65535, 65535, 24, {}), "Not enough ram"},
        {LoadPCX, Pcx(1025, 0, 1026, file_bytes(1026, 1)), "bad Bad pcx file"},
        {LoadPCX, Pcx(9, 9, 10, {1, 2}), "bad is damaged"},
        {LoadJPG, {}, "bad is damaged"},
        {LoadJPG, cut(Convert("rose:", "jpg")), "bad is damaged"},
        {LoadPNG, cut(Convert("rose:", "png")), "bad is damaged"},
        {LoadPNG, bytes(Convert("rose:", "png48")), "Bad png color depth: bad"},
    };
    for (const auto& [load, file, message] : cases) {
        EXPECT_FALSE(load(file, "bad")) << message;
        EXPECT_TRUE(Contains(TakeOutput(), message));
    }
}

TEST_F(Images, FilesOfAnotherProgramDecodeToWhatThatProgramReadsFromThem)
{
    // The alpha of a pixel is its column divided by the width, so it rises from left to right and
    // a decoder that drops or misplaces alpha is noticed.
    const std::string translucent = "-alpha set -channel A -fx i/w +channel";
    const struct {
        decltype(&LoadTGA) load;
        std::string options;
        std::string format;
    } cases[] = {
        {LoadTGA, "", "tga"},
        {LoadTGA, translucent + " -compress RLE", "tga"},
        {LoadPCX, "-colors 200", "pcx"},
        {LoadJPG, "", "jpg"},
        {LoadJPG, "-colorspace Gray -interlace JPEG", "jpg"},
        {LoadPNG, "-interlace PNG", "png24"},
        {LoadPNG, translucent, "png32"},
        {LoadPNG, translucent + " -colors 200", "png8"},
        {LoadPNG, "-colorspace Gray -depth 8", "png"},
    };
    for (const auto& [load, options, format] : cases) {
        SCOPED_TRACE(format + " " + options);
        const std::string file = Convert("rose: -crop 69x45+0+0 +repage " + options, format);
        // The file needs a name of its own, because the next Convert empties and rewrites
        // "converted".
        folder.Write("source", file);

        // The engine takes every targa for bottom-up.
        const bool top_down = format == "tga" && file[17] & 0x20;
        // A targa has no signature at its start, so the tool must be told the format; it
        // recognises the others by their content.
        const std::string source = (format == "tga" ? "tga:" : "") + folder.Path("source");
        // The tool honours the orientation in the file and the engine does not. For a top-down
        // targa the expected picture is therefore flipped, to match rows taken in the opposite
        // order.
        const std::string expected = Convert(source + " -auto-orient -depth 8" + (top_down ? " -flip" : ""), "rgba");

        const image_t image = load(AsBytes(file), "good").value();
        EXPECT_EQ(image.width, 69);
        // The raw bytes are compared as a plain condition, so a mismatch does not print both
        // pictures of 69 * 45 * 4 = 12420 bytes.
        EXPECT_TRUE(AsText(AsBytes(image.pixels)) == expected);
    }
}

std::uint64_t AddressSpaceInUse()
{
    std::uint64_t pages = 0;
    // The first number in statm is the total size of the address space, counted in pages.
    std::ifstream("/proc/self/statm") >> pages;
    return pages * sysconf(_SC_PAGESIZE);
}

// What the decoder gives while the process may take only that much more address space.
std::optional<image_t> DecodeWithRoom(decltype(&LoadTGA) load, const file_bytes& file, std::uint64_t room)
{
    rlimit usual{};
    getrlimit(RLIMIT_AS, &usual);
    // The limit covers the whole address space, so what is in use already has to be added to the
    // room. The hard limit stays as it was: an unprivileged process that lowered it could not
    // raise it again.
    const rlimit tight{AddressSpaceInUse() + room, usual.rlim_max};
    EXPECT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    // The limit must be lifted on every way out, also when the decoder throws, or later
    // allocations in this process would fail.
    const scope_exit restore([&] { setrlimit(RLIMIT_AS, &usual); });
    return load(file, "large");
}

TEST_F(Images, AnImageLargerThanTheFreeMemoryIsRefusedByNameWithTheDecodersOwnMessage)
{
#if defined(VANTOREL_SANITIZE)
    GTEST_SKIP() << "the sanitizers reserve more address space than any such limit";
#endif
    constexpr std::uint64_t MEGABYTE = 1 << 20;
    constexpr int SIDE = 4096;  // 64 MB of pixels
    Run("developer 1");
    const std::string solid = "-size " + std::to_string(SIDE) + "x" + std::to_string(SIDE) + " xc:red";
    // 0xff is a run of 128 pixels, followed by one red pixel as blue, green, red. 4096 * 4096 /
    // 128 = 131072 such packets make a file of 512 KB that unpacks to 64 MB, so it is the pixels
    // and not the file that run out of room.
    const file_bytes packets = byte_writer().Byte(0xff).Byte(0).Byte(0).Byte(255).bytes;
    file_bytes runs;
    for (int packet = 0; packet < SIDE * SIDE / 128; packet++)
        runs.insert(runs.end(), packets.begin(), packets.end());
    // The files are built while the table is, before any limit is set, so the limit meets the
    // decoder alone. The PCX picture needs 1025 * 1025 * 4 bytes, about 4 MB, against a room of 1
    // MB.
    const struct {
        decltype(&LoadTGA) load;
        file_bytes file;
        std::uint64_t room;
        const char* message;
    } cases[] = {
        {LoadTGA, Targa(10, SIDE, SIDE, 24, runs), 16 * MEGABYTE, "Not enough ram for textures warning\n"},
        {LoadPCX, Pcx(1024, 1024, 1025, file_bytes(1025 * 1025, 1)), MEGABYTE, "Not ram for pcx file\n"},
        {LoadPNG, TextBytes(Convert(solid, "png24")), 16 * MEGABYTE, "Not enough ram for PNG textures.\n"},
        {LoadJPG, TextBytes(Convert(solid, "jpg")), 16 * MEGABYTE, "Not enough ram for jpg file\n"},
        // Its pixels fit; the library's own tables of a progressive image do not.
        {LoadJPG, TextBytes(Convert(solid + " -interlace JPEG", "jpg")), 80 * MEGABYTE,
         "Not enough ram for jpg file\n"},
    };
    for (const auto& [load, file, room, message] : cases) {
        EXPECT_FALSE(DecodeWithRoom(load, file, room)) << message;
        // The whole output is compared, so the general line must come first, the decoder's own
        // second, and nothing else may be printed.
        EXPECT_EQ(TakeOutput(), "large is too large for the memory that is free\n" + std::string(message));
        // With the memory back, the same file decodes.
        EXPECT_TRUE(load(file, "large")) << message;
    }
}

std::vector<int> Reds(const image_t& image)
{
    // The resampling tests write their values into red and leave the other channels alone, so one
    // number stands for a pixel.
    std::vector<int> reds;
    for (const rgba pixel : image.pixels)
        reds.push_back(pixel.red);
    return reds;
}

TEST(Resampling, InterpolatesOnBothAxesAndRepeatsTheLastPixel)
{
    image_t scaled{4, 4};
    // Doubling the size steps half a pixel at a time. The first row is 0, 50, 100 and then 100
    // again, as nothing lies to the right to blend with. The second row blends the rows around it:
    // (100 + 41) / 2 = 70.5 is cut to 70.
    GL_ResampleTexture(pixels{{0}, {100}, {200}, {41}}, 2, 2, scaled);
    EXPECT_EQ(Reds(scaled), (std::vector{0, 50, 100, 100, 100, 85, 70, 70, 200, 120, 41, 41, 200, 120, 41, 41}));

    scaled = {2, 2};
    // Six rows become two, a step of three, so rows 0 and 3 are taken. The rows between are
    // skipped, not averaged in.
    GL_ResampleTexture(pixels{{10}, {20}, {30}, {40}, {50}, {60}}, 1, 6, scaled);
    EXPECT_EQ(Reds(scaled), (std::vector{10, 10, 40, 40}));
}

TEST(Resampling, MipLevelsAverageAlsoOnceASideIsOnePixel)
{
    image_t image{4, 2, {{0}, {1}, {100}, {100}, {2}, {4}, {200}, {200}}};
    // The left block gives (0 + 1 + 2 + 4) / 4 = 1.75, cut to 1, and the right one 600 / 4 = 150.
    // The image is then one row high, so the next level averages two pixels instead of four: 151 /
    // 2 gives 75.
    GL_MipMap(image);
    EXPECT_EQ(Reds(image), (std::vector{1, 150}));
    GL_MipMap(image);
    EXPECT_EQ(Reds(image), std::vector{75});
}

using Wads = Images;

TEST_F(Wads, PictureLumpsAreFoundByTheirFirstSixteenLettersInAnyCase)
{
    // The name fills its sixteen-byte field and leaves no room for a terminator, so the comparison
    // has to stop by count. A shorter name that merely begins alike, such as "sixteen", must not
    // match.
    folder.Write("gfx.wad", WriteWad2({{"SixteenLettersXY", indexed_image(3, 2, 9)}}));
    W_LoadWadFile("gfx.wad");
    const wad_picture picture = W_ReadPicture(W_GetLumpName("sixteenLETTERSxy_and_more"));
    EXPECT_EQ(picture.width, 3);
    EXPECT_EQ(AsText(picture.pixels), std::string(6, 9));
    EXPECT_EQ(ErrorOf([] { W_GetLumpName("sixteen"); }), "W_GetLumpinfo: sixteen not found");
}

TEST_F(Wads, ABadPictureWadIsFatal)
{
    const auto error = [&](const byte_writer& file) {
        folder.Write("bad.wad", file.bytes);
        return ErrorOf([] { W_LoadWadFile("bad.wad"); });
    };
    EXPECT_EQ(ErrorOf([] { W_LoadWadFile("none.wad"); }), "W_LoadWadFile: couldn't load none.wad");
    EXPECT_EQ(error(byte_writer().Text("WAD3").Zeros(8)), "Wad file bad.wad doesn't have WAD2 id\n");
    // Deliberately, the directory is checked against the file's length; a damaged wad was read out of bounds.
    EXPECT_TRUE(Contains(error(byte_writer().Text("WAD2").Int32(1 << 27).Int32(12)), "bad.wad is damaged"));
    // The file is 12 + 8 + 24 = 44 bytes long, and its one lump claims bytes 40 to 44, one more
    // than there are.
    EXPECT_TRUE(Contains(error(byte_writer().Text("WAD2").Int32(1).Int32(12).Int32(40).Int32(5).Zeros(24)),
                         "bad.wad is damaged"));
}

TEST_F(Wads, LaterTextureWadsWinAndABraceMakesTheLastColourClear)
{
    // These pictures use index 255 throughout. Under the plain name "blue" that is the palette's
    // blue; under a name that starts with a brace the same pixels come out clear.
    const indexed_image last_colour(16, 32, 255);
    folder.Write("a.wad",
                 WriteWad3({{"Wall", {16, 16, 1}}, {"{grate", last_colour}, {"blue", last_colour}}, Primaries()));
    folder.Write("b.wad", WriteWad3({{"WALL", {16, 16, 2}}}, Primaries()));
    W_LoadTextureWadFile("a.wad", true);
    W_LoadTextureWadFile("b.wad", true);

    EXPECT_EQ(W_GetTexture("wall").value().pixels, pixels(16 * 16, GREEN));
    EXPECT_EQ(W_GetTexture("blue").value().pixels, pixels(16 * 32, BLUE));
    EXPECT_EQ(W_GetTexture("{grate").value().pixels, pixels(16 * 32));
    EXPECT_FALSE(W_GetTexture("floor"));
}

TEST_F(Wads, ABadTextureWadIsOnlyReported)
{
    const auto header = [](int count, int offset) { return byte_writer().Text("WAD3").Int32(count).Int32(offset); };
    // The sizes miss by as little as possible: a table at byte 13 of a 12-byte file, and 31 bytes
    // where an entry takes 32. The last wad has a whole table, but its lump claims 1 << 30 bytes.
    const std::pair<byte_writer, const char*> cases[] = {
        {byte_writer().Text("WAD3"), "unable to read wad header"},
        {byte_writer().Text("WAD2").Zeros(8), "Wad file bad.wad doesn't have WAD3 id"},
        {header(0, 12), "invalid number of lumps (0)"},
        {header(20000, 12), "invalid number of lumps (20000)"},
        {header(1, 13), "unable to seek to lump table"},
        {header(1, 12).Zeros(31), "unable to read lump table"},
        {header(1, 12).Int32(0).Int32(1 << 30).Zeros(8).FixedText("wall", 16), "W_GetTexture: corrupt WAD3 file"},
    };
    for (const auto& [file, message] : cases) {
        folder.Write("bad.wad", file.bytes);
        W_LoadTextureWadFile("bad.wad", false);
        // The lookup has to come before the output is taken, since the last case expects a message
        // from W_GetTexture itself.
        EXPECT_FALSE(W_GetTexture("wall"));
        EXPECT_TRUE(Contains(TakeOutput(), message));
    }
}

}  // namespace
