// The eye, the colour shifts and the chase camera.
#include "client/view.h"

#include <algorithm>

#include "client/chase.h"
#include "client/dust.h"
#include "client/items.h"
#include "core/resources/hull.h"
#include "render/gl_state.h"
#include "render/view.h"
#include "tests/client/client_test.h"

namespace {

// The player's origin is at height 24 and the eye is 22 above it. The 1/32 is added on each axis.
constexpr vec3 EYE{1 / 32.0f, 1 / 32.0f, 46 + 1 / 32.0f};

class View : public client_test {
protected:
    // The frames with the player standing still let the view settle before a test measures it.
    // Without cl_nolerp, positions would be blended between updates.
    void SetUp() override
    {
        Join();
        Run("cl_nolerp 1");
        for (int frame = 0; frame < 5; frame++)
            Tick(Packet().Player(100));
    }
};

packet Damage(int armor, int blood, const vec3& source)
{
    return Packet({svc_damage, armor, blood}).Position(source);
}

packet Camera(const vec3& at)
{
    // A static entity sends each coordinate together with the angle of that axis, and here the
    // angles are 0.
    return Packet({svc_spawnstatic, CAMERA_MODEL, 0, 0, 0})
        .Coord(at.x)
        .Bytes({0})
        .Coord(at.y)
        .Bytes({0})
        .Coord(at.z)
        .Bytes({0});
}

}  // namespace

TEST_F(View, TheEyeBobsRollsAndStaysInThePlayersBox)
{
    EXPECT_TRUE(Near(r_viewdef.origin, EYE, 0.001f));

    // A quarter into the cycle the bob is at its top, the whole 0.02 of the speed.
    Run("cl_bobv2 0");
    // The next frame moves the time to 1.95. With a cycle of 0.6 seconds that is 3.25 cycles, a
    // quarter into the fourth. The bob is then 0.02 * 160 = 3.2.
    server_time = 1.95f - FRAME_SECONDS;
    Tick(Packet().Player(100, true, 160));
    EXPECT_NEAR(r_viewdef.origin.z - EYE.z, 3.2, 0.01);
    // The weapon rises with the eye and is also pushed forward by 0.4 of the bob: 0.4 * 3.2 =
    // 1.28.
    EXPECT_TRUE(Near(cl.viewent.origin, {1.28f, 0, 49.2f}));

    cl.viewangles[YAW] = 90;
    // Deliberately, a bob cycle of 0 gives no bob; it used to divide by zero and put NaN into the view.
    Run("cl_bobcycle 0; scr_ofsx 50");
    Tick(Packet().Player(100, true, 160));
    // After the turn to 90 degrees the speed along x is sideways. The roll is 2 degrees at a speed
    // of 200, so 160 gives 1.6.
    EXPECT_NEAR(r_viewdef.angles[ROLL], 1.6, 0.01);
    // The offset of 50 points along y now and is limited to 14, which keeps the eye inside the
    // player's box.
    EXPECT_TRUE(Near(r_viewdef.origin, {EYE.x, 14, EYE.z}));

    // A dead player's view lies on its side at a fixed roll of 80.
    Tick(Packet().Player(0));
    EXPECT_EQ(r_viewdef.angles[ROLL], 80);
}

TEST_F(View, TheWeaponSwaysAtRestAndTheEyeLeansInARun)
{
    Run("r_norefresh 1");
    for (int frame = 0; frame < 30; frame++)
        Tick(Packet().Player(100));
    EXPECT_GT(std::abs(cl.viewent.angles[YAW]), 0.5);
    for (int frame = 0; frame < 120; frame++)
        Tick(Packet().Player(100, true, 160));
    EXPECT_NEAR(cl.viewent.angles[YAW], 0, 0.001);
    EXPECT_NEAR(Cvar_FindVar("scr_ofsy")->value, -1, 0.011);
}

TEST_F(View, StepsAreSmoothed)
{
    // The player rises by 40 at once, but the eye stays at most 12 behind and catches up by 4 a
    // frame.
    for (const float lag : {12, 8, 4, 0, 0}) {
        Tick(Packet().Player(100), PLAYER_ORIGIN + vec3{0, 0, 40});
        EXPECT_NEAR(r_viewdef.origin.z, EYE.z + 40 - lag, 0.01);
    }
    // Off the ground the eye follows at once, without any lag.
    Tick(Packet().Player(100, false), PLAYER_ORIGIN + vec3{0, 0, 80});
    EXPECT_NEAR(r_viewdef.origin.z, EYE.z + 80, 0.01) << "a jump is not";
}

TEST_F(View, ThePitchDriftsBackAfterAShortRun)
{
    Run("in_mlook 0; +lookdown");
    RunFrames(5);
    Run("-lookdown");
    const float pitch = cl.viewangles[PITCH];
    // Standing still does not start the drift, however long the key has been up. It takes a few
    // frames of walking.
    for (int frame = 0; frame < 5; frame++)
        Tick(Packet().Player(100));
    EXPECT_EQ(cl.viewangles[PITCH], pitch);

    Run("+forward");
    for (int frame = 0; frame < 8; frame++)
        Tick(Packet().Player(100));
    EXPECT_EQ(cl.viewangles[PITCH], 0);
}

