// Console commands: the buffer that queues their text, the registry, and the words of the one being executed.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "core/upcalls.h"

// The bytes of command text that can wait at once. The buffer is never completely full, so a text must be shorter.
constexpr int COMMAND_BUFFER_SIZE = 32768;

// The longest script that the buffer can take while nothing waits.
constexpr int MAX_SCRIPT_SIZE = COMMAND_BUFFER_SIZE - 1;

void Cbuf_Init();

// Text that does not fit is dropped whole, with a message. The caller supplies the line end.
void Cbuf_AddText(std::string_view text);

// The same, ahead of everything that is waiting.
void Cbuf_InsertText(std::string_view text);

// Drops the waiting lines, and a `wait` that has not run out.
void Cbuf_Clear();

// Runs the waiting lines until there are none or one of them is `wait`.
void Cbuf_Execute();
void Cmd_Wait_f();

enum class command_origin {
    client,  // the server runs it on behalf of host_client
    local,
};
extern command_origin command_source;

using command_handler = void (*)();

struct command_t {
    const char* name;          // not copied
    command_handler function;  // null: the command is forwarded to the server
};

// Registers the general commands: exec, alias, echo and their like.
void Cmd_Init();

// Allowed only during start-up.
void Cmd_AddCommand(const char* name, command_handler function);
void Cmd_AddCommands(std::initializer_list<command_t> commands);
bool Cmd_Exists(std::string_view name);

// The names that begin with the prefix, newest first.
std::vector<const char*> Cmd_MatchingCommands(std::string_view prefix);

// Splits one line into the words that Cmd_Argv gives.
void Cmd_TokenizeString(const char* text);

// Runs one line at once, as a command, an alias or a variable.
void Cmd_ExecuteString(const char* text, command_origin source = command_origin::local);

// The words of the command being executed, its name included. They last until the next line is tokenized.
int Cmd_Argc();

// An empty text past the last word.
const char* Cmd_Argv(int index);

// The line as it was written, from its second word on; empty when there is none.
const char* Cmd_Args();
