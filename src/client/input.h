// The mouse and the joystick: their motion turns the view and moves the player, and their buttons are keys.
#pragma once

#include "core/cvar.h"

struct movecmd_t;

extern cvar cl_viewangles_down, cl_viewangles_up;

void IN_Init();

// Safe without IN_Init.
void IN_Shutdown();

// Adds this frame's mouse and joystick motion to the command and to the view angles.
void IN_Move(movecmd_t& command);

// Turns changes of the joystick's buttons and hat into key events.
void IN_Commands();

// Captures the mouse for the game, and gives it back to the desktop. Both may be called before IN_Init.
void IN_ActivateMouse();
void IN_DeactivateMouse();
bool IN_MouseIsActive();

void IN_ShowMouse();
void IN_HideMouse();

// For when the window has moved.
void IN_UpdateClipCursor();

// The buttons that are down now: 1 left, 2 right, 4 middle.
void IN_MouseEvent(int buttons);

// Collects the cursor's motion during a long frame, before it can run into the window's edge.
void IN_Accumulate();

// Forgets collected motion and held buttons.
void IN_ClearStates();

// Where the cursor was when the mouse was last read, in desktop pixels.
struct cursor_position {
    int x = 0;
    int y = 0;
};
cursor_position IN_LastCursorPosition();
