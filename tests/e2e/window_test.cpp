// The real window on an X server: a new player's way through the menus, full screen, focus and closing.
#include <csignal>

#include "tests/support/engine_test.h"
#include "tests/support/virtual_display.h"

namespace {

// The start-up script opens the main menu, with the cursor on its first row.
struct player {
    explicit player(window_manager manager = window_manager::none) : display(manager)
    {
        // The alias runs in the middle of the sign-on, which takes a few more frames.
        folder.Write(
            "watch.cfg",
            "alias OnConnect \"menu_main; togglemenu; wait; wait; wait; wait; wait; wait; wait; wait; echo arrived\"\n"
            "bind F5 \"echo caught up\"\necho started\n");
        folder.AddSampleGame();
    }

    void Start(std::vector<std::string> arguments, const std::vector<std::string>& launcher = {})
    {
        arguments.insert(arguments.end(), {"+exec", "watch.cfg"});
        engine.emplace(folder, arguments, process_options{display.Options().environment, launcher});
        engine->WaitFor("started");
        window = display.Focus();
    }

    // Returns once the engine has run the commands that the keys queued.
    void Keys(const std::string& keys)
    {
        display.Do("key " + keys + " F5");
        engine->WaitFor("caught up");
    }

    void KeysUntil(const std::string& keys, std::string_view message)
    {
        display.Do("key " + keys);
        engine->WaitFor(message);
    }

    void WaitForSignOn() { engine->WaitFor("arrived"); }

    void AnswerClose(const std::string& key) const
    {
        display.Do("key alt+F4");
        display.WaitForActive(window, false);
        display.Do("key " + key);
    }

    virtual_display display;
    test_folder folder;
    std::optional<engine_process> engine;
    std::string window;
};

TEST(Window, ANewPlayerPlaysSavesLoadsRebindsAndFindsTheSettingsAgain)
{
    player user;
    user.Start({"-window", "-width", "320"});
    user.display.Do("key Return Return");
    user.WaitForSignOn();

    user.KeysUntil("Escape Return Up Return Return", "s0.sav");
    user.KeysUntil("Escape Return Up Return Return", "Loading game");
    user.WaitForSignOn();

    // A second new game asks first.
    user.display.Do("key Escape Return Up Return y");
    user.WaitForSignOn();

    user.Keys("Escape Down Down Return Return Down Right Up Return Down Down BackSpace Return j");
    user.display.Do("key Escape Escape Down Down Return y");
    EXPECT_EQ(user.engine->WaitForExit(), 0);

    user.folder.Remove("../vantorel_client.log");
    user.Start({"-window", "-width", "320", "+bind", "j", "+sensitivity"});
    EXPECT_TRUE(Contains(user.engine->Output(), "\"j\" = \"+jump\""));
    EXPECT_TRUE(Contains(user.engine->Output(), "\"sensitivity\" is \"3.5"));
}

TEST(Window, OnePlayerHostsFromTheMenusAndAnotherFindsTheGame)
{
    if (child_process({"unshare", "-rn", "true"}, "/").WaitForExit() != 0)
        GTEST_SKIP() << "this machine allows no network namespaces";

    // The search is a broadcast, so the two share a network that leads nowhere else. It passes over servers at the
    // searcher's own address.
    const std::string wiring = "ip link set lo up; ip route add default dev lo src 127.0.0.1; exec \"$@\"";
    player host;
    player guest;
    host.Start({"-window", "-width", "320"}, {"unshare", "-rn", "sh", "-ec", wiring, "sh"});
    guest.Start({"-window", "-width", "320", "-ip", "127.0.0.2"},
                {"nsenter", "--preserve-credentials", "-U", "-n", "-t", std::to_string(host.engine->Id())});

    host.display.Do("key Down Return Down Return Return Return Return");
    host.WaitForSignOn();

    // The search takes no keys, so Enter does nothing until the list is there.
    guest.Keys("Down Return Return Return Up Return");
    for (int tries = 0; tries < 300 && !Contains(guest.engine->Output(), "trying..."); tries++)
        guest.display.Do("sleep 0.2 key Return");
    guest.engine->WaitFor("Connection accepted");
    guest.WaitForSignOn();
}

// On purpose, a beam model that the client leaves out as it starts leaves the demo loop of the start-up script to
// Escape on the main menu; its message used to stop the loop, so that nothing played.
TEST(Window, EscapeOnTheMainMenuPlaysTheTourThoughABeamModelIsDamaged)
{
    player user;
    user.folder.Write("progs/bolt.mdl", std::string_view("KOPO\x07\0\0\0", 8));
    user.Start({"-window", "-width", "320"});
    EXPECT_TRUE(Contains(user.engine->Output(), "progs/bolt.mdl has wrong version number (7 should be 6)"));
    user.display.Do("key Escape");
    user.engine->WaitFor("Playing demo from tour.dem.");
    user.engine->WaitFor("The Lantern Court");
}

TEST(Window, LosingTheFocusReleasesTheKeys)
{
    player user;
    user.folder.Write("config.cfg", "alias +hold \"echo held\"; alias -hold \"echo let go\"; bind h +hold\n");
    user.Start({"-window", "-width", "320", "+map", "start"});
    user.WaitForSignOn();
    user.display.Do("keydown h");
    user.engine->WaitFor("held");
    user.display.Unfocus();
    user.engine->WaitFor("let go");
}

TEST(Window, FullScreenCoversTheDesktopAndClosingAsksFirst)
{
    player user(window_manager::openbox);
    user.folder.Write("scripts/startup.txt", "800\n24\n");
    user.Start({"+vid_describecurrentmode"});
    EXPECT_TRUE(Contains(user.engine->Output(), "800x600x24 fullscreen"));
    user.display.WaitForState(user.window, "_NET_WM_STATE_FULLSCREEN");
    EXPECT_TRUE(Contains(user.display.Do("getwindowgeometry " + user.window), "0,0 (screen: 0)\n  Geometry: 800x600"));

    user.AnswerClose("Escape");
    user.display.WaitForActive(user.window);
    user.Keys("Down");
    user.AnswerClose("Return");
    EXPECT_EQ(user.engine->WaitForExit(), 0);
}

TEST(Window, ASignalEndsTheProgramWhileThePromptWaits)
{
    player user;
    user.Start({"-window", "-width", "320", "+map", "start"});
    user.WaitForSignOn();
    user.Keys("Escape Return");
    user.display.Do("key Return");
    user.engine->Signal(SIGTERM);
    EXPECT_EQ(user.engine->WaitForExit(), 0);
}

TEST(Window, WithoutADisplayAClientPointsToTheDedicatedServer)
{
    const test_folder folder;
    folder.AddSampleGame();
    engine_process engine(folder, {"-nolan"},
                          {.launcher = {"env", "-u", "SDL_VIDEODRIVER", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u",
                                        "XDG_RUNTIME_DIR"}});
    EXPECT_EQ(engine.WaitForExit(), 1);
    EXPECT_TRUE(Contains(engine.Errors(), "-dedicated"));
}

}  // namespace
