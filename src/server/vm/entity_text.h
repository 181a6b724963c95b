// Entities and globals as text: blocks of quoted keys and values, in maps and saved games and on the console.
#pragma once

#include <string>

#include "server/vm/edict.h"

class replacement_file;

// These two take the text after a block's opening brace and return the position after its closing one. They know
// quotes and take values of any length, so they can be run along a whole saved game. A block that is cut short
// throws damaged_data, for the caller to name its file; a value that cannot be assigned ends the game.
const char* ED_ParseGlobals(const char* text);

// The entity's fields are cleared first, unless it is the world. An empty block leaves it free.
const char* ED_ParseEdictNew(const char* text, edict_t* entity);

// Stores a value, read by the definition's type, in a field block or in the globals. False when it names nothing.
// A string value that level memory has no room for is fatal.
bool ED_AssignValue(byte* base, const progs_def_t& definition, std::string_view text);

// True when a string value of that text can be assigned: it is kept already, or level memory has room for it.
bool ED_CanStoreString(std::string_view text);

void ED_SaveGlobals(replacement_file& file);
void ED_Write(replacement_file& file, const edict_t* entity);

// A value of the current progset as the console shows it.
std::string PR_ValueText(int type, const byte* value);

void ED_Dump(const edict_t* entity);
void ED_DumpNum(int number);

// The `edicts` command.
void ED_Edicts_f();

// How a function field holds function_t::self_call in text.
constexpr const char* SELF_CALL_NAME = "_SelfCall_";
