// The table of built-ins, and what the files that fill it share. A built-in takes its parameters from the current
// progset and leaves its result there (calls.h).
#pragma once

#include "server/vm/calls.h"

struct client_t;
struct sizebuf;

constexpr int BUILTIN_COUNT = 440;

using builtin = void (*)();

// By slot; a free one holds a built-in that is a program error.
extern const std::array<builtin, BUILTIN_COUNT> pr_builtins;

struct builtin_row {
    int slot;
    builtin run;
};

// One list for each builtins_*.cpp.
using builtin_list = const std::span<const builtin_row>;
extern builtin_list MATH_BUILTINS, ENTITY_BUILTINS, MOVEMENT_BUILTINS, MESSAGE_BUILTINS, EFFECT_BUILTINS;
extern builtin_list PICTURE_BUILTINS, STRING_BUILTINS, FILE_BUILTINS, CONSOLE_BUILTINS, LOCAL_BUILTINS;

// The string parameters from that one on, joined and cut to 255 characters. Valid until the next call.
const char* PF_JoinArgs(int first_parm);

// Returns the text in the temporary buffer, cut to fit. It may be a part of what is there now.
void PR_ReturnTemporary(std::string_view text);
void PR_ReturnString(const char* heap_text);

// Null when the parameter is not a client's entity.
client_t* PR_ParmClient(int parm);

// The reliable message to the client with that entity. Any other entity is a program error.
sizebuf& PR_ClientMessage(entity_t value);

// True when the text can stand between quotes in a console command without ending the word or the command.
bool PR_IsQuotable(std::string_view text);

// Ends the game with the joined parameters for a message.
[[noreturn]] void PF_error();
