// The client's own game logic: fx.dat, clhud.dat and conproc.dat. Each is optional, and its hooks are silent without
// it.
#pragma once

#include <span>

#include "core/math.h"
#include "server/vm/upcalls.h"

void CL_LoadClientProgs();

// Runs a function of conproc.dat that takes no parameters, such as "FrameSounds".
void CL_RunConprocHook(const char* function);

// Tells clhud.dat that a statistic has changed.
void CL_HudStatUpdate(int stat);

// Runs a function of fx.dat with vectors for parameters. False when there is no such function or cl_fxprog is off.
bool CL_RunEffectHook(const char* function, std::span<const vec3> parameters);
