// Loads the client's three game-logic files and calls into them.
#include "client/game_logic.h"

#include <optional>
#include <string>

#include "client/variables.h"
#include "core/command.h"
#include "core/cvar.h"
#include "core/error.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "server/vm/calls.h"
#include "server/vm/interpreter.h"
#include "server/vm/progset.h"

namespace {

constexpr int MAX_COMMAND_ARGUMENTS = 6;

progset_t effects_progset;
progset_t hud_progset;
progset_t console_progset;

// Looked up once; null when clhud.dat has none.
std::optional<const progs_function_t*> stat_update;

void CL_ConprocCommand_f()
{
    if (!PR_SwitchProgset(console_progset))
        return;
    for (int parm = 0; parm < MAX_COMMAND_ARGUMENTS; parm++)
        PR_SetParmString(parm, Cmd_Argv(parm + 1));
    PR_RunProgsetFunction(std::string(Cmd_Argv(0)), console_progset);
}

// The files come from the game's folder while the engine starts, when there is no game yet that an error could end:
// a file that would end one is left out instead, after the error has said why.
void LoadOrLeaveOut(
    const char* path, progset_t& progset, void (*then)() = [] {})
{
    try {
        if (PR_LoadProgset(path, progset))
            then();
    } catch (const frame_abort&) {
        PR_ClearProgset(progset);
    }
}

}  // namespace

void CL_LoadClientProgs()
{
    LoadOrLeaveOut("fx.dat", effects_progset);
    LoadOrLeaveOut("clhud.dat", hud_progset);
    LoadOrLeaveOut("conproc.dat", console_progset, [] {
        console_progset.uses_client_clock = true;
        CL_RunConprocHook("Loaded");
    });
}

void CL_RunConprocHook(const char* function)
{
    if (console_progset.IsLoaded())
        PR_RunProgsetFunction(function, console_progset);
}

void CL_HudStatUpdate(int stat)
{
    if (!hud_progset.IsLoaded())
        return;
    if (!stat_update)
        stat_update = PR_FindProgsetFunction("StatUpdate", hud_progset);
    PR_RunProgsetFunctionArg(*stat_update, hud_progset, static_cast<float>(stat));
}

bool CL_RunEffectHook(const char* function, std::span<const vec3> parameters)
{
    if (!cl_fxprog.Enabled() || !PR_SwitchProgset(effects_progset))
        return false;
    for (int parm = 0; const vec3& parameter : parameters)
        PR_SetParm(parm++, parameter);
    return PR_RunProgsetFunction(function, effects_progset) != nullptr;
}

void CL_RegisterConprocCommand()
{
    if (host_state.host_initialized)
        PR_ProgramError("commands can be registered only while the engine starts");
    const std::string_view name = PR_ParmString(0);
    // A name that is taken already is refused with a message and needs no copy, so asking again takes no memory.
    if (Cmd_Exists(name) || *Cvar_VariableString(name))
        return Cmd_AddCommand(name.data(), CL_ConprocCommand_f);
    if (!Hunk_HasRoomFor(std::ssize(name) + 1))
        PR_ProgramError("CL_RegisterConprocCommand: memory is full");
    Cmd_AddCommand(Hunk_CopyString(name, "conproc"), CL_ConprocCommand_f);
}
