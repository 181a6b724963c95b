// The classic menus, worked by their keys and read from the screen.
#include <SDL.h>

#include <cstring>

#include "client/input.h"
#include "client/state.h"
#include "client/variables.h"
#include "core/command.h"
#include "core/host_state.h"
#include "core/resources/upcalls.h"
#include "net/net.h"
#include "net/server_list.h"
#include "net/upcalls.h"
#include "platform/sockets.h"
#include "sample/writers/palette.h"
#include "tests/support/screen_test.h"
#include "ui/menu_screen.h"

namespace {

// Works the menus with keys and console commands, then checks which screen shows, what it displays
// and which settings or games result. Each test starts a client with StartScreen or
// StartOnLoopback, acts through Run, Press or Type, and reads the picture. Since TextAt and Find
// see only the last drawn frame, a Look or LineAt must follow the last key. Showing is null
// whenever the keys go elsewhere, so tests of a hidden screen compare menu_state directly.
class Menus : public screen_test {
protected:
    static const menu_screen* Showing() { return key_dest == key_destination::menu ? menu_state : nullptr; }

    // From the multiplayer screen, whose cursor must be on its first row.
    void OpenLan(bool joining)
    {
        Run("menu_multiplayer");
        // Zero presses leave the cursor on the joining row; one moves it to hosting.
        Press(K_DOWNARROW, joining ? 0 : 1);
        // The first Enter opens the network screen, the second the LAN screen.
        Press({K_ENTER, K_ENTER});
        // A failed assertion leaves only this helper; the calling test runs on.
        ASSERT_EQ(Showing(), &LAN_SCREEN);
    }

    // A port of its own keeps tests that run side by side apart.
    void StartOnLoopback() { StartScreen({"-ip", "127.0.0.1", "-port", std::to_string(FreeUdpPort())}); }

