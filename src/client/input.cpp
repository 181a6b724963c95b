// The mouse, read from the desktop's cursor or straight from the device, and the start-up of all input devices.
#include "client/input.h"

#include <utility>

#include "client/buttons.h"
#include "client/joystick.h"
#include "client/move.h"
#include "client/state.h"
#include "client/variables.h"
#include "client/view.h"
#include "core/arguments.h"
#include "core/command.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/keys.h"
#include "platform/joystick.h"
#include "platform/mouse.h"
#include "render/video.h"
#include "server/upcalls.h"

// Turns the mouse into player and view motion, and its buttons into keys. Start-up chooses one of
// two sources: the device's own relative motion, or the cursor, whose distance from a rest point
// is the motion. In cursor mode IN_Accumulate adds that distance up and recentres the cursor, and
// IN_Move then takes the sum and empties it. Buttons come separately, through IN_MouseEvent.
// Activation and deactivation share one record with all of this, and decide when the desktop's
// cursor limits and acceleration are changed and restored.
cvar cl_viewangles_down{.name = "cl_viewangles_down", .string = "80", .archive = true};
cvar cl_viewangles_up{.name = "cl_viewangles_up", .string = "70", .archive = true};

namespace {

cvar m_filter{.name = "m_filter", .string = "0"};

constexpr int MOUSE_BUTTONS = 3;

// Wanted and active differ when activation was asked for before start-up or under -nomouse: the
// wish is kept, but nothing is captured.
struct mouse_state {
    bool initialized = false;
    bool wanted = false;  // the last request was to activate it
    bool active = false;
    bool direct = false;  // its motion comes from the device and not from the cursor
    int buttons = 0;

    mouse_point cursor;               // where it was last seen
    std::optional<mouse_point> rest;  // where it was put, from which its motion counts
    mouse_point collected;
    mouse_point previous_motion;

    std::optional<mouse_acceleration> desktop_acceleration;
    mouse_acceleration game_acceleration;
};
mouse_state mouse;

bool IN_InitDInput()
{
    // Switched on only to learn whether it works, then off again, so the desktop keeps its mouse
    // until IN_ActivateMouse.
    if (!Sys_UseRelativeMouse(true)) {
        Con_Printf("Couldn't open DI mouse device\n");
        return false;
    }
    Sys_UseRelativeMouse(false);
    return true;
}

// The game's acceleration is none at all, apart from what the options keep of the desktop's.
void ChooseAcceleration()
{
    mouse.desktop_acceleration = Sys_MouseAcceleration();
    if (!mouse.desktop_acceleration)
        return;
    // This switch keeps both speed and threshold, while the other two keep one each.
    const bool keep_all = COM_CheckParm("-noforcemparms");
    if (keep_all || COM_CheckParm("-noforcemspd")) {
        mouse.game_acceleration.numerator = mouse.desktop_acceleration->numerator;
        mouse.game_acceleration.denominator = mouse.desktop_acceleration->denominator;
    }
    if (keep_all || COM_CheckParm("-noforcemaccel"))
        mouse.game_acceleration.threshold = mouse.desktop_acceleration->threshold;
}

void IN_StartupMouse()
{
    if (COM_CheckParm("-nomouse"))
        return;
    mouse.initialized = true;

    if (COM_CheckParm("-dinput")) {
        mouse.direct = IN_InitDInput();
        Con_Printf(mouse.direct ? "DirectInput initialized\n" : "DirectInput not initialized\n");
    }
    // A cursor that cannot be put back would stop at the window's edge.
    if (!mouse.direct)
        mouse.direct = !Sys_MoveCursor(Sys_CursorPosition());
    if (!mouse.direct)
        ChooseAcceleration();

    // An activation asked for before start-up was only noted; it is carried out here, once the
    // source is known.
    if (mouse.wanted)
        IN_ActivateMouse();
}

void CentreCursor()
{
    Sys_MoveCursor({window_center_x, window_center_y});
    // Read back rather than assumed, so that a cursor the system put elsewhere does not count as
    // motion next time.
    mouse.rest = Sys_CursorPosition();
}

void ReportButtons(int buttons)
{
    // The bits that differ are the ones to report: going from 1 to 3 gives 2, so only the second
    // button sends a press.
    const int changed = buttons ^ std::exchange(mouse.buttons, buttons);
    for (int button = 0; button < MOUSE_BUTTONS; button++) {
        if (changed >> button & 1)
            Key_Event(K_MOUSE1 + button, buttons >> button & 1);
    }
}

// What the mouse has moved since the last frame; nothing while the keys are not in the game.
mouse_point TakeMotion()
{
    if (mouse.direct) {
        // Read even when the result is dropped, so that motion made in a menu does not turn the
        // view afterwards.
        const mouse_point motion = Sys_TakeRelativeMotion();
        return key_dest == key_destination::game ? motion : mouse_point{};
    }
    IN_Accumulate();
    return std::exchange(mouse.collected, {});
}

// Whole counts, after the filter and the sensitivity.
float Scaled(int motion, int previous)
{
    // The average is in whole numbers: motions of 10 and 5 give 7, and a sensitivity of 2.5 makes
    // that 17.5, cut to 17.
    const int filtered = m_filter.Enabled() ? (motion + previous) / 2 : motion;
    return std::trunc(static_cast<float>(filtered) * sensitivity.value);
}

void IN_MouseMove(movecmd_t& command)
{
    if (!mouse.active)
        return;
    const mouse_point motion = TakeMotion();
    const mouse_point previous = std::exchange(mouse.previous_motion, motion);
    const float x = Scaled(motion.x, previous.x);
    const float y = Scaled(motion.y, previous.y);

    if (CL_TurningStrafes())
        command.side_move += m_side.value * x;
    else
        cl.viewangles[YAW] -= m_yaw.value * x;

    // Happens even when the mouse is still, so mouse look holds the pitch where the player left
    // it.
    if (in_mlook.Enabled())
        V_StopPitchDrift();
    if (in_mlook.Enabled() && !in_buttons.strafe.down) {
        cl.viewangles[PITCH] += m_pitch.value * y;
        CL_LimitPitch();
    } else if (in_buttons.strafe.down && noclip_active) {
        command.up_move -= m_forward.value * y;
    } else {
        command.forward_move -= m_forward.value * y;
    }
}

void ForceCenterView_f()
{
    cl.viewangles[PITCH] = 0;
}

}  // namespace

