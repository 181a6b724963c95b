// The ways in which the server hands control to the game logic.
#pragma once

#include "server/server.h"

// Runs one of the function slots among the globals, if the game has filled it, for an entity and at the server's time.
void SV_RunSlot(function_t slot, const edict_t* self);

// Runs an entity's function, leaving the game logic's time as it is.
void SV_RunFunction(function_t function, const edict_t* self, const edict_t* other);

// Runs the entity's touch function at the server's time, and restores self and other afterwards.
void SV_RunTouch(const edict_t* entity, const edict_t* other);
