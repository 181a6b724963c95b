// The movement command: built from the input buttons each frame, and sent to the server.
#pragma once

#include "net/protocol.h"

// Also turns the view by the buttons that do that.
movecmd_t CL_BuildMove();

void CL_SendMove(const movecmd_t& command);

// Keeps the view's pitch between cl_viewangles_up and cl_viewangles_down.
void CL_LimitPitch();

// True while sideways motion of the mouse or the joystick steps aside instead of turning.
bool CL_TurningStrafes();
