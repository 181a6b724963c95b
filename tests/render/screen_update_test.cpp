// The screen update: the view's size, the layers, the loading plaque, the prompt and screenshots.
#include <SDL.h>

#include "client/state.h"
#include "client/view.h"
#include "core/host_state.h"
#include "core/keys.h"
#include "core/resources/image.h"
#include "platform/clock.h"
#include "render/screen.h"
#include "render/screen_layers.h"
#include "render/view.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/screen_test.h"

namespace {

using Screen = screen_test;

// Queues a press and its release; nothing reaches the game until the messages are pumped. SDL
// copies the event, so the local one may go.
void PushKey(SDL_Scancode key)
{
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.key = {.type = type, .keysym = {.scancode = key}};
        SDL_PushEvent(&event);
    }
}

// Sizes up to 100 scale the view: 90 gives 288 by 216, centred at 16, 12. Larger ones keep the
// view full and take lines from the status bar, 24 at 110 and all 48 at the top of the range.
TEST_F(Screen, ViewsizeShrinksTheViewOrTheStatusBar)
{
    StartScreen();
    const struct {
        const char* size;
        std::array<int, 4> rect;
        int status_lines;
    } cases[] = {
        {"100", {0, 0, 320, 240}, 48},  {"110", {0, 0, 320, 240}, 24}, {"500", {0, 0, 320, 240}, 0},
        {"90", {16, 12, 288, 216}, 48}, {"-3", {112, 84, 96, 72}, 48},
    };
    for (const auto& [size, rect, status_lines] : cases) {
        Run(std::string("viewsize ") + size);
        RunFrames(1);
        const auto [x, y, width, height] = r_viewdef.rect;
        EXPECT_EQ((std::array{x, y, width, height}), rect) << size;
        EXPECT_EQ(screen.status_lines, status_lines) << size;
    }
    // The last case asked for -3 and got 96 by 72, which is 30 percent. With 90 degrees across,
    // the height's angle is 2 * atan(240 / 320), or 73.74 degrees.
    EXPECT_NEAR(r_viewdef.fov_y, 73.74, 0.01);

    // One step up from the last case lands at 40, so the variable itself was raised to 30 and did
    // not stay at -3. This depends on that case being last.
    Run("sizeup; fov 400");
    RunFrames(1);
    EXPECT_EQ(viewsize.value, 40);
    EXPECT_EQ(r_viewdef.fov_x, 170);
}

// At size 50 the view is 160 by 120 and covers columns 80 to 239 and rows 60 to 179. The four
// points lie one pixel outside it, one on each side, and the last point lies inside.
TEST_F(Screen, TheTileSurroundsAReducedViewAndTheConsoleSlidesOverIt)
{
    constexpr rgba_color TILE{10, 200, 30};
    folder.Write("gfx/wad/backtile.tga", WriteTga(rgba_image(64, 64, TILE)));
    StartScreen();
    EnterMap("start");
    Run("viewsize 50; con_notifytime 0; crosshair 11");
    RunFrames(2);
    EXPECT_EQ(crosshair.value, 0);
    Look();
    for (const auto& [x, y] : {std::pair{79, 100}, {240, 100}, {160, 59}, {160, 180}})
        EXPECT_TRUE(SameColor(Pixel(x, y), TILE)) << x << " " << y;
    EXPECT_FALSE(SameColor(Pixel(81, 61), TILE));

    Run("scr_conspeed 50; toggleconsole");
    // The console comes down 50 lines a frame. The third step would reach 150 but stops at 120,
    // half the height of the screen, and the fourth frame stays there.
    for (const float height : {50, 100, 120, 120}) {
        RunFrames(1);
        EXPECT_EQ(screen.console_height, height);
    }
}

