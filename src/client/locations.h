// Locations: the named points of a map, by which a player tells others where they are.
#pragma once

#include <string>

#include "core/cvar.h"

extern cvar cl_loadlocs;

// What stands between "maps/" and the first dot in the name of a map's file.
std::string CL_MapNameOf(std::string_view file_name);

// While cl_loadlocs is set, replaces the locations by those of that map file, if it has any.
void CL_LoadMapLocations(std::string_view file_name);

void CL_LoadLoc_f();

// The location nearest to the player, and the one nearest to where they aim.
std::string CL_Macro_Location();
std::string CL_Macro_AimedLocation();

// Like CL_Macro_Location, but empty for a while after the player has died.
std::string CL_Macro_LastLocation();

std::string CL_Macro_DeathLocation();
