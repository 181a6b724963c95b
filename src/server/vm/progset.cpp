// The current progset, look-ups in it, and calls into the others.
#include "server/vm/progset.h"

#include <algorithm>

#include "core/console.h"
#include "core/error.h"
#include "server/server.h"
#include "server/vm/calls.h"
#include "server/vm/interpreter.h"
#include "server/vm/machine.h"
#include "server/vm/strings.h"
#include "server/vm/upcalls.h"

namespace {

// What pr_current and pr_globals point to while no progset is current, so that both can be read
// without a null check.
progset_t no_progset;
progs_globals_t no_globals;

// That of clogic.dat, for the map entities that progs.dat lacks.
progset_t map_progset;

// Loaded and checked, but never run.
progset_t server_hud_progset;

// Names are read through pr_current, so the table passed in must belong to the current progset.
const progs_def_t* DefinitionNamed(const std::vector<progs_def_t>& definitions, std::string_view name)
{
    for (const progs_def_t& definition : definitions)
        if (pr_current->NameOf(definition) == name)
            return &definition;
    return nullptr;
}

// Only the first word of a definition matches: a vector defined at word 40 is found at 40, but not
// at 41 or 42.
const progs_def_t* DefinitionAt(const std::vector<progs_def_t>& definitions, int word)
{
    // The null definition, which has no name, would hide the one at word 0.
    for (const progs_def_t& definition : definitions)
        if (definition.offset == word && *pr_current->NameOf(definition) != '\0')
            return &definition;
    return nullptr;
}

bool IsCached(std::string_view name)
{
    return pr_current->cached_function && pr_current->NameOf(*pr_current->cached_function) == name;
}

// Remembers one function for each progset. A failed search leaves the earlier entry in place, so
// the cache never holds a miss.
const progs_function_t* FindThroughCache(std::string_view name)
{
    if (IsCached(name))
        return pr_current->cached_function;
    const progs_function_t* function = ED_FunctionNamed(name);
    if (function)
        pr_current->cached_function = function;
    return function;
}

// A hook can run in the middle of any progset's built-in, since one of them executes console commands.
void SwitchBack()
{
    // The innermost open call decides which progset comes back; with no call open it is progs.dat.
    PR_SwitchProgset(pr_machine.depth > 0 ? *pr_machine.frames[pr_machine.depth - 1].progset : pr_main_progset);
}

void RunInCurrentProgset(const progs_function_t& function)
{
    // Set just before the run and after the switch, because pr_globals must already be that of the
    // progset whose clock this is.
    if (pr_current->uses_client_clock)
        pr_globals->time = static_cast<float>(CL_Time());
    PR_ExecuteProgram(PR_FunctionValue(function));
}

}  // namespace

progset_t pr_main_progset;
progset_t* pr_current = &no_progset;
progs_globals_t* pr_globals = &no_globals;

int PR_SwitchProgset(progset_t& progset)
{
    // An empty progset changes nothing, so the caller goes on with the one that was current.
    if (!progset.IsLoaded())
        return 0;
    pr_current = &progset;
    pr_globals = reinterpret_cast<progs_globals_t*>(progset.globals.data());
    // The engine's part of an entity comes first and the field block follows: a block of 110 words
    // adds 440 bytes.
    return static_cast<int>(sizeof(edict_t)) + ED_FieldBlockWords(progset.entity_field_count) * WORD_SIZE;
}

void PR_ClearProgset(progset_t& progset)
{
    if (pr_current == &progset) {
        pr_current = &no_progset;
        pr_globals = &no_globals;
    }
    // Moving the vector out and back in keeps its buffer, and with it the address of the globals,
    // while all other members return to their defaults.
    progset = {.globals = std::move(progset.globals)};
}

void PR_UnloadGameLogic()
{
    // Open calls go first, since their frames point to the progsets that are emptied next.
    PR_AbandonCalls();
    for (progset_t* progset : {&pr_main_progset, &map_progset, &server_hud_progset})
        PR_ClearProgset(*progset);
    sv_entities = {};
    pr_fields = {};
    PR_ForgetLevelTexts();
}