// Needs no client, since the choice depends on nothing but the situation passed in.
TEST(ScreenLayers, TheFirstSituationThatAppliesChoosesTheLayers)
{
    using enum screen_layers;
    // Most rows set flags of several situations at once, so they prove the order: map loading,
    // prompt, plaque, then intermission or finale, and otherwise play. The last rows show that
    // scores need the keys to be in the game, and that a cutscene or a forced console alone still
    // gives play.
    const struct {
        screen_situation situation;
        screen_layers layers;
    } cases[] = {
        {{.console_forced_up = true, .local_server = true, .prompt = true, .loading_plaque = true}, map_loading},
        {{.console_forced_up = true, .prompt = true, .loading_plaque = true}, prompt},
        {{.prompt = true, .loading_plaque = true, .keys_to_game = true, .intermission = INTERMISSION_SCORES}, prompt},
        {{.console_forced_up = true, .loading_plaque = true}, loading_plaque},
        {{.loading_plaque = true, .keys_to_game = true, .intermission = INTERMISSION_FINALE}, loading_plaque},
        {{.keys_to_game = true, .intermission = INTERMISSION_SCORES}, intermission},
        {{.keys_to_game = true, .intermission = INTERMISSION_FINALE}, finale},
        {{.intermission = INTERMISSION_SCORES}, play},
        {{.keys_to_game = true, .intermission = INTERMISSION_CUTSCENE}, play},
        {{.console_forced_up = true}, play},
    };
    for (int number = 0; const auto& [situation, layers] : cases)
        EXPECT_EQ(SCR_ChooseLayers(situation), layers) << "case " << number++;
}

// The small map shot is stretched over the screen, so a pixel near the upper right corner has its
// colour.
TEST_F(Screen, ThePlaqueShowsTheMapShotAndHoldsUpdatesForAMinuteAtMost)
{
    constexpr rgba_color SHOT{90, 10, 160};
    folder.Write("gfx/mapshots/start.tga", WriteTga(rgba_image(8, 8, SHOT)));
    StartScreen();
    Run("mapshots 1; map start");
    Look();
    EXPECT_TRUE(SameColor(Pixel(300, 10), SHOT));

    EnterMap("start");
    SCR_ShowLoadingPlaque();
    // Moves the real time by hand and updates the screen directly. After 59 seconds updates are
    // still held; after 61 the next update gives up waiting, allows drawing again and reports it.
    host_state.real_time += 59;
    SCR_UpdateScreen();
    EXPECT_TRUE(screen_updates_disabled);
    host_state.real_time += 2;
    SCR_UpdateScreen();
    EXPECT_FALSE(screen_updates_disabled);
    EXPECT_TRUE(Contains(TakeOutput(), "load failed.\n"));
}

// The bound X is the probe: any press of it that got past the prompt would print its text in the
// frame that follows.
TEST_F(Screen, ThePromptKeepsKeysToItselfAndTakesTheFirstAnswer)
{
    StartScreen();
    Run("bind x \"echo leaked\"");
    key_dest = key_destination::game;
    for (const auto& [key, yes] :
         {std::pair{SDL_SCANCODE_Y, true}, {SDL_SCANCODE_N, false}, {SDL_SCANCODE_ESCAPE, false}}) {
        // The keys must be queued before the question is asked, because the call returns only with
        // an answer. X comes before the answer and has to be ignored, and the shift comes after it
        // and must not change it.
        for (const SDL_Scancode pressed : {SDL_SCANCODE_X, SDL_SCANCODE_X, key, SDL_SCANCODE_LSHIFT})
            PushKey(pressed);
        EXPECT_EQ(SCR_AskYesNo("Sure?"), yes);
        // Empty output shows that neither X reached its binding, and the next line that the prompt
        // gave the keys back to the game.
        EXPECT_EQ(RunFrames(1), "");
        EXPECT_EQ(key_dest, key_destination::game);
    }
}