TEST_F(View, DamageKicksAwayFromItsSourceAndFades)
{
    // The player looks along x, so this source is to the right. Even damage of 0 counts as 10,
    // which gives a roll of 0.6 * 10 = 6 and a red of 3 * 10 = 30 percent.
    Tick(Damage(0, 0, PLAYER_ORIGIN + vec3{0, -100, 0}));
    EXPECT_NEAR(r_viewdef.angles[ROLL], 6, 0.01);
    EXPECT_TRUE(Near(v_blend.color, {1, 0, 0}));
    EXPECT_EQ(cl.previous_color_shifts[CSHIFT_DAMAGE].percent, 30);

    Tick(Damage(200, 100, {}));
    // The mean of 200 and 100 is 150, and three times that is limited to 150. More armor than
    // blood lost makes the red paler.
    EXPECT_EQ(cl.previous_color_shifts[CSHIFT_DAMAGE], (colorshift_t{{200, 100, 100}, 150}));
    RunFrames(21);
    EXPECT_EQ(v_blend.alpha, 0);
    EXPECT_TRUE(Near(r_viewdef.angles, {}));
}

TEST_F(View, ColourShiftsAreLaidOverEachOther)
{
    Run("v_cshift 255 0 0 102");
    // Quad damage and the suit each have a colour, but only the blue of quad damage is used. The
    // blend below has no green.
    cl.items = IT_QUAD | IT_SUIT;
    RunFrames(2);
    // 102 / 255 = 0.4 is the red already there, and blue covers a part of the remaining 0.6. The
    // alpha is about 0.47, of which blue makes up a quarter.
    const float blue = 30 / 255.0f, alpha = 0.4f + 0.6f * blue;
    EXPECT_NEAR(v_blend.alpha, alpha, 0.001);
    EXPECT_TRUE(Near(v_blend.color, {1 - blue / alpha, 0, blue / alpha}));

    V_SetContentsColor(CONTENTS_LAVA);
    EXPECT_EQ(cl.color_shifts[CSHIFT_CONTENTS], (colorshift_t{{255, 80, 0}, 150}));
    Run("gl_cshiftpercent 0; v_gamma 0.5");
    RunFrames(1);
    EXPECT_EQ(v_blend.alpha, 0);
    // A gamma of 0.5 is a square root: the root of 63 / 255 is about 0.497, and 255 times that is
    // about 127.
    EXPECT_EQ(v_gamma_table[63], 127);
}

TEST_F(View, TheChaseCameraStopsAtWalls)
{
    const auto eye_after = [this](const char* commands) {
        Run(commands);
        Tick(Packet().Player(100));
        return r_viewdef.origin - EYE;
    };
    cl.viewangles[YAW] = 90;
    // Looking along y, the camera is 100 behind and 16 above. Chase_right moves it against the
    // player's right, so x is -10.
    EXPECT_TRUE(Near(eye_after("chase_active 1; chase_right 10"), {-10, -100, 16}));
    EXPECT_TRUE(Near(eye_after("chase_active 3; chase_right 0"), {0, -100, 16})) << "there is no camera";
    // Mode 2 ignores the yaw of 90: the camera stays on the negative x side and looks down.
    EXPECT_TRUE(Near(eye_after("chase_active 2"), {-100, 0, 16}));
    EXPECT_EQ(r_viewdef.angles[PITCH], 70);
    // The wall at -512 stops the camera long before the 1000 units.
    EXPECT_NEAR(eye_after("chase_back 1000").x, -512, 0.1);
}

TEST_F(View, TheNearestCameraThatSeesThePlayerIsUsed)
{
    Run("chase_active 3");
    // The camera at height -20 is the nearest but lies below the floor and cannot see the player.
    // Of the other two, the last is about 212 from the eye and the first 400.
    for (const vec3& at : {vec3{400, 0, 46}, {0, 0, -20}, {0, 150, 196}})
        Tick(Camera(at).Player(100));
    EXPECT_TRUE(Near(r_viewdef.origin, {0, 150, 196}));
    EXPECT_TRUE(Near(AngleVectors(r_viewdef.angles).forward, VectorNormalized({0, -1, -1}), 0.03f));

    // Three cameras are already in the table, so the next slots are 4 to 99. After that the number
    // wraps and the slot at 0 is used.
    for (int slot = 4; slot < 100; slot++)
        ASSERT_EQ(Chase_AddCameraPoint({}), slot);
    EXPECT_EQ(Chase_AddCameraPoint({}), 0);
}

TEST_F(View, DustKeepsItsDistanceFromTheEye)
{
    // The projection is fixed around the world's origin and does not follow the eye. The dust is
    // drawn on black, so a pixel with any red in it belongs to a speck.
    const auto lit_pixels = [] {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-4100, 4100, -4100, 4100, -4100, 4100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        AutoDust_Draw();

        std::vector<byte> red(320 * 240);
        glReadPixels(0, 0, 320, 240, GL_RED, GL_UNSIGNED_BYTE, red.data());
        return std::ssize(red) - std::count(red.begin(), red.end(), 0);
    };
    Run("r_autodust 1");
    AutoDust_Update();
    EXPECT_GT(lit_pixels(), 900) << "1024 specks, of which a few overlap";

    // After this jump one update leaves no speck in the picture, and the next brings them back.
    // The two updates must therefore be checked separately.
    r_viewdef.origin.x += 20000;
    AutoDust_Update();
    EXPECT_EQ(lit_pixels(), 0);
    AutoDust_Update();
    EXPECT_GT(lit_pixels(), 900);
}

TEST_F(View, ToggleViewModeGoesRoundThreeViews)
{
    // Each round starts from the view that the previous one left, so the rows follow the cycle:
    // first person, chase camera, and back to the normal view. The weapon model is hidden only in
    // the first.
    for (const auto& [first_person, chase, offset] : {std::tuple{1, 0, 9}, {0, 1, 0}, {0, 0, 0}}) {
        Run("toggleviewmode");
        EXPECT_EQ(std::tuple(firstperson.Int(), chase_active.Int(), scr_ofsx.Int()),
                  std::tuple(first_person, chase, offset));
        EXPECT_EQ(Cvar_VariableValue("r_drawviewmodel"), !first_person);
    }
}
