// The machine's start-up, with its console commands and the variables that it offers to game logic.
#include <algorithm>

#include "core/command.h"
#include "core/console.h"
#include "core/hunk.h"
#include "core/text.h"
#include "server/vm/entity_text.h"
#include "server/vm/strings.h"

namespace {

// Gives the console its view of the machine: commands that print entities, count them and list the
// busiest functions, and the variables kept for game logic. PR_Setup is the way in, and hooks up
// the commands and variables. The commands hold no state of their own but read sv_entities and
// pr_main_progset at the moment they are typed, so they follow whichever level is loaded.
cvar game_variables[] = {
    {.name = "nomonsters", .string = "0"},
    {.name = "gamecfg", .string = "0"},
    {.name = "scratch1", .string = "0"},
    {.name = "scratch2", .string = "0"},
    {.name = "scratch3", .string = "0"},
    {.name = "scratch4", .string = "0"},
    {.name = "savedgamecfg", .string = "0", .archive = true},
    {.name = "saved1", .string = "0", .archive = true},
    {.name = "saved2", .string = "0", .archive = true},
    {.name = "saved3", .string = "0", .archive = true},
    {.name = "saved4", .string = "0", .archive = true},
};

void ED_Edict_f()
{
    const int number = COM_Atoi(Cmd_Argv(1));
    // The limit is num_edicts, not the size of the table, so numbers that were not handed out yet
    // are refused. Before a level is loaded it is 0, and every number is refused.
    if (number < 0 || number >= sv_entities.num_edicts)
        Con_Printf("Bad edict number\n");
    else
        ED_DumpNum(number);
}

void ED_Count_f()
{
    const entity_counts counts = ED_Count();
    Con_Printf("num_edicts:%3i\n", sv_entities.num_edicts);
    Con_Printf("active    :%3i\n", counts.in_use);
    Con_Printf("view      :%3i\n", counts.with_model);
    Con_Printf("touch     :%3i\n", counts.solid);
    Con_Printf("step      :%3i\n", counts.stepping);
}

// Lists the functions of progs.dat by the statements that they have run since the last listing.
void PR_Profile_f()
{
    // Holds copies, because the counts in the progset itself are zeroed in the same pass.
    std::vector<progs_function_t> busy;
    for (progs_function_t& function : pr_main_progset.functions) {
        if (function.profile > 0)
            busy.push_back(function);
        function.profile = 0;
    }
    // Functions with equal counts keep their order in progs.dat.
    std::stable_sort(busy.begin(), busy.end(), [](const auto& a, const auto& b) { return a.profile > b.profile; });
    for (const progs_function_t& function : busy)
        Con_Printf("%7i %s\n", Truncate(function.profile), pr_main_progset.NameOf(function));
}

}  // namespace

void PR_Setup()
{
    pr_texts = Hunk_AllocRecord<shared_texts>("texts");
    Cmd_AddCommands(
        {{"edict", ED_Edict_f}, {"edicts", ED_Edicts_f}, {"edictcount", ED_Count_f}, {"profile", PR_Profile_f}});
    for (cvar& variable : game_variables)
        Cvar_RegisterVariable(&variable);
}
