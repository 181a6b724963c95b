// Console variables: the list, and the ways of setting one.

#include "core/cvar.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <string>

#include "core/command.h"
#include "core/console.h"
#include "core/file_writer.h"
#include "core/host_state.h"
#include "core/text.h"
#include "core/zone.h"

// Keeps the variables in one linked list, searched from the front by name. Variables owned by the
// engine's code enter through Cvar_RegisterVariable, and those that scripts make up are created in
// zone memory by Cvar_Get. Later changes pass through Store, which replaces text and value
// together. Cvar_Set adds the announcement and the deathmatch and coop rule on top, while
// Cvar_FullSet and Cvar_SetOrCreate go to Store directly.
cvar* cvar_list;

namespace {

// Texts that travel as server rules must not hold the characters that delimit those.
bool Cvar_InfoValidate(std::string_view text)
{
    if (text.find_first_of("\\\";") == std::string_view::npos)
        return true;
    Con_Printf("invalid info cvar value\n");
    return false;
}

void Cvar_SetFlags(cvar& variable, int flags)
{
    // Flags are only ever added here, so passing 0 keeps those already set. The link, by contrast,
    // is dropped on each call.
    variable.archive |= (flags & CVAR_ARCHIVE) != 0;
    variable.server |= (flags & CVAR_SERVER) != 0;
    variable.user_created |= (flags & CVAR_USER_CREATED) != 0;
    variable.link = nullptr;
}

// The text may be part of the variable's own.
bool Store(cvar& variable, std::string_view text, float value)
{
    // Room is checked before anything changes, so a failure leaves the old text and value in
    // place. The old text is freed last because the new one may be a part of it.
    if (!Z_HasRoom(text.size()))
        return false;
    const char* old_text = variable.string;
    variable.string = COM_CopyString(text);
    variable.value = value;
    Z_Free(old_text);
    return true;
}

void Link(cvar* variable, float value)
{
    variable->value = value;
    variable->next = cvar_list;
    cvar_list = variable;
}

// Creates a variable that does not exist yet.
void Cvar_Get(std::string_view name, std::string_view text, int flags)
{
    // Name and text are checked together before either is copied, so that a refusal creates
    // nothing.
    if ((flags & CVAR_SERVER && !Cvar_InfoValidate(text)) || !Z_HasRoom(name.size() + text.size()))
        return;
    auto* variable = new (Z_Malloc(sizeof(cvar))) cvar{.name = COM_CopyString(name), .string = COM_CopyString(text)};
    Link(variable, Cvar_DecimalValue(text));
    Cvar_SetFlags(*variable, flags);
}

}  // namespace

float Cvar_DecimalValue(std::string_view text)
{
    // Cutting at the first character foreign to a decimal number turns "0x10" into "0", and "inf"
    // or "nan" into an empty text, which reads as 0. The copy gives strtof its terminating zero.
    const std::string number(text.substr(0, text.find_first_not_of(" \t\n+-.0123456789eE")));
    // A number too large for a float, such as "1e99", comes back as infinity and is brought down
    // to FLT_MAX.
    return std::clamp(std::strtof(number.c_str(), nullptr), -FLT_MAX, FLT_MAX);
}

cvar* Cvar_FindVar(std::string_view name)
{
    cvar* variable = cvar_list;
    while (variable && variable->name != name)
        variable = variable->next;
    return variable;
}

float Cvar_VariableValue(std::string_view name)
{
    // The text is converted afresh, so the result can differ from the stored value where that came
    // from Cvar_DecimalValue, as with a hexadecimal text.
    return COM_Atof(Cvar_VariableString(name));
}

const char* Cvar_VariableString(std::string_view name)
{
    const cvar* variable = Cvar_FindVar(name);
    return variable ? variable->string : "";
}

std::vector<const char*> Cvar_MatchingVariables(std::string_view prefix)
{
    std::vector<const char*> names;
    for (const cvar* variable = cvar_list; variable; variable = variable->next) {
        if (std::string_view(variable->name).starts_with(prefix))
            names.push_back(variable->name);
    }
    return names;
}

void Cvar_RegisterVariable(cvar* variable)
{
    if (Cvar_FindVar(variable->name)) {
        Con_Printf("Can't register variable %s, allready defined\n", variable->name);
    } else if (Cmd_Exists(variable->name)) {
        Con_Printf("Cvar_RegisterVariable: %s is a command\n", variable->name);
    } else {
        // Store later frees the text it replaces, so the default, often a literal, must first
        // become a copy. A variable turned away above keeps its own text and stays off the list.
        variable->string = COM_CopyString(variable->string);
        Link(variable, COM_Atof(variable->string));
    }
}

void Cvar_RegisterVariables(std::initializer_list<cvar*> variables)
{
    for (cvar* variable : variables)
        Cvar_RegisterVariable(variable);
}

void Cvar_Set(const char* name, std::string_view text)
{
    cvar* variable = Cvar_FindVar(name);
    if (!variable) {
        Con_Printf("Cvar_Set: variable %s not found\n", name);
        return;
    }
    // The texts are compared, not the numbers: setting "1.0" over "1" counts as a change and is
    // announced.
    if (variable->string == text || !Store(*variable, text, COM_Atof(text)))
        return;

    if (variable->server && SV_IsActive())
        SV_PrintToAll("\"%s\" changed to \"%s\"\n", variable->name, variable->string);

    // The nested call sets the other variable to 0, which is not enabled, so the recursion ends
    // there.
    if (variable == &deathmatch && deathmatch.Enabled())
        Cvar_Set(coop, "0");
    else if (variable == &coop && coop.Enabled())
        Cvar_Set(deathmatch, "0");
}

void Cvar_SetValue(const char* name, float value)
{
    Cvar_Set(name, value == 0 ? "0" : value == 1 ? "1" : COM_TempFormat("%f", value));
}

void Cvar_FullSet(std::string_view name, std::string_view text, int flags)
{
    if (cvar* variable = Cvar_FindVar(name)) {
        Cvar_SetFlags(*variable, flags);
        Store(*variable, text, Cvar_DecimalValue(text));
    } else {
        Cvar_Get(name, text, flags);
    }
}

void Cvar_SetOrCreate(std::string_view name, std::string_view text)
{
    cvar* variable = Cvar_FindVar(name);
    if (!variable) {
        Cvar_Get(name, text, CVAR_USER_CREATED);
        return;
    }
    if ((variable->archive || variable->server) && !Cvar_InfoValidate(text))
        return;
    if (variable->string != text)
        Store(*variable, text, Cvar_DecimalValue(text));
}

bool Cvar_Command()
{
    const cvar* variable = Cvar_FindVar(Cmd_Argv(0));
    if (!variable)
        return false;
    if (Cmd_Argc() == 1)
        Con_Printf("\"%s\" is \"%s\"\n", variable->name, variable->string);
    else
        Cvar_Set(*variable, Cmd_Argv(1));
    return true;
}

void Cvar_WriteVariables(replacement_file& config)
{
    // An archived variable is written as its name and text, which Cvar_Command can apply only if
    // the variable exists. A user-created one gets `set` in front, which creates it again.
    for (const cvar* variable = cvar_list; variable; variable = variable->next) {
        const std::string line = COM_QuoteIfNeeded(variable->name) + ' ' + COM_QuoteText(variable->string);
        if (variable->archive)
            config.Printf("%s\n", line.c_str());
        if (variable->user_created)
            config.Printf("set %s\n", line.c_str());
    }
}
