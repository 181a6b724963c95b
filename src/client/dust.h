// Specks of dust that float around the eye.
#pragma once

#include "core/cvar.h"

extern cvar r_autodust, r_dustspeed;

// Has every speck placed anew.
void AutoDust_Reset();

void AutoDust_Update();
void AutoDust_Draw();
