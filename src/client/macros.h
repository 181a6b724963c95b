// What chat text may hold: %-codes and $macros for the player's status, and $-escapes for the font's glyphs.
// CL_ParseMacroString expands them.
#pragma once

#include <string>

#include "core/cvar.h"
#include "core/upcalls.h"

extern cvar cl_parsesay;

using macro_value = std::string (*)();

// Allowed only during start-up. The name is not copied.
void Cmd_AddMacro(const char* name, macro_value value);

void CL_AddMacros();
