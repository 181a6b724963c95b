// Listing, choosing, describing and saving video modes.
#include "render/video_modes.h"

#include <algorithm>
#include <utility>

#include "core/arguments.h"
#include "core/command.h"
#include "core/console.h"
#include "core/error.h"
#include "core/file_writer.h"
#include "core/filesystem.h"
#include "core/text.h"

namespace {

// Builds the list of video modes and picks one of them. VID_ChooseMode puts the windowed mode at
// index 0, adds the display's usable settings and some small sizes, and then lets the command line
// decide before the saved start-up file and the defaults. A choice that can't be met ends in a
// fatal error. The console commands read the same set-up through `listed`, and the width and depth
// that vid_savecurrentmode writes are what VID_ReadStartupMode finds at the next start.
constexpr const char* STARTUP_FILE = "scripts/startup.txt";

constexpr int MAX_MODES = 64;
constexpr int MAX_MODE_SIZE = 10000;
constexpr int MIN_RGB_DEPTH = 15;
constexpr int DEFAULT_WIDTH = 800;
constexpr int SEARCHED_DEPTHS[] = {15, 16, 32, 24};

// Offered wherever the display has them, whether or not it lists them.
constexpr std::pair<int, int> SMALL_SIZES[] = {{320, 200}, {320, 240}, {400, 300}, {512, 384}};
constexpr int SMALL_SIZE_DEPTHS[] = {16, 32, 24};

constexpr int CONWIDTH_MASK = 0xfff8;  // whole glyphs
constexpr int MIN_CONWIDTH = 320;
constexpr int MIN_CONHEIGHT = 200;

// Not owned. The commands use it without a null test, which holds because VID_AddModeCommands sets
// it before it registers them.
const video_setup* listed = nullptr;

// Empty when the option is absent, so that callers can tell that from a given 0 and fall back with
// value_or.
std::optional<int> NumberOption(const char* option)
{
    const char* value = COM_ParmValue(option);
    return value ? std::optional(COM_Atoi(value)) : std::nullopt;
}

// Without -height the shape is 4:3, so a width of 800 gives 600.
int HeightFor(int width)
{
    return NumberOption("-height").value_or(Truncate(width * 0.75));
}

video_mode_t FullscreenMode(int width, int height, int bpp)
{
    return {.width = width, .height = height, .bpp = bpp, .description = COM_Format("%dx%dx%d", width, height, bpp)};
}

// Leaves bpp at 0. That is what vid_savecurrentmode then writes, and a saved depth of 0 makes
// VID_ChooseMode open a window again.
video_mode_t VID_InitWindowedMode(int width)
{
    const int height = HeightFor(width);
    return {.width = width, .height = height, .description = COM_Format("%dx%d", width, height)};
}

// The description of a full-screen mode holds width, height and depth, so equal texts mean equal
// modes. The windowed mode's text has no depth and can't match one of them.
bool IsListed(std::span<const video_mode_t> modes, const video_mode_t& mode)
{
    return std::ranges::count(modes, mode.description, &video_mode_t::description) != 0;
}

void VID_InitFullscreenModes(std::vector<video_mode_t>& modes, std::span<const display_mode> settings,
                             const display_test& display_has)
{
    const std::size_t listed_before = modes.size();
    for (const display_mode& setting : settings) {
        // The display is asked last, and only about settings that have passed the other tests.
        if (setting.bpp < MIN_RGB_DEPTH || setting.width > MAX_MODE_SIZE || setting.height > MAX_MODE_SIZE ||
            modes.size() >= MAX_MODES || !display_has(setting))
            continue;

        // So wide a display is taken for two screens side by side.
        const bool halved = setting.width > 2 * setting.height && !COM_CheckParm("-noadjustaspect");
        // 2560x1024 is listed as 1280x1024, because 2560 > 2 * 1024, while 1920x1080 keeps its
        // width. VID_SetFullscreenMode doubles a halved width again for the switch.
        video_mode_t mode = FullscreenMode(halved ? setting.width / 2 : setting.width, setting.height, setting.bpp);
        mode.half_screen = halved;
        // Two settings can end as the same mode, such as a halved 2560x1024 and a plain 1280x1024
        // of equal depth. The one listed first stays.
        if (!IsListed(modes, mode))
            modes.push_back(mode);
    }

    for (const int depth : SMALL_SIZE_DEPTHS) {
        for (const auto& [width, height] : SMALL_SIZES) {
            const video_mode_t mode = FullscreenMode(width, height, depth);
            if (modes.size() < MAX_MODES && display_has({width, height, depth}) && !IsListed(modes, mode))
                modes.push_back(mode);
        }
    }
    // Compared with the earlier size and not with 0, since the windowed mode is already in the
    // list.
    if (modes.size() == listed_before)
        Con_PrintfNoUpdate("No fullscreen DIB modes found\n");
}

// Returns the index of the first match. Depth is the outer loop, so the order of depths beats the
// order of the list: without a wanted depth, 800x600x16 is found before 800x600x32 even if it
// stands after it.
int FindFullscreenMode(std::vector<video_mode_t>& modes, int width, std::optional<int> bpp)
{
    const std::span<const int> depths = bpp ? std::span<const int>(&*bpp, 1) : SEARCHED_DEPTHS;
    // The forced mode is added without asking the display. It goes to the end, so a listed mode
    // that matches at the same depth is still found first.
    if (COM_CheckParm("-force") && modes.size() < MAX_MODES)
        modes.push_back(FullscreenMode(width, HeightFor(width), depths.front()));

    const std::optional<int> height = NumberOption("-height");
    for (const int depth : depths) {
        for (int number = 1; number < std::ssize(modes); number++) {
            const video_mode_t& mode = modes[number];
            // Without -height the mode's own height is compared with itself, so any height will
            // do.
            if (mode.width == width && mode.bpp == depth && mode.height == height.value_or(mode.height))
                return number;
        }
    }
    Sys_Error("Specified video mode not available");
}

void ChooseFullscreenMode(video_setup& setup, const display_mode& desktop, const std::optional<startup_mode>& saved)
{
    // Only the windowed mode is there. Past this test index 1 exists, which -current relies on.
    if (setup.modes.size() == 1)
        Sys_Error("No RGB fullscreen modes available");

    if (const std::optional<int> number = NumberOption("-mode")) {
        if (*number < 1 || *number >= std::ssize(setup.modes))
            Sys_Error("Bad video mode\n");
        setup.current = *number;
    } else if (COM_CheckParm("-current")) {
        // Mode 1 is borrowed to carry the desktop's size into the checks and the 2D size in
        // VID_ChooseMode. DesktopName builds its text from these numbers and not from the
        // description.
        setup.current = 1;
        setup.desktop_mode = true;
        setup.modes[1].width = desktop.width;
        setup.modes[1].height = desktop.height;
    } else {
        // -bpp goes before the saved depth; with neither, FindFullscreenMode tries SEARCHED_DEPTHS
        // in turn. A saved depth of 0 doesn't get here, as it has already led to a window.
        std::optional<int> bpp = NumberOption("-bpp");
        if (!bpp && saved)
            bpp = saved->bpp;
        setup.current = FindFullscreenMode(setup.modes, setup.modes[WINDOWED_MODE].width, bpp);
    }
}

std::string DesktopName(const video_setup& setup)
{
    return COM_Format("Desktop resolution (%dx%d)", setup.modes[1].width, setup.modes[1].height);
}

// Empty for a number outside the list.
std::string VID_GetModeDescription(int number)
{
    if (number < 0 || number >= std::ssize(listed->modes))
        return "";
    const std::string& size = listed->modes[number].description;
    if (number != WINDOWED_MODE)
        return size + " fullscreen";
    return listed->current == WINDOWED_MODE ? size + " windowed" : "windowed";
}

void VID_NumModes_f()
{
    // Includes the windowed mode, so valid mode numbers run from 0 to count - 1.
    const int count = static_cast<int>(listed->modes.size());
    Con_Printf(count == 1 ? "%d video mode is available\n" : "%d video modes are available\n", count);
}

void VID_DescribeCurrentMode_f()
{
    Con_Printf("%s\n", (listed->desktop_mode ? DesktopName(*listed) : VID_GetModeDescription(listed->current)).c_str());
}

void VID_DescribeMode_f()
{
    const std::string description = VID_GetModeDescription(COM_Atoi(Cmd_Argv(1)));
    Con_Printf("%s\n", description.empty() ? "Bad mode" : description.c_str());
}

void VID_DescribeModes_f()
{
    for (int number = 1; number < std::ssize(listed->modes); number++)
        Con_Printf("%2d: %s\n", number, VID_GetModeDescription(number).c_str());
}

// Writes the width on the first line and the depth on the second, so a window 800 wide is saved as
// 800 and 0. The height isn't kept, and the third line is a note that VID_ReadStartupMode doesn't
// take.
void VID_SaveCurrentMode_f()
{
    const video_mode_t& mode = listed->modes[listed->current];
    const std::string text = COM_Format("%i\n%i\n// file generated by Vexal, do not modify", mode.width, mode.bpp);
    if (!COM_WriteFile(STARTUP_FILE, AsBytes(text)))
        Con_Printf("Could not write startup-resolution file, check diskspace or user-rights\n");
}

}  // namespace

