// The window procedure, and what it shares with the video start-up.
#pragma once

#include "core/cvar.h"
#include "platform/window.h"

enum class window_kind { none, windowed, fullscreen };

struct window_state_t {
    window_kind kind = window_kind::none;
    bool can_alt_tab = false;       // the display may be given up and taken back as the focus changes
    bool was_suspended = false;     // it has been given up
    bool sound_active = false;      // this window has unblocked the sound
    bool windowed_capture = false;  // _windowed_mouse was set in the last frame
};

extern window_state_t window_state;

// Registered as _windowed_mouse.
extern cvar windowed_mouse;

// Sys_PumpMessages for a single message; false when none was waiting.
bool VID_PumpOneMessage();

void VID_WindowProc(const window_event& event);
void VID_AppActivate(bool active, bool minimized);
void VID_ClearKeyStates();

// Notes where the drawing area stands on the desktop.
void VID_UpdateWindowRect(int x, int y);

// Captures and hides the mouse, or releases and shows it.
void VID_CaptureMouse(bool capture);

// In a window the mouse is the game's only while the keys are.
bool VID_WantsMouse();
