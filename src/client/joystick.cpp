// The joystick: its axes move and turn the player, and its buttons and hat are keys.
#include "client/joystick.h"

#include <algorithm>
#include <utility>

#include "client/buttons.h"
#include "client/input.h"
#include "client/move.h"
#include "client/state.h"
#include "client/variables.h"
#include "client/view.h"
#include "core/arguments.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/keys.h"
#include "platform/joystick.h"

namespace {

// Turns joystick readings into key events, player movement and view angles. IN_Commands reads the
// device, keeps the reading and reports what changed in the buttons and hat; IN_JoyMove works from
// that kept reading, so its axes are as fresh as the last IN_Commands. Each axis is scaled, tested
// against a dead zone and applied according to its mapping. IN_JoyAdvancedUpdate_f copies the
// mapping from the variables, at the first move and when its command is given, so a changed axis
// variable has no effect until then.
constexpr const char* STANDARD_NAME = "joystick";

cvar joystick{.name = "joystick", .string = "0", .archive = true};
cvar joyname{.name = "joyname", .string = STANDARD_NAME};
cvar joyadvanced{.name = "joyadvanced", .string = "0"};
cvar joyadvaxis[JOYSTICK_AXES] = {
    {.name = "joyadvaxisx", .string = "0"}, {.name = "joyadvaxisy", .string = "0"},
    {.name = "joyadvaxisz", .string = "0"}, {.name = "joyadvaxisr", .string = "0"},
    {.name = "joyadvaxisu", .string = "0"}, {.name = "joyadvaxisv", .string = "0"},
};
cvar joyforwardthreshold{.name = "joyforwardthreshold", .string = "0.15"};
cvar joysidethreshold{.name = "joysidethreshold", .string = "0.15"};
cvar joypitchthreshold{.name = "joypitchthreshold", .string = "0.15"};
cvar joyyawthreshold{.name = "joyyawthreshold", .string = "0.15"};
// A negative sensitivity reverses the axis: a deflection of -0.5 times -1.0 moves the player
// forward.
cvar joyforwardsensitivity{.name = "joyforwardsensitivity", .string = "-1.0"};
cvar joysidesensitivity{.name = "joysidesensitivity", .string = "-1.0"};
cvar joypitchsensitivity{.name = "joypitchsensitivity", .string = "1.0"};
cvar joyyawsensitivity{.name = "joyyawsensitivity", .string = "-1.0"};
cvar joywwhack1{.name = "joywwhack1", .string = "0.0"};
cvar joywwhack2{.name = "joywwhack2", .string = "0.0"};

enum { AXIS_X, AXIS_Y, AXIS_Z, AXIS_R, AXIS_U, AXIS_V };

// An axis variable holds one of these in its low bits.
enum class axis_use { none, forward, look, side, turn };
// A setting of 20 is 16 + 4: a relative axis that turns. Uses from 5 to 15 match no case in
// ApplyAxis and do nothing.
constexpr int AXIS_USE_MASK = 15;
constexpr int AXIS_RELATIVE = 16;

struct axis_mapping {
    axis_use use = axis_use::none;
    bool relative = false;  // it reports how far it has been turned, like a spinner, and not how far it leans
};

// Full deflection of a relative axis.
constexpr float RELATIVE_AXIS_DEGREES = 180;

// What joywwhack1 adds to the U axis, for a spinner that rests off centre.
constexpr int SPINNER_OFFSET = 100;

constexpr int PLAIN_BUTTONS = K_AUX1 - K_JOY1;
constexpr int HAT_DIRECTIONS = 4;
constexpr int FIRST_HAT_KEY = K_AUX32 + 1 - HAT_DIRECTIONS;

struct joystick_state {
    bool available = false;
    bool mapped = false;
    std::array<axis_mapping, JOYSTICK_AXES> axes{};
    joystick_reading reading;  // at rest while it is off or unplugged, so that none of its keys stays down
};
joystick_state stick;

// The response of a turn axis under joywwhack2: slow at first, then ever faster, up to a limit.
float SpinnerCurve(float position)
{
    // An input of 800 gives 300, and 8000 gives about 5986. The power is taken of the absolute
    // value, since a negative base with a fractional exponent has no real result; the sign is put
    // back afterwards.
    return std::copysign(std::min(300 * std::pow(std::abs(position) * 0.00125f, 1.3f), 14000.0f), position);
}

// From -1 to 1.
float Deflection(int axis)
{
    auto position = static_cast<float>(stick.reading.axes[axis]);
    // The offset is in the device's raw units, so it must come before the curve and the division.
    if (axis == AXIS_U && joywwhack1.Enabled())
        position += SPINNER_OFFSET;
    if (stick.axes[axis].use == axis_use::turn && joywwhack2.Enabled())
        position = SpinnerCurve(position);
    return position / JOYSTICK_AXIS_RANGE;
}

// What a deflection asks for; 0 inside the dead zone.
float Response(float deflection, const cvar& threshold, const cvar& scale)
{
    // Past the threshold the whole deflection counts, not just the excess: with 0.15, a deflection
    // of 0.1 gives 0 and 0.2 gives 0.2 times the scale.
    return std::abs(deflection) > threshold.value ? deflection * scale.value : 0;
}

float DegreesThisFrame(const axis_mapping& axis, const cvar& degrees_per_second)
{
    // A relative axis already reports an amount turned, so frame time stays out of it. For the
    // others, 150 degrees per second over a 0.02 second frame makes 3 degrees.
    return axis.relative ? RELATIVE_AXIS_DEGREES
                         : static_cast<float>(host_state.frame_interval) * degrees_per_second.value;
}

void Look(float deflection, float degrees)
{
    cl.viewangles[PITCH] += Response(deflection, joypitchthreshold, joypitchsensitivity) * degrees;
    // With lookspring on, a stick inside the dead zone leaves the drift alone, so the view can
    // level itself.
    if (std::abs(deflection) > joypitchthreshold.value || !lookspring.Enabled())
        V_StopPitchDrift();
}

void ApplyAxis(const axis_mapping& axis, float deflection, movecmd_t& command)
{
    const float speed = in_buttons.speed.down ? cl_movespeedkey.value : 1;
    // Two uses share this: a side axis adds it, and a turn axis that strafes subtracts it, under
    // the side threshold and sensitivity instead of the yaw ones.
    const float side_step = Response(deflection, joysidethreshold, joysidesensitivity) * speed * cl_sidespeed.value;

    switch (axis.use) {
    case axis_use::forward:
        if (!joyadvanced.Enabled() && in_mlook.Enabled()) {
            // Without advanced mapping the forward axis looks while mouse look is on, and a
            // negative m_pitch inverts it. The empty mapping makes the axis count as not relative.
            Look(m_pitch.value < 0 ? -deflection : deflection, speed * DegreesThisFrame({}, cl_pitchspeed));
        } else {
            command.forward_move +=
                Response(deflection, joyforwardthreshold, joyforwardsensitivity) * speed * cl_forwardspeed.value;
        }
        break;
    case axis_use::look:
        if (in_mlook.Enabled())
            Look(deflection, speed * DegreesThisFrame(axis, cl_pitchspeed));
        break;
    case axis_use::side: command.side_move += side_step; break;
    case axis_use::turn:
        if (CL_TurningStrafes()) {
            command.side_move -= side_step;
        } else {
            cl.viewangles[YAW] +=
                Response(deflection, joyyawthreshold, joyyawsensitivity) * speed * DegreesThisFrame(axis, cl_yawspeed);
        }
        break;
    case axis_use::none: break;
    }
}

void ReportHat(hat_position position, bool down)
{
    if (position != hat_position::other)
        Key_Event(FIRST_HAT_KEY + static_cast<int>(position), down);
}

}  // namespace

