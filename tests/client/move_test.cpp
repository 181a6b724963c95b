// From buttons to the bytes of a move.
#include "client/move.h"

#include "client/items.h"
#include "tests/client/client_test.h"

namespace {

class Move : public client_test {
protected:
    // The last move of the next frame.
    file_bytes MoveAfter(std::string_view commands)
    {
        // This frame uses up key changes made before the call. Without it, a key released earlier
        // and pressed again by `commands` would count for three quarters of a frame, 150 instead
        // of 100.
        RunFrames(1);
        Run(commands);
        RunFrames(1);
        return TakeSent().moves.back();
    }
};

}  // namespace

TEST_F(Move, ButtonsCountForThePartOfTheFrameThatTheyWereHeld)
{
    Join();
    // The rows share one key state, so their order matters. At a full speed of 200, a press counts
    // for half the frame, a release and new press for three quarters, and a tap for one quarter.
    // Key 7 never held the button, so its release changes nothing.
    for (const auto& [commands, speed] : {std::pair{"+forward 1", 100},
                                          {"", 200},
                                          {"+forward 2; -forward 1", 200},
                                          {"-forward 7", 200},
                                          {"-forward 2; +forward 2", 150},
                                          {"-forward 2", 0},
                                          {"+forward 1; -forward 1", 50},
                                          {"+forward", 100},
                                          {"-forward 1; +speed", 400},
                                          {"-forward; -speed; +back", -100}}) {
        Run(commands);
        EXPECT_EQ(CL_BuildMove().forward_move, speed) << commands;
    }
    EXPECT_EQ(Run("+jump 1; +jump 2; +jump 3"), "Three keys down for a button!\n");
}

TEST_F(Move, KeysTurnTheViewWithinItsLimits)
{
    Join();
    Run("+right; +lookup");
    RunFrames(3);
    EXPECT_NEAR(cl.viewangles[YAW], 360 - 2.5 * 140 * FRAME_SECONDS, 0.05);
    RunFrames(20);
    EXPECT_EQ(cl.viewangles[PITCH], -70);

    const float yaw = cl.viewangles[YAW];
    // +strafe turns the held +right into a side step and +klook turns +back into looking down, so
    // the yaw stays and forward_move is 0.
    Run("-lookup; +strafe; +klook; +back");
    RunFrames(30);
    EXPECT_EQ(cl.viewangles, (vec3{80, yaw, 0}));
    EXPECT_EQ(std::pair(cl.cmd.side_move, cl.cmd.forward_move), std::pair(350.0f, 0.0f));
}

TEST_F(Move, IsLaidOutForTheServer)
{
    Join();
    cl.viewangles = {45, 90, 0};
    // The buttons byte 0x83 is attack (1), jump (2) and button8 (128); +use adds no bit. The jump
    // counts although its key is up again before the frame.
    const auto expected = [](const packet& angles) {
        packet move = Packet({clc_move}).Float(1);
        move.out.Append(angles.out.bytes);
        return move.Short(100).Short(-175).Short(100).Bytes({0x83, 7}).out.bytes;
    };
    const std::string press = "+forward; +moveleft; +moveup; +attack; +jump 1; -jump 1; +button8; +use; impulse 7";
    EXPECT_EQ(MoveAfter(press), expected(Packet({32, 64, 0})));
    Run("-forward; -moveleft; -moveup; impaim 1");
    EXPECT_EQ(MoveAfter(press), expected(Packet().Float(45).Float(90).Float(0)));
    EXPECT_EQ(MoveAfter("").back(), 0) << "an impulse is sent once";
}

TEST_F(Move, WithOtherPlayersFewerGoOutAndNoTapIsLost)
{
    Join(2);
    Run("sys_ticrate 0.24");
    RunFrames(20);
    TakeSent();
    RunFrames(20);
    EXPECT_EQ(TakeSent().moves.size(), 4u);

    // One frame in five sends a move. Waiting six frames shifts each tap by one frame in that
    // cycle, so the five rounds cover its five positions.
    for (int phase = 0; phase < 5; phase++) {
        Run("+attack 1; -attack 1");
        RunFrames(6);
        const file_bytes move = TakeSent().moves.at(0);
        EXPECT_EQ(move[move.size() - 2], BUTTON_ATTACK) << phase;
    }
}

TEST_F(Move, AnImpulseListPicksTheFirstWeaponThatCanFire)
{
    Join();
    cl.items = IT_GRENADE_LAUNCHER | IT_SUPER_SHOTGUN | IT_SHOTGUN;
    cl.stats[STAT_ROCKETS] = 5;
    cl.stats[STAT_SHELLS] = 1;
    // Without cl_autoimpulse the first number is sent as it is. With it, 7 is passed over as not
    // owned. If nothing in the list can fire, as with 8 and 4, the first is sent after all. Weapon
    // 3 needs two shells and there is one, so 2 is chosen.
    EXPECT_EQ(MoveAfter("impulse 7 6 2").back(), 7);
    EXPECT_EQ(MoveAfter("cl_autoimpulse 1; impulse 7 6 2").back(), 6);
    EXPECT_EQ(MoveAfter("i 8 4").back(), 8);
    EXPECT_EQ(MoveAfter("i 3 2").back(), 2);

    // When the server changes the weapon, cl_autoswitch asks for the chosen one again.
    Run("cl_autoswitch 1");
    Deliver(
        Packet({svc_clientdata}).Short(CDB_WEAPON).Long(0).Bytes({ROCKET_MODEL}).Short(100).Bytes({0, 0, 0, 0, 0, 0}));
    RunFrames(1);
    EXPECT_EQ(TakeSent().moves.back().back(), 2);
}
