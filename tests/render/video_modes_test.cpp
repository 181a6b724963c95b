// The mode list, and the choice of the start mode.
#include "render/video_modes.h"

#include <algorithm>

#include "core/arguments.h"
#include "tests/support/engine_test.h"

namespace {

// Feeds command line options, a saved mode and a made-up display to the mode chooser, then checks
// the name of the mode it picks, the list it builds or the error it ends with. Choose stands in
// for the start of the program: it sets the arguments first, because VID_ChooseMode takes no
// options as parameters. The console commands work on a finished setup, so VID_AddModeCommands has
// to run before the vid_ commands are tried.
constexpr display_mode DESKTOP{1280, 1024, 32};
constexpr display_mode SETTINGS[] = {{640, 480, 8},  {640, 480, 32},  {800, 600, 32}, {800, 600, 32},
                                     {800, 500, 16}, {1920, 600, 32}, DESKTOP,        {20000, 15000, 32}};

class VideoModes : public engine_test {
protected:
    void SetUp() override { StartCore(); }

    // The display has every setting that it lists, and those that are named besides.
    static video_setup Choose(std::vector<std::string> options, std::optional<startup_mode> saved = {},
                              std::span<const display_mode> settings = SETTINGS,
                              std::vector<display_mode> unlisted = {})
    {
        options.insert(options.begin(), "");
        COM_InitArgv(options);
        // The display must also accept what it lists, so the settings join the unlisted modes. The
        // callback refers to this local vector and is valid only until Choose returns.
        unlisted.insert(unlisted.end(), settings.begin(), settings.end());
        return VID_ChooseMode(
            DESKTOP, settings,
            [&](const display_mode& mode) { return std::ranges::find(unlisted, mode) != unlisted.end(); }, saved);
    }
};

TEST_F(VideoModes, TheOptionsAndTheSavedModeChooseInTheirOrder)
{
    // Options beat the saved mode, and -mode beats -current. A saved depth of 0 means a window,
    // whose height is three quarters of its width: 1000 gives 750. With -force, 720x540x32 is
    // taken although the display neither lists nor accepts it.
    const struct {
        std::vector<std::string> options;
        std::optional<startup_mode> saved;
        const char* mode;
    } cases[] = {
        {{}, {}, "800x500x16"},
        {{"-height", "600"}, {}, "800x600x32"},
        {{"-bpp", "32"}, {}, "800x600x32"},
        {{}, {{640, 32}}, "640x480x32"},
        {{"-width", "1280"}, {{640, 32}}, "1280x1024x32"},
        {{}, {{1000, 0}}, "1000x750"},
        {{"-window", "-mode", "2"}, {}, "800x600"},
        {{"-mode", "1", "-current"}, {}, "640x480x32"},
        {{"-current"}, {}, "Desktop resolution (1280x1024)"},
        {{"-width", "960"}, {}, "960x600x32"},
        {{"-width", "1920", "-noadjustaspect"}, {}, "1920x600x32"},
        {{"-width", "720", "-bpp", "32", "-force"}, {}, "720x540x32"},
    };
    for (const auto& [options, saved, mode] : cases)
        EXPECT_EQ(VID_GetModeName(Choose(options, saved)), mode);
}

TEST_F(VideoModes, AModeThatCannotBeHadIsFatal)
{
    EXPECT_EQ(ErrorOf([] { Choose({"-width", "700"}); }), "Specified video mode not available");
    // The saved depth still counts beside -width: 640 is wanted at 16 bits, but the list has it
    // only at 32, as the 8-bit setting is dropped.
    EXPECT_EQ(ErrorOf([] { Choose({"-width", "640"}, {{640, 16}}); }), "Specified video mode not available");
    EXPECT_EQ(ErrorOf([] { Choose({}, {}, {}); }), "No RGB fullscreen modes available");
    EXPECT_EQ(ErrorOf([] { Choose({"-mode", "6"}); }), "Bad video mode\n");
    EXPECT_EQ(ErrorOf([] { Choose({"-window", "-width", "-5"}); }), "Bad video mode\n");
}

TEST_F(VideoModes, FourSmallSizesAreListedAtThreeDepthsWhereTheDisplayHasThem)
{
    constexpr display_mode LISTED[] = {{800, 600, 24}, {320, 240, 24}};
    // Left out are 400x300x15 for its depth, 640x480x24 for its size, and the second 320x240x24 as
    // a duplicate. The additions come by depth, 16 then 32 then 24, which is why 512x384x32 stands
    // before 400x300x24.
    const std::vector<display_mode> unlisted = {{320, 240, 24}, {512, 384, 32}, {400, 300, 24}, {320, 240, 16},
                                                {320, 200, 16}, {400, 300, 15}, {640, 480, 24}};
    const video_setup setup = Choose({"-width", "320", "-bpp", "16"}, {}, LISTED, unlisted);
    VID_AddModeCommands(setup);
    EXPECT_EQ(Run("vid_describemodes"), " 1: 800x600x24 fullscreen\n 2: 320x240x24 fullscreen\n"
                                        " 3: 320x200x16 fullscreen\n 4: 320x240x16 fullscreen\n"
                                        " 5: 512x384x32 fullscreen\n 6: 400x300x24 fullscreen\n");
    EXPECT_EQ(VID_GetModeName(setup), "320x200x16");

    // Where the display lists nothing, they are all there is; where the list is full, there is no room for them.
    EXPECT_EQ(VID_GetModeName(Choose({"-width", "400"}, {}, {}, unlisted)), "400x300x24");
    EXPECT_EQ(TakeOutput(), "");
    std::vector<display_mode> many;
    // Widths 1000 to 1062 make 63 modes, which with the windowed mode 0 fill the list of 64.
    for (int width = 1000; width < 1063; width++)
        many.push_back({width, 700, 24});
    EXPECT_EQ(Choose({"-width", "1000"}, {}, many, unlisted).modes.size(), 64);
}

TEST_F(VideoModes, The2DScreenIsWholeGlyphsWideAndFitsTheMode)
{
    // 1000 is cut to the mode's 800, 100 is raised to 320, and 647 drops to 640. The height
    // follows as three quarters of the width.
    for (const auto& [asked, width, height] : {std::tuple{"1000", 800, 600}, {"100", 320, 240}, {"647", 640, 480}}) {
        const video_setup setup = Choose({"-window", "-conwidth", asked});
        EXPECT_EQ(std::pair(setup.conwidth, setup.conheight), std::pair(width, height)) << asked;
    }
    EXPECT_EQ(Choose({"-window", "-conheight", "10"}).conheight, 200);
}

TEST_F(VideoModes, CommandsDescribeTheListAndSaveTheModeForTheNextStart)
{
    const video_setup setup = Choose({"-width", "640"});
    VID_AddModeCommands(setup);
    // Six counts the windowed mode 0 and five fullscreen ones: the 8-bit, repeated and 20000-wide
    // settings are gone, and 1920x600 is listed at half its width, 960.
    EXPECT_EQ(Run("vid_nummodes"), "6 video modes are available\n");
    EXPECT_EQ(Run("vid_describemodes"), " 1: 640x480x32 fullscreen\n 2: 800x600x32 fullscreen\n 3: 800x500x16 "
                                        "fullscreen\n 4: 960x600x32 fullscreen\n 5: 1280x1024x32 fullscreen\n");
    EXPECT_EQ(Run("vid_describecurrentmode; vid_describemode 0; vid_describemode 9"),
              "640x480x32 fullscreen\nwindowed\nBad mode\n");

    EXPECT_FALSE(VID_ReadStartupMode());
    Run("vid_savecurrentmode");
    EXPECT_EQ(folder.Read("scripts/startup.txt"), "640\n32\n// file generated by Vexal, do not modify");
    EXPECT_EQ(VID_GetModeName(Choose({}, VID_ReadStartupMode())), "640x480x32");

    // A server, a demo or game logic may send the command, so a file that cannot be written ends nothing.
    folder.Remove("scripts/startup.txt");
    // A file below this path turns startup.txt into a folder, so opening it for writing fails. The
    // real file has to be removed first.
    folder.Write("scripts/startup.txt/in_the_way", "");
    EXPECT_EQ(Run("vid_savecurrentmode"), "Could not write startup-resolution file, check diskspace or user-rights\n");
    EXPECT_EQ(Run("vid_describecurrentmode"), "640x480x32 fullscreen\n");
}

}  // namespace
