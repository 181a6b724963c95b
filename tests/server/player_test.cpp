// How a player moves, driven over the network and checked against the formulas. A frame is 0.05 s.

#include "server/player_move.h"
#include "tests/support/level_test.h"

namespace {

class Player : public level_test {
protected:
    // StartLevel loads what map holds at that moment, so a test adds its boxes before it calls
    // this.
    void Enter(const vec3& origin = {0, 0, 25})
    {
        StartLevel();
        client = &Join("ann");
        player = EntityOf(*client);
        Place(player, origin);
        Play(2);
    }

    // The command leaves with the answer to the next datagram, so that is all that happens in this frame.
    void Press(const movecmd_t& move, int buttons = 0)
    {
        client->move = move;
        client->buttons = buttons;
        Play(1);
    }

    const vec3& Origin() const { return player->fields.origin; }
    const vec3& Velocity() const { return player->fields.velocity; }

    protocol_client* client = nullptr;
    edict_t* player = nullptr;
};

TEST_F(Player, ReachesTopSpeedInThreeFramesAndStopsIn54Units)
{
    Enter();
    // Each frame friction takes a fifth, and acceleration adds up to 160.
    Press({.forward_move = 1000});
    // The frame in which the command leaves was played by Press, so the first frame here is the
    // first to accelerate: 0 + 160, then 160 * 0.8 + 160 = 288, then 288 * 0.8 + 89.6, because the
    // speed stops at 320 although 1000 was asked for.
    for (const float speed : {160.0f, 288.0f, 320.0f, 320.0f}) {
        Play(1);
        EXPECT_TRUE(Near(Velocity(), {speed, 0, 0}));
    }
    EXPECT_NEAR(client->Self().origin.x, Origin().x, 0.125);
    EXPECT_EQ(client->level.velocity.x, 320);

    // A fifth a frame down to 100, and from there 20 a frame: the speeds add up to 1080.
    Press({});
    const float start = Origin().x;
    // The speed needs ten moving frames (256, 204.8 and so on down to 3.9) before it is zero, and
    // 1080 * 0.05 is 54, so 15 frames cover the whole stop.
    Play(15);
    EXPECT_NEAR(Origin().x - start, 54, 0.01);
    EXPECT_EQ(Velocity(), vec3{});
}

TEST_F(Player, FrictionDoublesBeforeADrop)
{
    // The origin is 10 units from the edge at 200, so the body still stands on the box while the
    // floor ahead is missing. The usual fifth would leave 160; twice that loss leaves 200 - 80 =
    // 120.
    map.Box({-200, -200, 0}, {200, 200, 100});
    Enter({190, 0, 125});
    player->fields.velocity = {200, 0, 0};
    Play(1);
    EXPECT_NEAR(Velocity().x, 120, 0.01);
}

TEST_F(Player, Jumps39UnitsAndSteersOnlyALittleInTheAir)
{
    Enter();
    Press({}, BUTTON_JUMP);
    Press({.side_move = 320});
    float peak = 0;
    // The jump itself happens in the second Press, at 230 after one frame of gravity. These eight
    // frames go on from 190 to -90, so the peak lies within them, and the player is still 31.5
    // units up at the end, which the last check needs.
    for (int frame = 0; frame < 8; frame++) {
        Play(1);
        peak = std::max(peak, Origin().z);
    }
    EXPECT_NEAR(peak - STANDING_HEIGHT, (230 + 190 + 150 + 110 + 70 + 30) * 0.05, 0.01);
    EXPECT_NEAR(Velocity().y, -30, 0.01);
    EXPECT_FALSE(client->level.status_flags & CDB_ONGROUND);
}

TEST_F(Player, ClimbsStepsOf18ButNot19NorWithNostep)
{
    map.Box({100, -50, 0}, {1024, 50, 18}).Box({100, 150, 0}, {1024, 250, 19});
    Enter();
    Press({.forward_move = 320});
    for (const auto& [setting, y, climbs] :
         {std::tuple{"sv_nostep 0", 0.0f, true}, {"sv_nostep 0", 200.0f, false}, {"sv_nostep 1", 0.0f, false}}) {
        Run(setting);
        Place(player, {0, y, STANDING_HEIGHT});
        Play(15);
        EXPECT_NEAR(Origin().z, STANDING_HEIGHT + (climbs ? 18 : 0), 0.01) << setting << " at " << y;
        EXPECT_EQ(Origin().x > 84, climbs);
    }
}

TEST_F(Player, AWallBrakesThoseWhoLookIntoIt)
{
    Enter({1007.9f, 0, 25});
    Run("sv_friction 0");
    for (const auto& [yaw, kept] : {std::pair{0.0f, 0.5f}, {90.0f, 1.0f}}) {
        // Press plays a frame, so the velocity is set after it. With the floor's friction off,
        // only the wall takes speed: facing it (yaw 0) halves the speed along it, and looking
        // along it (yaw 90) costs nothing.
        Press({.view_angles = {0, yaw, 0}});
        player->fields.velocity = {100, 200, 0};
        Play(1);
        EXPECT_NEAR(Velocity().y, 200 * kept, 0.01) << yaw;
    }
}

TEST_F(Player, SinksSwimsAndKnowsHowDeepItIs)
{
    map.Liquid({-500, -500, 0}, {500, 500, 300});
    Enter({0, 0, 200});
    Play(10);
    EXPECT_NEAR(Velocity().z, -42, 0.01);
    Press({.view_angles = {-90, 0, 0}, .forward_move = 320});
    Play(5);
    EXPECT_NEAR(Velocity().z, 320 * 0.7, 0.01);

    Press({});
    // The surface is at 300 and the feet are 24 below the origin: from 330 they hang at 306, still
    // dry, and from 315 they reach 291.
    for (const auto& [z, level] : {std::pair{330.0f, 0}, {315.0f, 1}, {290.0f, 2}, {270.0f, 3}}) {
        Place(player, {0, 0, z});
        player->fields.velocity = {};
        Play(1);
        EXPECT_EQ(player->fields.water_level, level);
        EXPECT_EQ((client->level.status_flags & CDB_INWATER) != 0, level >= 2);
    }
}

TEST_F(Player, IsTakenBackOutOfASolidAndDoesNotWalkWhenDead)
{
    Enter();
    Place(player, {0, 0, -100});
    Play(1);
    EXPECT_TRUE(Near(Origin(), {0, 0, STANDING_HEIGHT}));

    player->fields.health = 0;
    Press({.forward_move = 320});
    player->fields.punch_angle = {3, 4, 0};
    // The punch shrinks by half a unit a frame and keeps its direction: its length of 5 becomes 4,
    // which is {3, 4} times 0.8.
    Play(2);
    EXPECT_EQ(Origin().x, 0);
    EXPECT_TRUE(Near(player->fields.punch_angle, {2.4f, 3.2f, 0}));
}

TEST_F(Player, TheIdealPitchFollowsAnEvenSlope)
{
    // It rises 6.375 units between two probes, which counts as 6.
    map.Ramp({24, -100, 0}, {24 + 128, 100, 68}, rising::east);
    Enter();
    player->fields.view_offset.z = 60;
    Play(1);
    EXPECT_NEAR(player->fields.ideal_pitch, -6 * 0.8, 1e-4);

    Press({.view_angles = {0, 180, 0}});
    Play(1);
    EXPECT_EQ(player->fields.ideal_pitch, 0);
}

TEST_F(Player, TheSpecialMovementTypes)
{
    Enter({0, 0, 300});
    // The body's pitch is a third of the view's, turned round; 45 degrees survive the message exactly.
    for (const auto& [view_pitch, buttons, climb] :
         {std::tuple{-45.0f, 2, 150.0f}, {-22.5f, 2, 7.5f}, {-45.0f, 0, 0.0f}}) {
        // The fields are set after Press, whose own frame would act on them. A view pitch of -45
        // makes a body pitch of 15 and a climb of ten times that; -22.5 makes 7.5, and the climb
        // is 7.5 as well. Without the button the velocity is left alone.
        Press({.view_angles = {view_pitch, 0, 0}}, buttons);
        player->fields.move_type = MOVETYPE_PITCHFLY;
        player->fields.velocity = {100, 0, 0};
        Play(1);
        EXPECT_TRUE(Near(Velocity(), {buttons ? 50.0f : 100.0f, 0, climb}));
        EXPECT_EQ(SV_MoveType(player), MOVETYPE_WALK);
    }

    Place(player, {0, 0, 450});
    player->fields.move_type = MOVETYPE_SURFACE;
    EXPECT_TRUE(Contains(Play(1), "110.000000 vec\n"));

    player->fields.move_type = MOVETYPE_NOCLIP;
    Press({.up_move = 200});
    Place(player, {0, 0, 450});
    Play(10);
    EXPECT_TRUE(Near(Origin(), {0, 0, 550}));
}

TEST_F(Player, MovesCarryButtonsImpulsesAndOnlyFiniteAngles)
{
    StartLevel();
    Run("impaim 1");
    client = &Join("ann");
    player = EntityOf(*client);
    client->impulse = 7;
    Press({.view_angles = {0, 720 + 12.25f, 0}}, BUTTON_ATTACK | 0x80);
    // Deliberately, angles that are not finite are ignored, so that a client cannot put NaN into the game.
    Press({.view_angles = {NAN, 0, 0}}, BUTTON_ATTACK | 0x80);
    Play(1);
    EXPECT_EQ(player->fields.view_angle, (vec3{0, 12.25f, 0}));
    EXPECT_EQ(player->fields.impulse, 7);
    EXPECT_EQ(player->fields.button0, 1);
    EXPECT_EQ(player->fields.button2, 0);
    EXPECT_EQ(pr_fields.buttons[5].Get(player), 1);

    EXPECT_FLOAT_EQ(V_CalcRoll({}, {0, -100, 0}), 1);
    EXPECT_FLOAT_EQ(V_CalcRoll({}, {0, 500, 0}), -2);
}

}  // namespace