    std::string LineAt(int x, int y)
    {
        // Draws first, so the line shows the latest keys. A TextAt that follows reads the same
        // frame.
        Look();
        return TextAt(x, y);
    }
};

TEST_F(Menus, EnterAndEscapeWalkTheTreeAndEveryScreenFindsItsPictures)
{
    StartOnLoopback();
    // The save screen opens only while a game runs.
    EnterMap("start");
    // Each step goes on from the screen and cursor that the one before left. Escape from the sound
    // screen returns to the options with the cursor still on sound, so Down and Enter open video.
    // An empty slot ignores Enter, and the quit screen ignores 'x'.
    const std::pair<std::vector<int>, const menu_screen*> steps[] = {
        {{K_ESCAPE}, &MAIN_SCREEN},
        {{K_ENTER}, &SINGLE_PLAYER_SCREEN},
        {{K_UPARROW, K_ENTER}, &SAVE_SCREEN},
        {{K_ESCAPE, K_UPARROW, K_ENTER}, &LOAD_SCREEN},
        {{K_ENTER}, &LOAD_SCREEN},
        {{K_ESCAPE, K_ESCAPE, K_DOWNARROW, K_ENTER}, &MULTIPLAYER_SCREEN},
        {{K_UPARROW, K_ENTER}, &SETUP_SCREEN},
        {{K_ESCAPE, K_UPARROW, K_ENTER}, &NETWORK_SCREEN},
        {{K_UPARROW, K_ENTER}, &LAN_SCREEN},
        {{K_ENTER}, &GAME_OPTIONS_SCREEN},
        {{K_ESCAPE, K_ESCAPE, K_ESCAPE, K_DOWNARROW, K_ENTER}, &OPTIONS_SCREEN},
        {{K_ENTER}, &CONTROLS_SCREEN},
        {{K_LEFTARROW}, &KEYS_SCREEN},
        {{K_ESCAPE, K_DOWNARROW, K_ENTER}, &SOUND_SCREEN},
        {{K_ESCAPE, K_DOWNARROW, K_ENTER}, &VIDEO_SCREEN},
        {{K_ESCAPE, K_DOWNARROW, K_ENTER}, &MISC_SCREEN},
        {{K_ESCAPE, K_ESCAPE, K_DOWNARROW, K_ENTER}, &HELP_SCREEN},
        {{K_DOWNARROW}, &HELP_SCREEN},
        {{K_ESCAPE, K_DOWNARROW, K_ENTER, 'x'}, &QUIT_SCREEN},
        {{'n'}, &MAIN_SCREEN},
        {{K_ESCAPE}, nullptr},
    };
    // Drops the output of starting up, so that the checks below see only what the menus print.
    TakeOutput();
    for (int number = 0; const auto& [keys, reached] : steps) {
        for (const int key : keys)
            Press(key);
        // Drawing comes before the output check, so that complaints made while drawing count too.
        Look();
        // Stops at the first wrong screen, since the later steps would start from the wrong place.
        ASSERT_EQ(Showing(), reached) << "step " << number;
        EXPECT_EQ(TakeOutput(), "") << "step " << number;
        number++;
    }
}

// Deliberately, a missing menu picture draws nothing and has size 0, so that the screens stay usable.
TEST_F(Menus, MissingPicturesLeaveTheScreensUsable)
{
    StartScreen();
    // Removed only after the start, when the font that Find depends on has been loaded.
    RunTool("rm -r " + folder.Path("gfx"));
    for (const char* command :
         {"menu_main", "menu_setup", "help", "menu_misc2", "emenus", "menu_options", "menu_quit"}) {
        Run(command);
        Look();
    }
    // The last picture was taken after menu_quit, opened from the options, so their rows must
    // still show beneath it.
    EXPECT_NE(Find("Controls"), NOWHERE);
}

TEST_F(Menus, TheDemoLoopWaitsUntilTheMainMenuIsLeft)
{
    StartScreen();
    std::strcpy(cls.demos[0], "nothing");
    cls.demo_number = 0;
    key_dest = key_destination::game;
    // From the options, togglemenu goes back to the main menu instead of closing the menus.
    Run("togglemenu; menu_options; togglemenu");
    EXPECT_EQ(Showing(), &MAIN_SCREEN);
    EXPECT_EQ(cls.demo_number, NO_DEMO_LOOP);
    Press(K_ESCAPE);
    // There is no such demo, but its name in the output shows that the loop tried to play it.
    EXPECT_TRUE(Contains(TakeOutput(), "nothing.dem"));
}

TEST_F(Menus, ANewGameLeavesTheScreenForTheNextTimeTheMenusShow)
{
    StartScreen();
    Run("menu_singleplayer");
    Press(K_ENTER);
    EXPECT_TRUE(SV_IsActive());
    EXPECT_EQ(key_dest, key_destination::game);
    // The keys belong to the game now, so Showing would be null although the screen is remembered.
    EXPECT_EQ(menu_state, &SINGLE_PLAYER_SCREEN);

    // Opened from the game, the quit screen goes back to the game.
    Run("menu_quit");
    EXPECT_EQ(Showing(), &QUIT_SCREEN);
    // The answer must lead back to the game, not to the single player screen that menu_state named
    // before.
    Press('n');
    EXPECT_EQ(key_dest, key_destination::game);
    EXPECT_EQ(menu_state, nullptr);
}

TEST_F(Menus, TheQuitScreenOpensOnceAndKeepsTheScreenBeneathItWhileHidden)
{
    StartScreen();
    Run("menu_options; menu_quit; toggleconsole");
    // Were the quit screen opened again here, it would take itself for the screen beneath, and 'n'
    // would not reach the options.
    EXPECT_EQ(Run("menu_quit"), "");
    EXPECT_EQ(key_dest, key_destination::console);
    EXPECT_EQ(menu_state, &QUIT_SCREEN);

    // Set by hand, this shows the hidden screen again without a command that might change it.
    key_dest = key_destination::menu;
    Press('n');
    EXPECT_EQ(Showing(), &OPTIONS_SCREEN);
}

TEST_F(Menus, AGameIsSavedToASlotAndLoadedFromIt)
{
    // The underscore is shown as a blank and the line is cut at 39 characters: 30, 1 and 8. From x
    // 176 they end at 488, which a width of 640 has room for.
    folder.Write("s1.sav", "5\n" + std::string(30, 'a') + "_" + std::string(30, 'b') + "\n");
    StartScreen({"-width", "640"});
    Run("menu_save");
    // With no game running there is nothing to save, so no screen opens.
    EXPECT_EQ(Showing(), nullptr);

    EnterMap("start");
    Run("menu_save");
    EXPECT_EQ(LineAt(176, 32), "--- UNUSED SLOT ---");
    EXPECT_EQ(TextAt(176, 40), std::string(30, 'a') + " bbbbbbbb");
    // Left wraps from the first slot to the last, number 19.
    Press({K_LEFTARROW, K_ENTER});
    ASSERT_TRUE(folder.Has("s19.sav"));

    // Disconnecting first means that the completed sign-on below can only come from the loaded
    // game.
    Run("disconnect; menu_load");
    // The load screen opens on the slot last saved to, so Enter takes s19 and not an earlier one.
    Press(K_ENTER);
    RunFrames(20);
    EXPECT_EQ(cls.signon, SIGNON_COMPLETE);
}

// On purpose, a refused `load` or a failed start lets the screen update again; it used to stay frozen for 60 s.
TEST_F(Menus, ALoadOrAGameThatFailsDoesNotLeaveTheScreenFrozen)
{
    folder.Write("s0.sav", "not a saved game");
    // The only level offered has no map, so hosting it must fail.
    folder.Write("scripts/levels.txt", "episode Lost level nowhere Nowhere");
    StartOnLoopback();
    EnterMap("start");
    Run("menu_load");
    Press(K_ENTER);
    EXPECT_FALSE(screen_updates_disabled);

    OpenLan(false);
    // The first Enter opens the game options, the second starts the game.
    Press({K_ENTER, K_ENTER});
    EXPECT_FALSE(SV_IsActive());
    EXPECT_FALSE(screen_updates_disabled);
}

TEST_F(Menus, SettingsStepWithinTheirLimits)
{
    StartScreen({"-simsound"});
    // rows_down counts from where the last case left that screen's cursor: one down to
    // sensitivity, then none to stay on it. An empty before keeps the last values, so cl_backspeed
    // goes from 200 back to 400, and the second fog case starts from the 3500 that the first one
    // left.
    const struct {
        const char* screen;
        int rows_down;
        const char* before;
        int key;
        const char* variable;
        float after;
    } cases[] = {
        {"menu_controls", 1, "sensitivity 11", K_RIGHTARROW, "sensitivity", 11},
        {"menu_controls", 0, "sensitivity 1.2", K_LEFTARROW, "sensitivity", 1},
        {"menu_controls", 1, "cl_forwardspeed 250", K_ENTER, "cl_backspeed", 200},
        {"menu_controls", 0, "", K_LEFTARROW, "cl_backspeed", 400},
        {"menu_controls", 1, "m_pitch 0.03", K_ENTER, "m_pitch", -0.03f},
        {"menu_sound", 1, "volume 0.5", K_ENTER, "volume", 0.55f},
        {"menu_video", 1, "brightness 1", K_RIGHTARROW, "brightness", 0.95f},
        {"menu_video", 11, "gl_fogstart 3800; gl_fogend 4000", K_RIGHTARROW, "gl_fogstart", 3500},
        {"menu_video", 1, "", K_LEFTARROW, "gl_fogend", 4000},
        {"menu_video", 7, "r_autotele 2", K_LEFTARROW, "r_autotele", 0},
        {"menu_misc", 7, "r_wave 19.5", K_RIGHTARROW, "r_wave", 20},
    };
    for (const auto& [screen, rows_down, before, key, variable, after] : cases) {
        // An empty before leaves just a leading semicolon, which is an empty command.
        Run(std::string(before) + ";" + screen);
        Press(K_DOWNARROW, rows_down);
        Press(key);
        EXPECT_FLOAT_EQ(Cvar_VariableValue(variable), after) << variable;
    }
}

TEST_F(Menus, SlidersAndSwitchesShowTheirValues)
{
    constexpr int KNOB = 131;
    StartScreen();
    Run("viewsize 75; brightness 0.5; r_shadows 2; r_wateralpha 3; con_alpha -1; gl_glows 0; menu_video");
    Look();
    // Eleven columns of padding come before the eleven letters: 16 + 88 = 104.
    EXPECT_EQ(Find("Screen size"), (screen_point{16 + 11 * 8, 32}));
    // Knobs travel from 220 to 292. A viewsize of 75 stands halfway, at 256, and values beyond a
    // slider's range rest at one of its ends.
    for (const auto& [x, y] : {std::pair{256, 32}, {292, 40}, {292, 56}, {220, 64}})
        EXPECT_EQ(GlyphAt(x, y), KNOB) << y;
    // A switch is told by its colour: green for on, which r_shadows 2 counts as, and red for off.
    EXPECT_TRUE(SameColor(InkAt(220, 48), {0, 255, 0}));
    EXPECT_TRUE(SameColor(InkAt(220, 80), {255, 0, 0}));

    // The text slider has places 0 to 9. The maximum takes the last, 0.45 of 1 takes place 4, and
    // a negative value stays at 0.
    for (const auto& [max, value, place] :
         // Deliberately, a slider with maximum 0 shows its knob at the start instead of dividing by zero.
         {std::tuple<float, float, std::size_t>{10, 10, 9}, {10, -1, 0}, {1, 0.45f, 4}, {0, 5, 0}})
        EXPECT_EQ(std::string_view(Menu_SliderText(max, value)).find(static_cast<char>(KNOB)), place) << value;
}

TEST_F(Menus, AnActionHasTwoKeysAtMostAndAnyButTheConsoleKeyCanBeGrabbed)
{
    StartScreen();
    // The key z counts as an attack key although its binding goes on with a second command.
    Run("unbindall; bind z \"+attack; echo bang\"; menu_keys");
    // On purpose, any key can be grabbed, the quote key too.
    Press({K_ENTER, '"'});
    EXPECT_STREQ(key_bindings['"'], "+attack");
    EXPECT_EQ(LineAt(156, 48), "\" or z");

    // With two keys bound, Enter clears both to make room. The console key is then refused, so
    // none is left.
    Press({K_ENTER, '`'});
    EXPECT_EQ(LineAt(156, 48), "???");
    // Escape calls off the first grab, and the second Enter waits for the mouse button below.
    Press({K_ENTER, K_ESCAPE, K_ENTER});
    RunFrames(1);
    ASSERT_FALSE(IN_MouseIsActive());
    // Deliberately, mouse buttons can be bound while the game runs in a window.
    IN_MouseEvent(0b10);
    // The argument is a set of buttons, in which bit 1 is the second one.
    EXPECT_EQ(LineAt(156, 48), "MOUSE2");
    Press(K_DEL);
    EXPECT_EQ(LineAt(156, 48), "???");
}

// On purpose, names are cut to their fields and written back only when edited, colours are clamped, and a double
// quote cannot be typed into a field that becomes a command: it would end the quotes and run the rest.
TEST_F(Menus, TheSetUpWritesBackOnlyWhatWasEdited)
{
    StartScreen();
    Run("hostname a-host-name-longer-than-its-field; _cl_name old; _cl_color 240; menu_setup");
    // The field holds 15 characters.
    EXPECT_EQ(LineAt(168, 40), "a-host-name-lon");
    Press({K_DOWNARROW, K_DOWNARROW, K_BACKSPACE});
    // The quote is dropped and the rest fills the field up to 15: "ol" and then ";quit 0123456".
    Type("\";quit 0123456789");
    Press({K_DOWNARROW, K_LEFTARROW, K_DOWNARROW, K_LEFTARROW, K_DOWNARROW, K_ENTER});
    EXPECT_STREQ(hostname.string, "a-host-name-longer-than-its-field");
    EXPECT_STREQ(cl_name.string, "ol;quit 0123456");
    // 240 is 15 and 0. The 15 is clamped to 13 and Left makes it 12; Left from 0 wraps to 13.
    EXPECT_EQ(cl_color.value, 12 * 16 + 13);
}

TEST_F(Menus, TheSetUpShowsThePlayerInTheChosenColors)
{
    // The picture uses the two palette rows that player colours replace: 16 to 31 in its upper
    // half, 96 to 111 in its lower.
    indexed_image player(64, 64, 96 + 3);
    std::fill_n(player.pixels.begin(), 64 * 32, 16 + 3);
    folder.Write("gfx/menuplyr.lmp", WritePicture(player));
    StartScreen();
    Run("color 4 9; menu_setup");
    Look();
    EXPECT_TRUE(SameColor(Pixel(190, 80), SamplePalette()[4 * 16 + 3]));
    // Rows from 8 up run from light to dark the other way, so shade 3 becomes 15 - 3 = 12.
    EXPECT_TRUE(SameColor(Pixel(190, 120), SamplePalette()[9 * 16 + 12]));
}

TEST_F(Menus, WithoutANetworkTheMultiplayerScreenSaysSo)
{
    StartScreen();
    Run("menu_multiplayer");
    Press(K_ENTER);
    EXPECT_EQ(LineAt(52, 148), "No Communications Available");
}

TEST_F(Menus, AGameIsHostedWithTheChosenPortRulesAndLevel)
{
    // Covers an episode without levels, a map name with a semicolon, quoted and bare words, and a
    // comment.
    folder.Write("scripts/levels.txt",
                 "episode Empty episode \"First\" level nowhere \"No Place\" level \"a;quit\" Trap\n"
                 "episode Second // comment\n level other Other level start \"The Start\"");
    StartOnLoopback();
    OpenLan(false);
    const int port = FreeUdpPort();
    Press(K_DOWNARROW);
    // Six is more than a port's five digits, so the field ends up empty.
    Press(K_BACKSPACE, 6);
    // The x is ignored, and the last 0 is refused because 70000 is above 65535.
    Type("70x000");
    Look();
    EXPECT_NE(Find("7000"), NOWHERE);
    // Needed as well, because the search for "7000" would also match the start of "70000".
    EXPECT_EQ(Find("70000"), NOWHERE);
    Press(K_BACKSPACE, 4);
    Type(std::to_string(port));
    Press({K_DOWNARROW, K_ENTER, K_DOWNARROW, K_RIGHTARROW});
    Look();
    EXPECT_NE(Find("More than 4 players"), NOWHERE);

    // Left leaves the player count one below the slot limit. Then coop is switched on, one Left
    // brings teamplay to 2, a row is passed over, one Left brings fraglimit to 100 and one Right
    // timelimit to 5.
    Press({K_LEFTARROW, K_DOWNARROW, K_ENTER, K_DOWNARROW, K_LEFTARROW, K_DOWNARROW, K_DOWNARROW, K_LEFTARROW,
           K_DOWNARROW, K_RIGHTARROW, K_DOWNARROW});
    // Going left wraps from First to the added Extra Maps. The episode without levels is not
    // offered.
    for (const char* title : {"First", "Extra Maps", "Second"}) {
        EXPECT_EQ(LineAt(160, 112), title);
        Press(K_LEFTARROW);
    }
    // Right moves from First to Second, and Left wraps from its first level to its last.
    Press({K_RIGHTARROW, K_DOWNARROW, K_LEFTARROW});
    EXPECT_EQ(LineAt(160, 120), "The Start");
    Press({K_DOWNARROW, K_ENTER});

    EXPECT_STREQ(SV_MapName(), "start");
    EXPECT_EQ(SV_MaxClients(), SV_ClientSlotLimit() - 1);
    EXPECT_EQ(net_hostport, port);
    EXPECT_EQ((std::array{coop.value, teamplay.value, fraglimit.value, timelimit.value}),
              (std::array<float, 4>{1, 2, 100, 5}));
}

TEST_F(Menus, TheServerListIsSortedAndAFailedConnectionComesBackToIt)
{
    StartOnLoopback();
    OpenLan(true);
    Press({K_UPARROW, K_ENTER});
    ASSERT_EQ(Showing(), &SEARCH_SCREEN);
    // The search is ended by hand and its results are put in place, out of order so that the
    // sorting shows.
    server_list.in_progress = false;
    server_list.entries = {{{"zebra", "pit", "far", 1, 4}, {"ant", "hall", "near"}}};
    server_list.count = 2;
    // This frame lets the search screen notice the end; the one in LineAt draws the list.
    Look();
    EXPECT_EQ(LineAt(16, 32), "ant             hall");
    EXPECT_EQ(TextAt(16, 40), "zebra           pit              1/ 4");

    Press(K_DOWNARROW);
    // Unlike Press, this does not run the queued commands, so no connection is tried and the test
    // reports the failure itself.
    Menu_Key(K_ENTER);
    EXPECT_EQ(Showing(), nullptr);
    // Deliberately, the cursor stays inside the server list, which may be empty.
    server_list.count = 0;
    Menu_SetReturnReason("Server is full.");
    Menu_ConnectFinished(false);
    EXPECT_EQ(LineAt(16, 148), "Server is full.");
    // On the emptied list neither key may leave the screen or pick an entry.
    for (const int key : {K_UPARROW, K_ENTER})
        Menu_Key(key);
    EXPECT_EQ(Showing(), &SERVER_LIST_SCREEN);
}

TEST_F(Menus, TheWindowLivesThroughALookUpAndAnUnknownNameComesBackToItsField)
{
    StartOnLoopback();
    OpenLan(true);

    // A name on the list spares the search. The resolver answers only once the window has taken an event.
    server_list.entries = {{{"nowhere", "", "nowhere"}}};
    server_list.count = 1;
    sys_sockets.address_of_name = [](const std::string&) -> std::optional<std::uint32_t> {
        SDL_Event event{.type = SDL_USEREVENT};
        SDL_PushEvent(&event);
        // If the look-up held up the window, nobody would take the event and this loop would never
        // end.
        while (SDL_HasEvent(SDL_USEREVENT))
            SDL_Delay(1);
        return std::nullopt;
    };
    // An older reason that must give way to the new one.
    Menu_SetReturnReason("An earlier reason");
    Type("nowhere");
    // Only queues the connection, so that its error can be caught where the commands run.
    Menu_Key(K_ENTER);
    EXPECT_TRUE(Contains(ErrorOf(Cbuf_Execute), "connect failed"));
    EXPECT_FALSE(SDL_HasEvent(SDL_USEREVENT));
    ASSERT_EQ(Showing(), &LAN_SCREEN);
    Look();
    // On purpose, an unresolved name returns to its screen with "Server not found".
    EXPECT_NE(Find("Server not found"), NOWHERE);
}

TEST_F(Menus, AnEmptySearchSaysSoForThreeSeconds)
{
    StartOnLoopback();
    OpenLan(true);
    Press({K_UPARROW, K_ENTER});
    server_list.in_progress = false;
    EXPECT_EQ(LineAt(72, 64), "No Vexal servers found");
    // Three seconds are 60 frames of 50 ms, so the message must still be there after 58 and gone
    // after 62.
    RunFrames(58);
    EXPECT_EQ(Showing(), &SEARCH_SCREEN);
    RunFrames(4);
    EXPECT_EQ(Showing(), &LAN_SCREEN);
}

}  // namespace
