// Triggers: aliases that run when the server says something, and when the player dies or comes back.
#pragma once

#include <optional>
#include <string_view>

#include "core/cvar.h"

extern cvar cl_autoswitch;

// Also starts the macros and the locations.
void CL_InitTriggers();

// Runs the first message trigger whose text occurs in the message.
void CL_CheckTriggers(std::string_view message);

// Queues the alias, if there is one.
void CL_RunTriggerAlias(const char* name);

void CL_HealthTriggers(int health);
void CL_ResetHealthTrigger();

// In whole seconds of real time; nothing before the first death of the run.
std::optional<int> CL_LastDeathTime();

void CL_SetCrono_f();
