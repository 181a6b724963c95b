// Running game logic, and ending the game when it goes wrong.
#pragma once

#include "server/vm/values.h"

// Runs a function of the current progset until it returns; -n runs the built-in in slot n. The caller sets self, other
// and time first. function_t::none ends the game.
void PR_ExecuteProgram(function_t function);

// Prints the running statement, the call stack and the message, and ends the game.
[[noreturn]] void PR_ProgramError(const char* format, ...) PRINTF_FORMAT(1, 2);

// Forgets every open call and makes progs.dat current. For whoever is about to unwind through them, and may have to
// run game logic first.
void PR_AbandonCalls();
