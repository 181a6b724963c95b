// A real window on an X server, and real key and mouse events.
#include "platform/mouse.h"

#include "client/buttons.h"
#include "client/input.h"
#include "core/host_state.h"
#include "core/keys.h"
#include "core/text.h"
#include "render/video.h"
#include "tests/client/client_test.h"
#include "tests/support/virtual_display.h"

namespace {

// Degrees for each count of the mouse, with the default settings.
constexpr float STEP = 3 * 0.022f;

// Bases are built in this order and destroyed in reverse, so the display is there before the
// client and outlives it.
class Desktop : protected with_display, public client_test {
protected:
    void Play(const std::vector<std::string>& options)
    {
        // The display's name must be set before Start opens the window. The mouse belongs to the
        // game only once the window has the focus, hence the wait for app_active.
        x_display = display.Name();
        Start(options);
        Join();
        display.Focus();
        RunUntil([] { return app_active; });
        RunFrames(2);
        cl.viewangles = {0, 180, 0};
    }

    // The view's turn in the frame after the motion.
    vec3 Turn(int x, int y)
    {
        const vec3 before = cl.viewangles;
        // The double dash keeps a negative number from being read as an option.
        display.Do(COM_Format("mousemove_relative -- %i %i", x, y));
        RunFrames(1);
        return cl.viewangles - before;
    }

    // Sends the cursor to the far corner and asks where it ended up; a game that holds the mouse
    // does not let it get there. The cursor stays moved afterwards.
    bool CursorCanLeaveTheWindow()
    {
        return display.Do("mousemove 799 599 getmouselocation").starts_with("x:799 y:599");
    }

    void HoldKeyAndButton()
    {
        Run("bind w +forward; bind MOUSE1 +attack; bind ` toggleconsole");
        display.Do("keydown w mousedown 1");
        // Events from the X server take time to arrive, so this waits until the client itself sees
        // both as down.
        RunUntil([] { return in_buttons.forward.down && in_buttons.actions[0].down; });
    }
};

// The parameter chooses how the mouse is read.
class Mouse : public Desktop, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override { Play({GetParam()}); }
};

INSTANTIATE_TEST_SUITE_P(Read, Mouse, testing::Values("-nojoy", "-dinput"),
                         [](const auto& instance) { return instance.index == 0 ? "FromTheCursor" : "Directly"; });

}  // namespace

TEST_P(Mouse, TurnsTheViewOrMovesThePlayer)
{
    // With 0.066 degrees a count, 50 to the right lowers the yaw by 3.3, and 20 up lowers the
    // pitch by 1.32. The still frame after it shows that putting the cursor back is not taken for
    // motion.
    EXPECT_TRUE(Near(Turn(50, -20), {-20 * STEP, -50 * STEP, 0}));
    EXPECT_TRUE(Near(Turn(0, 0), {}));
    for (int push = 0; push < 14; push++)
        EXPECT_NEAR(Turn(100, 100)[YAW], -100 * STEP, 0.02) << "far beyond the window's edge";
    // The pitch would be -1.32 + 14 * 6.6 = 91.08, but looking down stops at 80.
    EXPECT_EQ(cl.viewangles[PITCH], 80);

    Run("m_filter 1");
    // The filter averages each motion with the one before. This still frame makes that one zero,
    // so 10 counts as 5 now and as 5 once more in the next frame.
    RunFrames(1);
    for (const auto& [motion, counted] : {std::pair{10, 5}, {0, 5}, {0, 0}})
        EXPECT_NEAR(Turn(motion, 0)[YAW], -counted * STEP, 0.02);

    Run("m_filter 0; +strafe");
    EXPECT_TRUE(Near(Turn(10, -20), {}));
    // Twenty counts up move the player forward by 60, 3 a count; ten to the right move 24
    // sideways, 2.4 a count. With noclip the same push up raises the player instead.
    EXPECT_TRUE(Near({cl.cmd.forward_move, cl.cmd.side_move, cl.cmd.up_move}, {60, 24, 0}));
    noclip_active = true;
    Turn(0, -20);
    EXPECT_EQ(cl.cmd.up_move, 60);
}

TEST_P(Mouse, ButtonsAndWheelAreKeys)
{
    Run("bind MOUSE1 \"echo left\"; bind MOUSE2 \"echo right\"; bind MOUSE3 \"echo middle\"; bind MWHEELUP \"echo "
        "up\"");
    // X numbers the middle button 2 and the right one 3, while MOUSE2 is the right and MOUSE3 the
    // middle. Button 4 is the wheel turned up.
    display.Do("click 3 click 2 click 1 click 4");
    EXPECT_EQ(RunFrames(2), "right \nmiddle \nleft \nup \n");
}

TEST_P(Mouse, IsLetGoForTheConsoleAndNothingSticks)
{
    EXPECT_FALSE(CursorCanLeaveTheWindow());
    HoldKeyAndButton();
    display.Do("key grave");
    RunUntil([] { return !IN_MouseIsActive(); });
    EXPECT_TRUE(CursorCanLeaveTheWindow());
    // The key and button are let go while the console has the keys, and the game must still hear
    // of it.
    display.Do("keyup w mouseup 1");
    const vec3 angles = cl.viewangles;
    Turn(-30, -30);
    EXPECT_FALSE(in_buttons.forward.down || in_buttons.actions[0].down);

    display.Do("key grave");
    RunUntil(IN_MouseIsActive);
    RunFrames(2);
    EXPECT_TRUE(Near(cl.viewangles, angles)) << "what the mouse did meanwhile does not count";
}

TEST_P(Mouse, IsLetGoWithTheFocusAndNothingSticks)
{
    // Nothing sends a release in this test, so losing the focus alone has to let both go.
    HoldKeyAndButton();
    display.Unfocus();
    RunUntil([] { return !app_active; });
    EXPECT_TRUE(CursorCanLeaveTheWindow());
    RunFrames(1);
    EXPECT_FALSE(in_buttons.forward.down || in_buttons.actions[0].down);
}

TEST_F(Desktop, TheAccelerationIsOffOnlyWhileTheGameHasTheMouse)
{
    Play({"-noforcemaccel"});
    // The first reading is taken while the game holds the mouse and the second after it is
    // released, so the order cannot be swapped. In the game the factor is 1; outside it is above
    // 1.
    const mouse_acceleration in_game = Sys_MouseAcceleration().value();
    VID_ReleaseInput();
    const mouse_acceleration on_desktop = Sys_MouseAcceleration().value();

    EXPECT_EQ(in_game.numerator, in_game.denominator);
    EXPECT_GT(on_desktop.numerator, on_desktop.denominator);
    EXPECT_EQ(in_game.threshold, on_desktop.threshold) << "the option keeps it";
    EXPECT_TRUE(CursorCanLeaveTheWindow());
}

TEST_F(Desktop, TheMouseCanBeLeftAlone)
{
    // Even with the focus, the option leaves the view still and the cursor free.
    Play({"-nomouse"});
    EXPECT_TRUE(Near(Turn(50, 50), {}));
    EXPECT_TRUE(CursorCanLeaveTheWindow());
}