std::optional<startup_mode> VID_ReadStartupMode()
{
    const std::optional<std::string> text = COM_ReadTextFile(STARTUP_FILE, MAX_GAME_FILE_SIZE);
    if (!text)
        return std::nullopt;

    std::string_view rest = *text;
    // Braced initialisers are evaluated from left to right, so the width gets the first line and
    // the depth the second.
    const startup_mode saved{.width = COM_Atoi(COM_TakeLine(rest)), .bpp = COM_Atoi(COM_TakeLine(rest))};
    // A width of 0 or less counts as no saved mode at all, and the defaults apply.
    return saved.width > 0 ? std::optional(saved) : std::nullopt;
}

video_setup VID_ChooseMode(const display_mode& desktop, std::span<const display_mode> settings,
                           const display_test& display_has, const std::optional<startup_mode>& saved)
{
    // This width also decides the full-screen search, which reads it back from the windowed mode.
    const int width = NumberOption("-width").value_or(saved ? saved->width : DEFAULT_WIDTH);
    video_setup setup{.modes = {VID_InitWindowedMode(width)}};
    VID_InitFullscreenModes(setup.modes, settings, display_has);

    const bool windowed_only = COM_CheckParm("-window") || (saved && saved->bpp == 0);
    // A window has to live with the desktop's depth, so that depth must reach the minimum to which
    // the display's listed settings were held.
    if (!windowed_only)
        ChooseFullscreenMode(setup, desktop, saved);
    else if (desktop.bpp < MIN_RGB_DEPTH)
        Sys_Error("Can't run in non-RGB mode");

    const video_mode_t& mode = setup.modes[setup.current];
    // Catches sizes that came straight from the options, such as -width 0 with -window.
    if (std::min(mode.width, mode.height) < 1 || std::max(mode.width, mode.height) > MAX_MODE_SIZE)
        Sys_Error("Bad video mode\n");

    // The mask clears the low three bits, so a width of 1366 becomes 1360 and the height 1360 * 3
    // / 4 = 1020. On a 1366x768 mode the caps below then leave 1360x768.
    const int conwidth = std::max(NumberOption("-conwidth").value_or(width) & CONWIDTH_MASK, MIN_CONWIDTH);
    const int conheight = std::max(NumberOption("-conheight").value_or(conwidth * 3 / 4), MIN_CONHEIGHT);
    // The caps come after the minimums, so the 2D screen can't exceed the mode even when that is
    // smaller than 320x200.
    setup.conwidth = std::min(conwidth, mode.width);
    setup.conheight = std::min(conheight, mode.height);
    return setup;
}

void VID_AddModeCommands(const video_setup& setup)
{
    listed = &setup;
    Cmd_AddCommands({
        {"vid_nummodes", VID_NumModes_f},
        {"vid_describecurrentmode", VID_DescribeCurrentMode_f},
        {"vid_describemode", VID_DescribeMode_f},
        {"vid_describemodes", VID_DescribeModes_f},
        {"vid_savecurrentmode", VID_SaveCurrentMode_f},
    });
}

std::string VID_GetModeName(const video_setup& setup)
{
    return setup.desktop_mode ? DesktopName(setup) : setup.modes[setup.current].description;
}