void IN_Init()
{
    Cvar_RegisterVariable(&m_filter);
    IN_RegisterJoystickVariables();
    Cvar_RegisterVariables({&cl_viewangles_down, &cl_viewangles_up});
    Cmd_AddCommands({{"force_centerview", ForceCenterView_f}, {"joyadvancedupdate", IN_JoyAdvancedUpdate_f}});
    IN_StartupMouse();
    IN_StartupJoystick();
}

void IN_Shutdown()
{
    IN_DeactivateMouse();
    IN_ShowMouse();
    Sys_CloseJoystick();
}

void IN_Move(movecmd_t& command)
{
    if (!app_active || app_minimized)
        return;
    IN_MouseMove(command);
    IN_JoyMove(command);
}

void IN_ActivateMouse()
{
    mouse.wanted = true;
    if (!mouse.initialized)
        return;
    mouse.active = true;

    if (mouse.direct) {
        Sys_UseRelativeMouse(true);
        Sys_TakeRelativeMotion();
        return;
    }
    if (mouse.desktop_acceleration)
        Sys_SetMouseAcceleration(mouse.game_acceleration);
    Sys_ConfineCursor(true);
    if (key_dest == key_destination::game)
        CentreCursor();
}

void IN_DeactivateMouse()
{
    mouse.wanted = false;
    // A second call stops here, so the desktop's settings are restored only after an activation.
    if (!std::exchange(mouse.active, false))
        return;
    mouse.rest.reset();

    if (mouse.direct) {
        Sys_UseRelativeMouse(false);
    } else {
        if (mouse.desktop_acceleration)
            Sys_SetMouseAcceleration(*mouse.desktop_acceleration);
        Sys_ConfineCursor(false);
    }
    // Their real releases will go to the desktop.
    ReportButtons(0);
}

bool IN_MouseIsActive()
{
    return mouse.active;
}

void IN_ShowMouse()
{
    Sys_ShowCursor(true);
}

void IN_HideMouse()
{
    Sys_ShowCursor(false);
}

void IN_UpdateClipCursor()
{
    if (!mouse.active || mouse.direct)
        return;
    Sys_ConfineCursor(true);
    // The centre has moved with the window. Without a rest point the next IN_Accumulate in the
    // game recentres the cursor and counts nothing.
    mouse.rest.reset();
}

void IN_MouseEvent(int buttons)
{
    // In a window the menus leave the mouse free, but the key-binding screen must still hear its buttons.
    if (mouse.active || key_dest == key_destination::menu)
        ReportButtons(buttons);
}

void IN_Accumulate()
{
    if (!mouse.active || mouse.direct)
        return;
    mouse.cursor = Sys_CursorPosition();

    if (key_dest != key_destination::game) {
        // Back in the game, the first reading then only centres the cursor, so its travel through
        // a menu is not counted.
        mouse.collected = {};
        mouse.rest.reset();
        return;
    }
    if (mouse.rest == mouse.cursor)
        return;
    if (mouse.rest) {
        // With the rest point at (400, 300) and the cursor at (410, 295) this adds 10 and -5;
        // several calls in one frame add up.
        mouse.collected.x += mouse.cursor.x - mouse.rest->x;
        mouse.collected.y += mouse.cursor.y - mouse.rest->y;
    }
    CentreCursor();
}

void IN_ClearStates()
{
    mouse.collected = {};
    mouse.buttons = 0;
}

cursor_position IN_LastCursorPosition()
{
    return {mouse.cursor.x, mouse.cursor.y};
}

hud_pointer IN_HudPointer()
{
    const auto on_screen = [](int offset, int window_size, int screen_size) {
        // Multiplied before dividing to keep whole-number precision: 100 pixels into a 640-wide
        // window give 50 on a 320-wide screen. The lower bound avoids dividing by zero when the
        // window has no size.
        return static_cast<float>(offset * screen_size / std::max(1, window_size));
    };
    const mouse_point cursor = Sys_CursorPosition();
    return {.x = on_screen(cursor.x - window_screen_rect.x, window_screen_rect.width, vid.width),
            .y = on_screen(cursor.y - window_screen_rect.y, window_screen_rect.height, vid.height),
            .button1 = Key_IsDown(K_MOUSE1),
            .button2 = Key_IsDown(K_MOUSE2)};
}
