// The joystick's share of the input; the rest of the engine reaches it through client/input.h.
#pragma once

struct movecmd_t;

void IN_RegisterJoystickVariables();
void IN_StartupJoystick();

// Maps the axes as the variables say.
void IN_JoyAdvancedUpdate_f();

void IN_JoyMove(movecmd_t& command);