void PR_LoadGameLogic()
{
    PR_UnloadGameLogic();
    if (!PR_LoadProgset("clogic.dat", map_progset))
        Con_DPrintf("Can't load clogic.dat file!\n");
    if (!PR_LoadProgset("svhud.dat", server_hud_progset))
        Con_DPrintf("Can't load svhud.dat file!\n");
    // Loaded last, because each load makes its file current and this one has to stay so. The other
    // two may be missing; the game then runs without them.
    if (!PR_LoadProgset("progs.dat", pr_main_progset))
        Host_Error("PR_LoadProgset: couldn't load progs.dat");
    PR_FindExtensionFields();
}

const progs_def_t* ED_FieldDefNamed(std::string_view name)
{
    return DefinitionNamed(pr_current->field_defs, name);
}

const progs_def_t* ED_GlobalDefNamed(std::string_view name)
{
    return DefinitionNamed(pr_current->global_defs, name);
}

const progs_def_t* ED_FieldDefAt(int word)
{
    return DefinitionAt(pr_current->field_defs, word);
}

const progs_def_t* ED_GlobalDefAt(int word)
{
    return DefinitionAt(pr_current->global_defs, word);
}

const progs_function_t* ED_FunctionNamed(std::string_view name)
{
    // The order is by name and then by index, so the binary search stops at the lowest index of a
    // shared name: of functions 7 and 12 with one name, 7 is found.
    const std::vector<int>& order = pr_current->functions_by_name;
    const auto name_of = [](int index) { return std::string_view(pr_current->NameOf(pr_current->functions[index])); };
    const auto found =
        std::partition_point(order.begin(), order.end(), [&](int index) { return name_of(index) < name; });
    return found != order.end() && name_of(*found) == name ? &pr_current->functions[*found] : nullptr;
}

// The value is the record's index, so the reference must be to an element of the current progset's
// table and not to a copy or another progset's record.
function_t PR_FunctionValue(const progs_function_t& function)
{
    return static_cast<function_t>(&function - pr_current->functions.data());
}

const progs_function_t* PR_RunProgsetFunction(std::string_view name, progset_t& progset)
{
    if (!PR_SwitchProgset(progset))
        return nullptr;
    // An empty name is not searched for, since it would match a record that has no name.
    const progs_function_t* function = name.empty() ? nullptr : FindThroughCache(name);
    if (function)
        RunInCurrentProgset(*function);
    SwitchBack();
    return function;
}

const progs_function_t* PR_FindProgsetFunction(const char* name, progset_t& progset)
{
    if (!PR_SwitchProgset(progset)) {
        Con_Printf("No game!\n");
        return nullptr;
    }

    const progs_function_t* cached = progset.cached_function;
    Con_Printf("Search for %s function, cache is %s.\n", name, cached ? progset.NameOf(*cached) : "");
    if (IsCached(name))
        Con_Printf("%s already know %d!\n", name, static_cast<int>(PR_FunctionValue(*cached)));

    const progs_function_t* function = FindThroughCache(name);
    if (function) {
        Con_Printf("Search %s-%d Sucesfull.\n", name, static_cast<int>(PR_FunctionValue(*function)));
    } else {
        Con_Printf("Search %s failed.\n", name);
        SwitchBack();
    }
    return function;
}

bool PR_RunProgsetFunctionArg(const progs_function_t* function, progset_t& progset, float value)
{
    // The function is tested first, so that a null one causes no switch.
    if (!function || !PR_SwitchProgset(progset))
        return false;
    // Parameters lie in the globals of the current progset, so this has to follow the switch.
    PR_SetParm(0, value);
    RunInCurrentProgset(*function);
    SwitchBack();
    return true;
}

bool PR_RunMapFunction(std::string_view name, entity_t self)
{
    if (!map_progset.IsLoaded())
        return false;
    // Read before the switch, after which pr_globals no longer refers to the caller's globals.
    const entity_t other = pr_globals->other;
    // Unlike SwitchBack, this returns to whichever progset was current on entry, also when the
    // function is not found.
    const auto in_its_progset = PR_ScopedProgset(map_progset);
    pr_globals->self = self;
    pr_globals->other = other;
    pr_globals->time = static_cast<float>(sv.time);
    return PR_RunFunctionByName(name);
}

bool PR_RunFunctionByName(std::string_view name)
{
    const progs_function_t* function = ED_FunctionNamed(name);
    if (function)
        PR_ExecuteProgram(PR_FunctionValue(*function));
    return function != nullptr;
}
