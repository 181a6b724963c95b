// Window messages: keys, mouse buttons, activation and the close confirmation; and the end of every frame.
#include "render/window_messages.h"

#include <GL/gl.h>

#include <array>

#include "client/input.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/keys.h"
#include "core/scope_exit.h"
#include "platform/signals.h"
#include "render/video.h"
#include "sound/sound.h"

// Turns window events into key, mouse, focus and quit actions, and ends each frame.
// Sys_PumpMessages drains the queue through VID_PumpOneMessage, which hands each event to
// VID_WindowProc. A change of focus goes on to VID_AppActivate, which settles sound, mouse and
// full-screen display together. window_state remembers what has been done, so that a repeated
// event doesn't block the sound or minimise the window twice. VID_EndFrame shows the picture and,
// in a window, lets the mouse follow the key destination.
window_state_t window_state;
cvar windowed_mouse{.name = "_windowed_mouse", .string = "1", .archive = true};

pixel_rect window_screen_rect;
int window_center_x = 0;
int window_center_y = 0;

bool app_active = false;
bool app_minimized = false;
bool skip_screen_update = false;

namespace {

constexpr int SCAN_CODE_COUNT = 128;

// clang-format off
constexpr std::array<int, SCAN_CODE_COUNT> SCAN_CODE_KEYS = {
    0, K_ESCAPE, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '-', '=', K_BACKSPACE,
    K_TAB, 'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o', 'p', '[', ']', K_ENTER,
    K_CTRL, 'a', 's', 'd', 'f', 'g', 'h', 'j', 'k', 'l', ';', '\'', '`',
    K_SHIFT, '\\', 'z', 'x', 'c', 'v', 'b', 'n', 'm', ',', '.', '/', K_SHIFT,
    '*', K_ALT, K_SPACE, 0,
    K_F1, K_F1 + 1, K_F1 + 2, K_F1 + 3, K_F1 + 4, K_F1 + 5, K_F1 + 6, K_F1 + 7, K_F1 + 8, K_F1 + 9, K_PAUSE, 0,
    K_HOME, K_UPARROW, K_PGUP, '-', K_LEFTARROW, '5', K_RIGHTARROW, '+', K_END, K_DOWNARROW, K_PGDN, K_INS, K_DEL,
    0, 0, 0, K_F12 - 1, K_F12,
};
// clang-format on

int VID_MapKey(int scan_code)
{
    // Must come before the table is indexed. The result 0 also stands for a code that has no
    // translation.
    if (scan_code < 0 || scan_code >= SCAN_CODE_COUNT)
        return 0;
    // The table names fewer than SCAN_CODE_COUNT codes; the rest are filled with 0 and end up here
    // too.
    if (SCAN_CODE_KEYS[scan_code] == 0)
        Con_DPrintf("key 0x%02x has no translation\n", scan_code);
    return SCAN_CODE_KEYS[scan_code];
}

// Without the release, the next press would be taken for an auto-repeat.
void TapKey(int key)
{
    Key_Event(key, true);
    Key_Event(key, false);
}

void ConfirmClose()
{
    // The box could not be answered with a mouse that is still captured and hidden.
    VID_CaptureMouse(false);
    if (Sys_AskYesNoBox("Confirm Exit", "Are you sure you want to quit?"))
        Sys_Quit();

    // The focus went only to the question, which is no reason to give up the display.
    const auto keep_display = ScopedValue(window_state.can_alt_tab, false);
    // Handled now because later the focus messages would find can_alt_tab restored and minimise a
    // full-screen window. It also brings app_active up to date for the next line.
    Sys_PumpMessages();
    VID_CaptureMouse(app_active && VID_WantsMouse());
}

// Acts only on a change, so blocking and unblocking the sound alternate. sound_active starts as
// false, so a loss of focus before the first activation does nothing.
void FollowFocusWithSound(bool active)
{
    if (active == window_state.sound_active)
        return;
    window_state.sound_active = active;
    if (active)
        S_UnblockSound();
    else
        S_BlockSound();
}

void FollowFocusWithDisplay(bool active)
{
    // Work is left only when both flags agree: active and suspended means restore, inactive and
    // not suspended means minimise. In the other two cases the display is already as it should be.
    if (window_state.kind != window_kind::fullscreen || !window_state.can_alt_tab ||
        active != window_state.was_suspended)
        return;
    window_state.was_suspended = !active;
    if (active)
        Sys_RestoreWindow();
    else
        Sys_MinimizeWindow();
}

void UpdateWindowedCapture()
{
    if (windowed_mouse.Enabled()) {
        // This runs every frame, so it acts only where the mouse's state and the key destination
        // disagree. Capturing also needs the focus; releasing doesn't.
        if (key_dest == key_destination::game && app_active && !IN_MouseIsActive())
            VID_CaptureMouse(true);
        else if (key_dest != key_destination::game && IN_MouseIsActive())
            VID_CaptureMouse(false);
    } else if (window_state.windowed_capture) {
        // _windowed_mouse has been switched off since the last frame. The mouse is released once,
        // as windowed_capture becomes false just below.
        VID_CaptureMouse(false);
    }
    window_state.windowed_capture = windowed_mouse.Enabled();
}

}  // namespace

