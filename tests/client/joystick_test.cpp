// A virtual joystick's axes, buttons and hat.
#include <SDL.h>

#include "core/keys.h"
#include "render/video.h"
#include "tests/client/client_test.h"

namespace {

// Half of an axis's way, which runs to 32768 counts.
constexpr int HALF = 16384;

class Joystick : public client_test {
protected:
    // The order matters: the hint lets SDL pass on events without a focused window, and the stick
    // must be attached before Join, because the client looks for one as it starts.
    void SetUp() override
    {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
        if (SDL_NumJoysticks() > 0)
            GTEST_SKIP() << "a real joystick would be taken in place of the virtual one";
        device = SDL_JoystickOpen(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 6, 8, 1));
        Join();
        ASSERT_TRUE(Contains(folder.Log(), "joystick detected"));
        app_active = true;
        Run("joystick 1");
    }

    // The view's turn in one frame with only that axis deflected.
    vec3 Lean(int axis, int position)
    {
        // The other axes are put back to 0, so no earlier call leans on this one.
        for (int each = 0; each < 6; each++)
            SDL_JoystickSetVirtualAxis(device, each, static_cast<Sint16>(each == axis ? position : 0));
        // Starting at a yaw of 180 keeps the turns clear of the wrap at 360.
        cl.viewangles = {0, 180, 0};
        RunFrames(1);
        return cl.viewangles - vec3{0, 180, 0};
    }

    SDL_Joystick* device = nullptr;
};

}  // namespace

TEST_F(Joystick, TwoAxesTurnAndLookOrMove)
{
    // Half deflection turns at exactly half of 140 degrees a second, so the dead zone is not
    // subtracted from what lies beyond it. The 4900 below is just under 15 percent of 32768.
    EXPECT_TRUE(Near(Lean(0, HALF), {0, -0.5f * 140 * FRAME_SECONDS, 0}));
    EXPECT_TRUE(Near(Lean(0, 4900), {})) << "inside the dead zone";
    EXPECT_TRUE(Near(Lean(1, HALF), {0.5f * 150 * FRAME_SECONDS, 0, 0}));
    EXPECT_TRUE(Near(Lean(2, HALF), {}));

    // Without mouse look axis 1 moves the player instead of the view, and a negative position is
    // forward. With +strafe axis 0 does the same sideways.
    Run("in_mlook 0; +speed");
    Lean(1, -HALF);
    EXPECT_EQ(cl.cmd.forward_move, 200);
    Run("-speed; +strafe");
    EXPECT_TRUE(Near(Lean(0, HALF), {}));
    EXPECT_EQ(cl.cmd.side_move, 175);

    Run("-strafe; joystick 0");
    EXPECT_TRUE(Near(Lean(0, HALF), {}));
}

TEST_F(Joystick, AllSixAxesCanBeMapped)
{
    // Axis 0 gets no role in this mapping and goes dead. Axes 2 to 5 become forward, side, turn
    // and look, in that order.
    EXPECT_EQ(Run("joyadvanced 1; joyname Wheel; joyadvaxisz 1; joyadvaxisr 3; joyadvaxisu 20; joyadvaxisv 2; "
                  "joyadvancedupdate"),
              "\nWheel configured\n\n");
    EXPECT_TRUE(Near(Lean(0, HALF), {}));
    Lean(2, HALF);
    EXPECT_EQ(cl.cmd.forward_move, -100);
    Lean(3, HALF);
    EXPECT_EQ(cl.cmd.side_move, -175);
    // A relative axis turns by its position, not by a rate: half of 180 degrees in one frame, with
    // no FRAME_SECONDS in it.
    EXPECT_TRUE(Near(Lean(4, HALF), {0, -90, 0})) << "a relative axis";
    EXPECT_TRUE(Near(Lean(5, -HALF), {-0.5f * 150 * FRAME_SECONDS, 0, 0}));

    Run("joywwhack2 1");
    // Now 32000 counts turn the view only as far as 14000 would, 76.9 degrees in place of 175.8.
    EXPECT_NEAR(Lean(4, -32000)[YAW], 14000 / 32768.0 * 180, 0.01);
}

TEST_F(Joystick, ButtonsAndHatAreKeysThatDoNotStick)
{
    // A frame has to run first, since that is when the stick is read. The keys come out in rising
    // order.
    const auto keys_down = [this] {
        RunFrames(1);
        std::vector<int> keys;
        for (int key = 0; key < KEY_COUNT; key++) {
            if (Key_IsDown(key))
                keys.push_back(key);
        }
        return keys;
    };
    SDL_JoystickSetVirtualButton(device, 0, 1);
    SDL_JoystickSetVirtualButton(device, 4, 1);
    SDL_JoystickSetVirtualHat(device, 0, SDL_HAT_LEFT);
    // Buttons 0 and 4 are keys 203 and 211, so key numbers do not simply follow button numbers.
    // Hat left is 238 and hat up 235; moving the hat must release the one as it presses the other,
    // while button 4 stays held.
    EXPECT_EQ(keys_down(), (std::vector{203, 211, 238}));

    SDL_JoystickSetVirtualButton(device, 0, 0);
    SDL_JoystickSetVirtualHat(device, 0, SDL_HAT_UP);
    EXPECT_EQ(keys_down(), (std::vector{211, 235}));

    // On purpose, the keys of a joystick that is unplugged are released; they used to stay down.
    SDL_JoystickDetachVirtual(0);
    EXPECT_TRUE(keys_down().empty());
}
