// Console variables: named settings, each a text with its numeric value.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "core/math.h"

class replacement_file;

// Its owner fills in name, default text and flags, and registers it once. Until then its value is 0.
struct cvar {
    const char* name = "";
    const char* string = "";
    bool archive = false;       // written to config.cfg
    bool server = false;        // changes are announced to the players, and it is reported as a server rule
    bool user_created = false;  // made by `set`; written to config.cfg too
    cvar* link = nullptr;       // the variable that `link` copies this one to
    float value = 0;
    cvar* next = nullptr;

    bool Enabled() const { return value != 0; }
    int Int() const { return Truncate(value); }
};

// Every variable, newest first.
extern cvar* cvar_list;

void Cvar_RegisterVariable(cvar* variable);
void Cvar_RegisterVariables(std::initializer_list<cvar*> variables);

// Names are case-sensitive. A missing variable gives null, 0 and an empty text.
cvar* Cvar_FindVar(std::string_view name);
float Cvar_VariableValue(std::string_view name);
const char* Cvar_VariableString(std::string_view name);

// The names that begin with the prefix, newest first.
std::vector<const char*> Cvar_MatchingVariables(std::string_view prefix);

// These announce a server variable's change, and keep deathmatch and coop exclusive. A variable that is not
// registered (one of the client's, on a dedicated server) is reported and stays as it is.
void Cvar_Set(const char* name, std::string_view text);
void Cvar_SetValue(const char* name, float value);

inline void Cvar_Set(const cvar& variable, std::string_view text)
{
    Cvar_Set(variable.name, text);
}

inline void Cvar_SetValue(const cvar& variable, float value)
{
    Cvar_SetValue(variable.name, value);
}

enum { CVAR_ARCHIVE = 1, CVAR_SERVER = 4, CVAR_USER_CREATED = 16 };

// A decimal number with an optional exponent; unlike COM_Atof, it reads hexadecimal as 0.
float Cvar_DecimalValue(std::string_view text);

// These create the variable when it is missing, announce nothing, and take its value from Cvar_DecimalValue.
void Cvar_FullSet(std::string_view name, std::string_view text, int flags);
void Cvar_SetOrCreate(std::string_view name, std::string_view text);

// Shows or sets the variable that the command being executed names; false when it names none.
bool Cvar_Command();

void Cvar_WriteVariables(replacement_file& config);

// Registers the commands with which scripts compute on variables.
void Cvar_Init();