void VID_CaptureMouse(bool capture)
{
    if (capture) {
        IN_ActivateMouse();
        IN_HideMouse();
    } else {
        IN_DeactivateMouse();
        IN_ShowMouse();
    }
}

// Says nothing about the focus; VID_AppActivate and ConfirmClose add that condition themselves.
bool VID_WantsMouse()
{
    return window_state.kind == window_kind::fullscreen ||
           (windowed_mouse.Enabled() && key_dest == key_destination::game);
}

void VID_ReleaseInput()
{
    VID_CaptureMouse(false);
}

// The width and height must already be in window_screen_rect. An 800x600 area at 440, 212 has its
// middle at 840, 512.
void VID_UpdateWindowRect(int x, int y)
{
    window_screen_rect.x = x;
    window_screen_rect.y = y;
    window_center_x = x + window_screen_rect.width / 2;
    window_center_y = y + window_screen_rect.height / 2;
    IN_UpdateClipCursor();
}

void VID_ClearKeyStates()
{
    // A key let go while another window has the focus sends no release here and would stay down.
    // The releases go out before the states are wiped, so that whatever hangs on them still
    // happens.
    for (int key = 0; key < KEY_COUNT; key++)
        Key_Event(key, false);
    Key_ClearStates();
    IN_ClearStates();
}

// VID_Shutdown calls this too, with false. Sound and display check for themselves whether anything
// has changed, while the mouse is set anew on each call.
void VID_AppActivate(bool active, bool minimized)
{
    app_active = active;
    app_minimized = minimized;
    FollowFocusWithSound(active);
    VID_CaptureMouse(active && VID_WantsMouse());
    FollowFocusWithDisplay(active);
}

void VID_WindowProc(const window_event& event)
{
    using kind = window_event::kind;
    switch (event.type) {
    // Without a break, this relies on Sys_Quit not returning.
    case kind::quit: Sys_Quit();
    case kind::close: ConfirmClose(); break;
    case kind::move: VID_UpdateWindowRect(event.x, event.y); break;
    case kind::activate:
        VID_AppActivate(event.active, event.minimized);
        VID_ClearKeyStates();
        break;
    case kind::key: Key_Event(VID_MapKey(event.scan_code), event.down); break;
    case kind::print_screen: TapKey(K_PRINTSCR); break;
    case kind::mouse_buttons: IN_MouseEvent(event.buttons); break;
    // The wheel has no press and release of its own, so TapKey makes both. An event gives one tap,
    // however many steps it counts.
    case kind::wheel: TapKey(event.wheel_steps > 0 ? K_MWHEELUP : K_MWHEELDOWN); break;
    case kind::other: break;
    }
}

bool VID_PumpOneMessage()
{
    if (Sys_QuitRequested())
        Sys_Quit();
    // A dedicated server has no window to ask, but the quit request above is still looked at on
    // each call.
    const std::optional<window_event> event = dedicated_mode ? std::nullopt : Sys_NextWindowEvent();
    if (event) {
        skip_screen_update = false;
        VID_WindowProc(*event);
    }
    return event.has_value();
}

void Sys_PumpMessages()
{
    while (VID_PumpOneMessage()) {
    }
}

void VID_EndFrame()
{
    // A swap that is skipped, or made off screen, flushes nothing, and the driver would pile up frame upon frame.
    glFlush();
    if (!skip_screen_update)
        Sys_SwapBuffers();
    // In full screen the mouse stays captured whatever the keys are used for, so only a window
    // needs this.
    if (window_state.kind == window_kind::windowed)
        UpdateWindowedCapture();
}
