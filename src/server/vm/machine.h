// The state of the running game logic, which all progsets share, and its description for people.
#pragma once

#include "server/vm/progset.h"

constexpr int MAX_OPEN_CALLS = 31;
constexpr int LOCALS_STACK_WORDS = 2048;

struct call_frame {
    progs_function_t* function = nullptr;
    progset_t* progset = nullptr;
    const progs_instruction* call = nullptr;  // in the caller; null when that is the engine
};

struct machine_state {
    std::array<call_frame, MAX_OPEN_CALLS> frames;
    int depth = 0;

    // What the words of each open function held before it was entered.
    std::array<std::int32_t, LOCALS_STACK_WORDS> locals{};
    int locals_used = 0;

    // Of the innermost function. It is kept up to date only where a built-in or an error can look at it.
    const progs_instruction* instruction = nullptr;

    int argument_count = 0;  // of the last call of a built-in
    bool trace = false;      // every statement is printed before it runs
    unsigned abandonments = 0;
};

extern machine_state pr_machine;

// The statement of one call from the engine that is not run any more. Only the fuzz targets change it.
extern int pr_runaway_statement;

// Empty when the engine has called a built-in directly.
const char* PR_RunningFunctionName();

// Of the current progset.
void PR_DumpStatement(const progs_statement_t& statement);
