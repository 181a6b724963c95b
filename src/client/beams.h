// Beams: models and lightning strung between two points for a fifth of a second.
#pragma once

#include "core/math.h"
#include "server/vm/upcalls.h"

// The readers of a beam whose model goes with its kind, and of one whose message names it.
void CL_ParseBeam(const char* model_name);
void CL_ParseModelBeam();

// False when they ran out of temporary entities.
bool CL_UpdateBeams();

void CL_ClearBeams();
