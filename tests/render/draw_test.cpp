// 2D pictures, their cache and the drawing primitives.
#include "render/draw.h"

#include "core/filesystem.h"
#include "core/resources/image.h"
#include "render/gl_state.h"
#include "render/picture_scripts.h"
#include "sample/writers/palette.h"
#include "tests/support/screen_test.h"
#include "tests/support/virtual_display.h"

namespace {

constexpr rgba_color BLACK{0, 0, 0};
constexpr rgba_color ORANGE{200, 100, 0};

using Drawing = screen_test;

TEST_F(Drawing, ALumpKeepsItsColorsAndItsHolesAndAnImageItsSize)
{
    // The lump is 16 by 8 pixels of palette index 100 with a single hole at (3, 3).
    indexed_image lump(16, 8, 100);
    lump.At(3, 3) = CLEAR_INDEX;
    folder.Write("pics/lump.lmp", WritePicture(lump));
    folder.Write("pics/image.tga", WriteTga(rgba_image(32, 4, ORANGE)));
    StartScreen();

    Paint([] {
        // The fill is drawn first, so that index 40 lies behind the hole. It is 12 pixels wide and
        // stops short of column 16, which therefore stays black and shows where the lump ends.
        Draw_FillPalette(0, 0, 12, 40, 40);
        Draw_PicQuad(0, 0, *Draw_CachePic("pics/lump.lmp"));
        Draw_PicAlpha(100, 0, *Draw_CachePic("pics/image.tga"), 0.5f);
        Draw_PicQuad(100, 20, *Draw_CachePic("pics/image.tga"));
    });
    // (15, 7) is the lump's last pixel and (16, 7) the first beyond its right edge.
    EXPECT_TRUE(SameColor(Pixel(15, 7), SamplePalette()[100]));
    EXPECT_TRUE(SameColor(Pixel(3, 3), SamplePalette()[40]));
    EXPECT_TRUE(SameColor(Pixel(16, 7), BLACK));
    // The image starts at x = 100 and is 32 wide, so column 131 is its last. Half of (200, 100, 0)
    // over black gives (100, 50, 0).
    EXPECT_TRUE(SameColor(Pixel(131, 3), {100, 50, 0}));
    EXPECT_TRUE(SameColor(Pixel(131, 23), ORANGE));
    EXPECT_TRUE(SameColor(Pixel(132, 23), BLACK));
}

// On purpose, a picture is checked against its file and its name kept inside the game folders; a short file was
// read past its end.
TEST_F(Drawing, APictureThatCannotBeHadIsReportedOnceAndIsEmpty)
{
    file_bytes cut = WritePicture(indexed_image(16, 16, 1));
    // The 16 by 16 picture needs 256 bytes for its pixels alone, so 100 bytes cannot hold it.
    cut.resize(100);
    folder.Write("pics/cut.lmp", cut);
    folder.Write("pics/noise.tga", "no image");
    folder.Write("../outside.lmp", WritePicture(indexed_image(1, 1, 1)));
    StartScreen();

    // `TakeOutput` empties the output after the first request, so the empty text after the second
    // shows that the failure was remembered and not reported again.
    for (const char* path : {"pics/none.lmp", "pics/cut.lmp", "pics/noise.tga", "../outside.lmp"}) {
        EXPECT_EQ(Draw_CachePic(path), nullptr) << path;
        EXPECT_NE(TakeOutput(), "") << path;
        EXPECT_EQ(Draw_PicOrEmpty(path).width, 0) << path;
        EXPECT_EQ(TakeOutput(), "") << path;
    }
    // A lump that the wad lacks also yields an empty picture, not a null to be checked by the
    // caller.
    EXPECT_EQ(Draw_WadPic("no_such_lump").width, 0);
}

// Deliberately, a full cache skips the new picture and writes over none of the old.
TEST_F(Drawing, AFullCacheSkipsNewPicturesAndKeepsTheOld)
{
    StartScreen();
    const pic_t* pause = Draw_CachePic("gfx/pause.lmp");
    ASSERT_NE(pause, nullptr);
    // Every name is different and none has a file. These failures use up cache entries too, which
    // is how the table becomes full.
    for (int number = 0; number < 600; number++)
        Draw_CachePic("none" + std::to_string(number));
    EXPECT_EQ(Draw_CachePic("gfx/finale.lmp"), nullptr);
    // The same pointer must come back, since callers may keep the one they were given.
    EXPECT_EQ(Draw_CachePic("gfx/pause.lmp"), pause);
}

TEST_F(Drawing, TheTileRepeatsAcrossRectanglesFromTheScreensCorner)
{
    rgba_image tile(64, 64, {0, 0, 200});
    // One marked pixel shows how the tile is aligned. Counted from the screen's corner it repeats
    // at (5 + 64, 9 + 64) = (69, 73) and at (133, 73), both inside the second rectangle. Counted
    // from that rectangle's own corner it would land on (55, 39) instead.
    tile.At(5, 9) = ORANGE;
    folder.Write("gfx/wad/backtile.tga", WriteTga(tile));
    StartScreen();
    Paint([] {
        Draw_TileRect(0, 0, 50, 100);
        Draw_TileRect(50, 30, 150, 70);
    });
    for (const auto& [x, y] : {std::pair{5, 9}, {69, 73}, {133, 73}})
        EXPECT_TRUE(SameColor(Pixel(x, y), ORANGE)) << x;
}

TEST_F(Drawing, GammaBendsThePalette)
{
    color_palette palette;
    palette.fill({63, 0, 255});
    folder.Write("gfx/palette.lmp", WritePalette(palette));
    StartScreen({"-gamma", "0.5"});
    // The expected bytes fit 255 * ((value + 1) / 256) ^ 0.5 + 0.5, rounded down: 63 gives 255 *
    // 0.5 + 0.5 = 128, and 0 gives 16.
    EXPECT_EQ(palette_rgba[7], (rgba{128, 16, 255, 255}));
    // Index 255 stays fully transparent although the file gives it the same color as the rest.
    EXPECT_EQ(palette_rgba[255], rgba{});
}

TEST_F(Drawing, CrosshairsTakeSizeAndTintFromTheirScript)
{
    folder.Write("gfx/block.tga", WriteTga(rgba_image(8, 8, {200, 200, 200})));
    // The script mixes upper and lower case, a name that only starts with a digit, a stray word
    // and an entry that breaks off. Slot 2 must still come out right, with the blue that it never
    // sets counting as 0: 200 * (1, 0.5, 0) is ORANGE.
    folder.Write("scripts/crosshair.txt",
                 "2nd { FILE gfx/block set xsize 20 set ysize 4 set shape 9 set RED 1 set green 0.5 set alpha 1 }\r\n"
                 "3 { file gfx/block set red 1 set alpha 1 } junk 4 { set xsize");
    StartScreen();

    Paint([] { Draw_ScriptCrosshair(2); });
    // A size of 20 by 4 around (160, 120) covers columns 150 to 169 and rows 118 to 121, so these
    // are two opposite corners, and row 122 is just outside.
    EXPECT_TRUE(SameColor(Pixel(150, 118), ORANGE));
    EXPECT_TRUE(SameColor(Pixel(169, 121), ORANGE));
    EXPECT_TRUE(SameColor(Pixel(160, 122), BLACK));
    // On purpose, a crosshair below 1 draws none, where it would index before the table.
    for (const int slot : {-1, 3, 10}) {
        Paint([&] { Draw_ScriptCrosshair(slot); });
        EXPECT_TRUE(SameColor(Pixel(160, 120), BLACK)) << slot;
    }
}

TEST_F(Drawing, WithoutAScriptEveryCrosshairIsAPlainCross)
{
    folder.Write("scripts/crosshair.txt", "");
    StartScreen();
    Paint([] { Draw_ScriptCrosshair(7); });
    // The left arm ends at column 155. The pixel at (157, 117) is 3 away from the middle both
    // ways, so it lies between the arms.
    EXPECT_TRUE(SameColor(Pixel(155, 120), {214, 214, 214}));
    EXPECT_TRUE(SameColor(Pixel(154, 120), BLACK));
    EXPECT_TRUE(SameColor(Pixel(157, 117), BLACK));
}

// The order of the bases matters: the display is constructed before the screen that opens on it,
// and destroyed after it.
class DrawingInAWindow : protected with_display, public screen_test {};

// Deliberately, the disc is drawn into the shown frame alone; on Mesa it used to black out the window.
TEST_F(DrawingInAWindow, TheLoadingDiscLeavesTheRestOfTheShownFrameAlone)
{
    folder.Write("gfx/conback.tga", WriteTga(rgba_image(8, 8, ORANGE)));
    folder.Write("gfx/disc.tga", WriteTga(rgba_image(8, 8, {0, 0, 255})));
    // The name has to be set before `StartScreen`, which opens the window.
    x_display = display.Name();
    StartScreen();
    Run("clear");
    RunFrames(1);
    // Loading a file is what brings up the disc, after a whole frame has already been shown.
    COM_LoadFile("gfx/disc.tga");

    // Pixels are read from the front buffer here, because the disc is not part of the frame being
    // drawn.
    Paint([] { glReadBuffer(GL_FRONT); });
    EXPECT_TRUE(SameColor(Pixel(308, 12), {0, 0, 255}));
    EXPECT_TRUE(SameColor(Pixel(160, 100), ORANGE));
}

}  // namespace
