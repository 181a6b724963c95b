// From input buttons to view angles and clc_move.
#include "client/move.h"

#include <algorithm>
#include <utility>

#include "client/buttons.h"
#include "client/client.h"
#include "client/input.h"
#include "client/variables.h"
#include "client/view.h"
#include "core/console.h"
#include "core/host_state.h"
#include "net/net.h"
#include "server/variables.h"

namespace {

// Turns the state of the input buttons into new view angles and a movement command, and packs both
// into a clc_move message. CL_BuildMove changes cl.viewangles and returns the speeds; CL_SendMove
// stores them and writes a message when IsMoveDue allows. Writing uses up taps and the impulse, so
// on frames without a message they wait for the next one.
constexpr float MAX_ROLL = 50;
constexpr int MOVE_BUFFER_SIZE = 128;

// A level's first moves may still hold input from the level before.
constexpr int UNSENT_FIRST_MOVES = 2;

double last_move_time = 0;

// How much longer the first button was held than the second.
float Balance(inbutton_t& positive, inbutton_t& negative)
{
    return CL_ButtonFraction(positive) - CL_ButtonFraction(negative);
}

void CL_TurnView()
{
    const auto seconds =
        static_cast<float>(host_state.frame_interval * (in_buttons.speed.down ? cl_anglespeedkey.value : 1));

    if (!in_buttons.strafe.down) {
        // With cl_yawspeed at 140, 0.05 seconds and a balance of 1, the view turns 7 degrees to
        // the left.
        const float turn = seconds * cl_yawspeed.value * Balance(in_buttons.left, in_buttons.right);
        cl.viewangles[YAW] = AngleMod(cl.viewangles[YAW] + turn);
    }
    // While this is held, forward and back tilt the view; CL_BuildMove leaves out their speed
    // under the same condition, so one press does not do both.
    if (in_buttons.keyboard_look.down) {
        V_StopPitchDrift();
        cl.viewangles[PITCH] += seconds * cl_pitchspeed.value * Balance(in_buttons.back, in_buttons.forward);
    }

    const float up = CL_ButtonFraction(in_buttons.look_up);
    const float down = CL_ButtonFraction(in_buttons.look_down);
    cl.viewangles[PITCH] += seconds * cl_pitchspeed.value * (down - up);
    // Both buttons held equally cancel each other's turn but still stop the drift.
    if (up != 0 || down != 0)
        V_StopPitchDrift();

    CL_LimitPitch();
    cl.viewangles[ROLL] = std::clamp(cl.viewangles[ROLL], -MAX_ROLL, MAX_ROLL);
}

// A server with other players is sent no more moves than it runs frames.
bool IsMoveDue()
{
    if (cl.maxclients <= 1)
        return true;
    // With sys_ticrate at 0.05 and frames of 0.02 seconds, every third frame sends, after 0.06
    // seconds.
    if (host_state.real_time - last_move_time < sys_ticrate.value)
        return false;
    last_move_time = host_state.real_time;
    return true;
}

// A button that was tapped since the last move counts as held.
int TakeButtonBits()
{
    int bits = 0;
    for (int index = 0; index < ACTION_BUTTON_COUNT; index++) {
        inbutton_t& button = in_buttons.actions[index];
        // The exchange must stand first. Behind the test of down it would be skipped while the
        // button is held, and the old press would count once more after the release.
        if (std::exchange(button.pressed, false) || button.down)
            bits |= 1 << index;
    }
    return bits;
}

void WriteMove(sizebuf& message, const movecmd_t& command)
{
    MSG_WriteByte(message, clc_move);
    MSG_WriteFloat(message, static_cast<float>(cl.message_times[NEWEST]));
    for (const int axis : {PITCH, YAW, ROLL}) {
        if (impaim.Enabled())
            MSG_WriteFloat(message, cl.viewangles[axis]);
        else
            MSG_WriteAngle(message, cl.viewangles[axis]);
    }
    for (const float speed : {command.forward_move, command.side_move, command.up_move})
        MSG_WriteShort(message, Truncate(speed));
    MSG_WriteByte(message, TakeButtonBits());
    // Cleared as it is written, so that one impulse goes into one message.
    MSG_WriteByte(message, std::exchange(in_buttons.impulse, 0));
}

}  // namespace

movecmd_t CL_BuildMove()
{
    CL_TurnView();

    movecmd_t command;
    // The turn buttons move sideways here, just when CL_TurnView does not turn by them. The
    // side-step buttons are added to that.
    if (in_buttons.strafe.down)
        command.side_move = cl_sidespeed.value * Balance(in_buttons.right, in_buttons.left);
    command.side_move += cl_sidespeed.value * Balance(in_buttons.move_right, in_buttons.move_left);
    command.up_move = cl_upspeed.value * Balance(in_buttons.up, in_buttons.down);
    if (!in_buttons.keyboard_look.down) {
        command.forward_move = cl_forwardspeed.value * CL_ButtonFraction(in_buttons.forward) -
                               cl_backspeed.value * CL_ButtonFraction(in_buttons.back);
    }
    if (in_buttons.speed.down) {
        for (float* speed : {&command.forward_move, &command.side_move, &command.up_move})
            *speed *= cl_movespeedkey.value;
    }
    return command;
}

void CL_SendMove(const movecmd_t& command)
{
    cl.cmd = command;
    if (!IsMoveDue())
        return;

    fixed_sizebuf<MOVE_BUFFER_SIZE> message;
    // Written even when it will not be sent, because writing clears taps and the impulse;
    // otherwise those of a demo or of the first moves would pile up for a later message.
    WriteMove(message, command);
    // The count stands still during a demo. Otherwise moves 1 and 2 are dropped and 3 is the first
    // to go out.
    if (cls.demo_playback || ++cl.movemessages <= UNSENT_FIRST_MOVES)
        return;
    if (NET_SendUnreliable(cls.connection, message) == NET_FAILED) {
        Con_Printf("CL_SendMove: lost server connection\n");
        CL_Disconnect();
    }
}

void CL_LimitPitch()
{
    // Pitch grows downward, so the upward limit is negated: with 70 up and 80 down it stays from
    // -70 to 80. Should the limits cross, the upward one wins, where std::clamp would be
    // undefined.
    cl.viewangles[PITCH] = std::max(std::min(cl.viewangles[PITCH], cl_viewangles_down.value), -cl_viewangles_up.value);
}

bool CL_TurningStrafes()
{
    return in_buttons.strafe.down || (lookstrafe.Enabled() && in_mlook.Enabled());
}