// The cases go by scan code, not by the character typed. Left or right variants and keypad keys
// share one game key, as keypad 8 and the up arrow do, and a key without a meaning gives 0.
TEST_F(Screen, KeysArriveByTheirPlaceOnTheKeyboard)
{
    StartScreen();
    const std::pair<SDL_Scancode, int> cases[] = {
        {SDL_SCANCODE_0, '0'},        {SDL_SCANCODE_RIGHTBRACKET, ']'}, {SDL_SCANCODE_APOSTROPHE, '\''},
        {SDL_SCANCODE_M, 'm'},        {SDL_SCANCODE_RSHIFT, K_SHIFT},   {SDL_SCANCODE_RCTRL, K_CTRL},
        {SDL_SCANCODE_RALT, K_ALT},   {SDL_SCANCODE_F10, K_F1 + 9},     {SDL_SCANCODE_F12, K_F12},
        {SDL_SCANCODE_UP, K_UPARROW}, {SDL_SCANCODE_KP_8, K_UPARROW},   {SDL_SCANCODE_RIGHT, K_RIGHTARROW},
        {SDL_SCANCODE_DELETE, K_DEL}, {SDL_SCANCODE_KP_ENTER, K_ENTER}, {SDL_SCANCODE_PAUSE, K_PAUSE},
        {SDL_SCANCODE_CAPSLOCK, 0},
    };
    for (const auto& [place, key] : cases) {
        PushKey(place);
        // Pumps after each key, because `key_lastpress` holds just the latest one.
        Sys_PumpMessages();
        EXPECT_EQ(key_lastpress, key) << SDL_GetScancodeName(place);
    }
}

// On purpose, Print Screen works every time, not only at its first press.
TEST_F(Screen, PrintScreenWorksEveryTime)
{
    StartScreen();
    EnterMap("start");
    Run("bind PRINTSCR \"echo snap\"");
    // Both presses are queued before the single frame, each with its release, so the second is a
    // new press and not a repeat. The expected text needs the binding to run twice in that frame.
    PushKey(SDL_SCANCODE_PRINTSCREEN);
    PushKey(SDL_SCANCODE_PRINTSCREEN);
    EXPECT_TRUE(Contains(RunFrames(1), "snap \nsnap"));
}

// Deliberately, a screenshot works at any width, and the JPEG holds the whole frame.
TEST_F(Screen, ScreenshotsHoldTheWholeFrameAtAnyWidth)
{
    constexpr rgba_color TOP{200, 40, 20};
    constexpr rgba_color BOTTOM{20, 40, 200};
    // The console background is red in its upper 32 rows and blue below, so a picture that is
    // upside down or has red and blue swapped fails.
    rgba_image back(64, 64, BOTTOM);
    std::fill_n(back.pixels.begin(), 64 * 32, TOP);
    folder.Write("gfx/conback.tga", WriteTga(back));
    folder.Write("scripts/textures.txt", "");
    // A row of 431 pixels takes 1293 bytes, which is not a multiple of four. Rows padded to four
    // bytes would shift each line against the one before.
    StartScreen({"-width", "431", "-height", "301", "-conwidth", "320"});
    Run("clear");

    // Each format numbers its files on its own, so all three start at 000.
    for (const auto& [extension, decode] : {std::pair{"tga", &LoadTGA}, {"jpg", &LoadJPG}, {"png", &LoadPNG}}) {
        const std::string name = std::string("vantorel_000.") + extension;
        EXPECT_EQ(Run(std::string("clear; screenshot_") + extension), "Wrote " + name + "\n");
        const std::optional<image_t> shot = decode(AsBytes(folder.Read("shots/" + name)), extension);
        // Stops the test here, since the lines below read the decoded picture and index it by the
        // expected width.
        ASSERT_TRUE(shot);
        ASSERT_EQ(std::pair(shot->width, shot->height), std::pair(431, 301));
        // Rows 40 and 220 lie on either side of the middle of 301 rows, and column 425 is close to
        // the right edge, where a cut or skewed row would show. The tolerance of 6 leaves room for
        // JPEG's losses.
        for (const auto& [y, expected] : {std::pair{40, TOP}, {220, BOTTOM}}) {
            const rgba seen = shot->pixels[y * 431 + 425];
            EXPECT_TRUE(SameColor({seen.red, seen.green, seen.blue}, expected, 6)) << name;
        }
    }
}

