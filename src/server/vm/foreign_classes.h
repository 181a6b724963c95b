// The classes of other games' maps that the engine handles itself when progs.dat has no spawn function for them.
#pragma once

#include "server/vm/edict.h"

// False when the class is not one of them, or the function of progs.dat that would stand in for it is missing.
bool ED_SpawnForeignClass(edict_t* entity, std::string_view classname);

// Runs a function of progs.dat with the entity for self; false when there is none of that name.
bool ED_RunSpawnFunction(edict_t* entity, std::string_view name);
