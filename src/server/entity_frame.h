// The engine's own changes to entities after each frame has been sent: flashes, fading, animation and the mouse HUD.
#pragma once

#include "server/upcalls.h"

struct edict_t;

void SV_UpdateEntityFrame();

// Tells a picture entity, through its touch and use functions, what the pointer has done to it since the last frame.
void SV_MouseHudHitTest(edict_t* picture, const hud_pointer& pointer);