// On purpose, `capture_dir` stays inside the game folders, and a screenshot that cannot be written says so and
// is not fatal.
TEST_F(Screen, ScreenshotsAreNumberedAndStayInTheGameFolder)
{
    constexpr std::string_view REFUSAL = "SCR_ScreenShot_f: Couldn't create a TGA file\n";
    // Takes the names 000 to 998. Adding 1000 and dropping the first digit pads with zeros: 7
    // becomes 1007, then "007". One number is left for the first screenshot, and the second finds
    // none.
    for (int number = 0; number < 999; number++)
        folder.Write("full/vantorel_" + std::to_string(1000 + number).substr(1) + ".tga", "");
    folder.Write("blocked", "a file in the folder's place");
    StartScreen();

    EXPECT_EQ(Run("capture_dir full; screenshot"), "Wrote vantorel_999.tga\n");
    EXPECT_EQ(Run("screenshot"), REFUSAL);
    // The first places lead out of the game folder. The last is an existing file, so no folder of
    // that name can be made.
    for (const std::string place : {"..", "/../out", "\"c:/shots\"", "blocked"})
        EXPECT_EQ(Run("capture_dir " + place + "; screenshot"), REFUSAL) << place;
    EXPECT_FALSE(folder.Has("../vantorel_000.tga"));
}

// On purpose, a screenshot whose frame cannot be held is not taken, says why, and the game goes on.
TEST_F(Screen, AScreenshotThatTheMemoryCannotHoldIsNotTaken)
{
    StartScreen({"-width", "320", "-height", "240"});
    EnterMap("start");
    // The size of one frame at three bytes a pixel, 230,400 bytes, which is handed to the failing
    // allocation.
    constexpr std::size_t FRAME_BYTES = 320 * 240 * 3;
    for (const char* extension : {"tga", "jpg", "png"}) {
        const std::string command = std::string("screenshot_") + extension;
        {
            // The inner block ends the shortage before the command is tried again. HasFailed
            // proves that the refusal came from this allocation and not from another cause.
            const failing_allocation short_of_memory(0, FRAME_BYTES);
            EXPECT_EQ(Run(command), "Not enough ram for screnshot\n") << extension;
            EXPECT_TRUE(short_of_memory.HasFailed()) << extension;
        }
        EXPECT_FALSE(folder.Has(std::string("shots/vantorel_000.") + extension));
        // The second try gets number 000, so the refused screenshot has used up no number.
        EXPECT_EQ(Run(command), std::string("Wrote vantorel_000.") + extension + "\n");
    }
    EXPECT_EQ(cls.signon, SIGNON_COMPLETE);
}

// Deliberately, `rotate90` turns the local player, and does nothing without one.
TEST_F(Screen, ACubeScreenshotTurnsThePlayerThreeTimes)
{
    StartScreen();
    EXPECT_EQ(Run("rotate90"), "");
    EnterMap("start");
    RunFrames(5);
    // Taken after a few frames in the map, as the reference for the turns to come.
    const float yaw = cl.viewangles[YAW];
    Run("cube_screenshot");
    RunFrames(10);
    // Three turns of 90 degrees make 270. AngleMod brings the difference into one circle: from yaw
    // 90 the end is 0, and -90 counts as 270.
    EXPECT_NEAR(AngleMod(cl.viewangles[YAW] - yaw), 270, 2);
    // Number 003 is the fourth picture, one before the turns and one after each.
    EXPECT_TRUE(folder.Has("shots/vantorel_003.tga"));
}

// The first look comes after 190 frames, while the extremes are still hidden, and the second after
// more than 210, when they are shown. The current rate is on screen both times or earlier.
TEST_F(Screen, TheFrameCounterShowsItsExtremesOnlyAfterWarmingUp)
{
    StartScreen();
    Run("show_fps 1; clear");
    RunFrames(190);
    Look();
    EXPECT_EQ(Find("MFPS").y, 8);
    EXPECT_EQ(Find("LFPS"), NOWHERE);
    RunFrames(20);
    Sys_Sleep(0.002);  // the lowest rate is shown only when it is below 1000
    RunFrames(1);
    Look();
    EXPECT_EQ(Find("HFPS").y, 24);
}

}  // namespace
