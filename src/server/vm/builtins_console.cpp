// Built-ins for this process's console: its output, its variables and its commands.
#include "core/command.h"
#include "core/console.h"
#include "core/text.h"
#include "server/vm/builtins.h"

namespace {

// Lets game logic print to the console, read and set variables, and give commands. Commands go
// through the command buffer as text: PF_servercommand and PF_registercvar only add to it, while
// PF_executecommand also runs it before returning.
void PF_consoleprint()
{
    // The fixed format keeps percent signs in the text from being taken for conversions.
    Con_Printf("%s", PR_ParmString(0));
}

void PF_developerprint()
{
    Con_DPrintf("%s", PF_JoinArgs(0));
}

void PF_cvarvalue()
{
    PR_ReturnFloat(Cvar_VariableValue(PR_ParmString(0)));
}

void PF_cvarstring()
{
    PR_ReturnTemporary(Cvar_VariableString(PR_ParmString(0)));
}

void PF_cvarset()
{
    Cvar_Set(PR_ParmString(0), PR_ParmString(1));
}

void PF_cvarsetvalue()
{
    Cvar_SetValue(PR_ParmString(0), PR_ParmFloat(1));
}

void PF_registercvar()
{
    const char* name = PR_ParmString(0);
    const char* value = PR_ParmString(1);
    // The name stands outside the quotes, so a semicolon in it would begin a second command; in
    // the quoted value it may stay.
    if (PR_IsQuotable(name) && !std::strchr(name, ';') && PR_IsQuotable(value))
        Cbuf_AddText(COM_Format("set %s \"%s\"\n", name, value));
    else
        Con_Printf("PF_registercvar: bad name or value\n");
}

void PF_servercommand()
{
    Cbuf_AddText(PR_ParmString(0));
}

void PF_executecommand()
{
    // The commands that are waiting may run game logic, which overwrites the parameter.
    const std::string text = PR_ParmString(0);
    // Runs what was already waiting, so that the new text comes after it, in order.
    Cbuf_Execute();
    Cbuf_AddText(text);
    Cbuf_Execute();
}

constexpr builtin_row ROWS[] = {
    {25, PF_developerprint}, {45, PF_cvarvalue},     {46, PF_servercommand}, {72, PF_cvarset},
    {93, PF_registercvar},   {97, PF_cvarstring},    {174, PF_cvarset},      {175, PF_executecommand},
    {176, PF_cvarsetvalue},  {178, PF_consoleprint},
};

}  // namespace

constinit builtin_list CONSOLE_BUILTINS = ROWS;