void IN_RegisterJoystickVariables()
{
    Cvar_RegisterVariables({&joystick, &joyname, &joyadvanced});
    for (cvar& axis : joyadvaxis)
        Cvar_RegisterVariable(&axis);
    Cvar_RegisterVariables({&joyforwardthreshold, &joysidethreshold, &joypitchthreshold, &joyyawthreshold,
                            &joyforwardsensitivity, &joysidesensitivity, &joypitchsensitivity, &joyyawsensitivity,
                            &joywwhack1, &joywwhack2});
}

void IN_StartupJoystick()
{
    if (COM_CheckParm("-nojoy"))
        return;
    const int count = Sys_JoystickCount();
    if (count == 0) {
        Con_Printf("\njoystick not found -- driver not present\n\n");
        return;
    }

    joystick_error error = joystick_error::unreadable;
    // Stops at the first device that opens; if none does, the last one's error chooses the
    // message.
    for (int index = 0; index < count && error != joystick_error::none; index++)
        error = Sys_OpenJoystick(index);

    // Resets the mapping too, so the next IN_JoyMove copies it afresh.
    stick = {.available = error == joystick_error::none};
    if (error == joystick_error::unreadable)
        Con_Printf("\njoystick not found -- no valid joysticks (%x)\n\n", static_cast<unsigned>(error));
    else if (error == joystick_error::no_capabilities)
        Con_Printf("\njoystick not found -- invalid joystick capabilities (%x)\n\n", static_cast<unsigned>(error));
    else
        Con_Printf("\njoystick detected\n\n");
}

void IN_JoyAdvancedUpdate_f()
{
    stick.mapped = true;
    if (!joyadvanced.Enabled()) {
        stick.axes = {};
        stick.axes[AXIS_X].use = axis_use::turn;
        stick.axes[AXIS_Y].use = axis_use::forward;
        return;
    }

    if (std::string_view(joyname.string) != STANDARD_NAME)
        Con_Printf("\n%s configured\n\n", joyname.string);
    for (int axis = 0; axis < JOYSTICK_AXES; axis++) {
        const int setting = joyadvaxis[axis].Int();
        stick.axes[axis] = {.use = static_cast<axis_use>(setting & AXIS_USE_MASK),
                            .relative = (setting & AXIS_RELATIVE) != 0};
    }
}

void IN_JoyMove(movecmd_t& command)
{
    // Done this late so that variables set after start-up still count.
    if (!stick.mapped)
        IN_JoyAdvancedUpdate_f();
    if (!stick.available || !joystick.Enabled())
        return;

    for (int axis = 0; axis < JOYSTICK_AXES; axis++)
        ApplyAxis(stick.axes[axis], Deflection(axis), command);
    CL_LimitPitch();
}

void IN_Commands()
{
    const joystick_reading now =
        joystick.Enabled() ? Sys_ReadJoystick().value_or(joystick_reading{}) : joystick_reading{};
    const joystick_reading before = std::exchange(stick.reading, now);

    for (int button = 0; button < std::numeric_limits<decltype(now.buttons)>::digits; button++) {
        // The button's number is added as it stands, so the first one past the plain buttons maps
        // to K_AUX1 + PLAIN_BUTTONS, not to K_AUX1.
        if ((now.buttons ^ before.buttons) >> button & 1)
            Key_Event((button < PLAIN_BUTTONS ? K_JOY1 : K_AUX1) + button, now.buttons >> button & 1);
    }
    if (now.hat != before.hat) {
        // The old direction is released before the new one is pressed, so that the two keys do not
        // overlap.
        ReportHat(before.hat, false);
        ReportHat(now.hat, true);
    }
}
