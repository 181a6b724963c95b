// Message and health triggers, and the two commands that set up things to be run elsewhere or later.
#include "client/triggers.h"

#include <algorithm>
#include <string>
#include <utility>

#include "client/locations.h"
#include "client/macros.h"
#include "client/parse.h"
#include "client/state.h"
#include "core/alias.h"
#include "core/command.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/text.h"
#include "render/variables.h"
#include "server/server.h"

// Keeps a list of alias names, each with the text that sets it off, and runs the first whose text
// occurs in a message. msg_trigger fills and shows that list, and CL_CheckTriggers searches it.
// Separately, each health report is compared with the last one, and crossing zero queues f_death
// or f_respawn. Two commands stand apart from the list: one sends the server's settings to its
// clients, the other fills in the crono variables.
cvar cl_autoswitch{.name = "cl_autoswitch", .string = "0"};

namespace {

cvar cl_triggers{.name = "cl_triggers", .string = "0", .archive = true};
// Message triggers need both this and cl_triggers; the death and respawn aliases need only
// cl_triggers.
cvar sv_triggers{.name = "sv_triggers", .string = "0", .server = true};

constexpr std::size_t MAX_TRIGGER_NAME = 31;
constexpr std::size_t MAX_TRIGGER_TEXT = 63;

struct message_trigger {
    std::string name;
    std::string text;
};

struct trigger_state {
    std::vector<message_trigger> list;  // newest first
    // Starts at 0, so the first report of positive health counts as a respawn.
    int last_health = 0;
    std::optional<int> death_time;
};
trigger_state triggers;

// The pointer leads into the list and does not outlast the next insertion.
message_trigger* CL_FindTrigger(std::string_view name)
{
    const auto found = std::ranges::find(triggers.list, name, &message_trigger::name);
    return found == triggers.list.end() ? nullptr : &*found;
}

void ListTriggers()
{
    if (triggers.list.empty())
        Con_Printf("no triggers defined\n");
    for (const message_trigger& trigger : triggers.list)
        Con_Printf("%s : \"%s\"\n", trigger.name.c_str(), trigger.text.c_str());
}

void ShowTrigger(const char* name)
{
    if (const message_trigger* trigger = CL_FindTrigger(name))
        Con_Printf("%s: \"%s\"\n", name, trigger->text.c_str());
    else
        Con_Printf("trigger \"%s\" not found\n", name);
}

void SetTrigger(const char* name, const std::string& text)
{
    // Checked first, so a text of 64 characters or more leaves an existing trigger as it was. A
    // replaced text keeps its place in the list, while a new trigger goes to the front and is
    // tried before the older ones.
    if (text.size() > MAX_TRIGGER_TEXT)
        Con_Printf("trigger string too long\n");
    else if (message_trigger* trigger = CL_FindTrigger(name))
        trigger->text = text;
    else
        triggers.list.insert(triggers.list.begin(), {name, text});
}

void CL_MsgTrigger_f()
{
    if (Cmd_Argc() > 3)
        Con_Printf("msg_trigger <alias name> \"string\"\n");
    else if (Cmd_Argc() == 1)
        ListTriggers();
    else if (std::string_view(Cmd_Argv(1)).size() > MAX_TRIGGER_NAME)
        Con_Printf("trigger name too long\n");
    else if (Cmd_Argc() == 2)
        ShowTrigger(Cmd_Argv(1));
    else
        SetTrigger(Cmd_Argv(1), Cmd_Argv(2));
}

void CL_ServerSettings_f()
{
    for (client_t& client : sv_persistent.Clients()) {
        if (!client.active || !client.spawned)
            continue;
        for (const cvar* variable = cvar_list; variable; variable = variable->next) {
            // Matches sv_ anywhere in the name, not just at its start, as well as whatever is
            // flagged as a server variable.
            if (!variable->server && std::string_view(variable->name).find("sv_") == std::string_view::npos)
                continue;
            MSG_WriteByte(client.message, svc_stufftext);
            // The client gets a console line such as sv_triggers "0", with the newline that ends
            // the command.
            MSG_WriteString(client.message, COM_Format("%s \"%s\"\n", variable->name, variable->string));
        }
    }
}

}  // namespace

void CL_InitTriggers()
{
    Cvar_RegisterVariables({&cl_triggers, &sv_triggers, &cl_parsesay, &cl_loadlocs, &cl_autoswitch});
    CL_AddMacros();
    Cmd_AddCommands(
        {{"msg_trigger", CL_MsgTrigger_f}, {"loadloc", CL_LoadLoc_f}, {"sv2cl_settings", CL_ServerSettings_f}});
}

void CL_CheckTriggers(std::string_view message)
{
    if (!sv_triggers.Enabled() || !cl_triggers.Enabled())
        return;
    const auto matching = std::ranges::find_if(triggers.list, [message](const message_trigger& trigger) {
        // An empty text would be found in every message, so a trigger set to "" stays listed but
        // never runs.
        return !trigger.text.empty() && message.find(trigger.text) != std::string_view::npos;
    });
    if (matching != triggers.list.end())
        CL_ExecuteWhileParsing((matching->name + '\n').c_str());
}

void CL_RunTriggerAlias(const char* name)
{
    if (!cl_triggers.Enabled() || cls.demo_playback)
        return;
    // Completion may come back with another alias, so only an exact match is queued.
    const char* alias = Cmd_CompleteAlias(name);
    if (alias && std::string_view(alias) == name)
        Cbuf_AddText(COM_TempFormat("%s\n", name));
}

void CL_HealthTriggers(int health)
{
    // The new value is stored before the tests, so reports of 100, 0 and -5 give one death, not
    // two. The time of death is kept even when cl_triggers is off.
    const bool was_alive = std::exchange(triggers.last_health, health) > 0;
    if (was_alive && health <= 0) {
        triggers.death_time = Truncate(host_state.real_time);
        CL_RunTriggerAlias("f_death");
    } else if (!was_alive && health > 0) {
        CL_RunTriggerAlias("f_respawn");
    }
}

// The next positive report then runs f_respawn even though no death came before it. The time of
// the last death stays.
void CL_ResetHealthTrigger()
{
    triggers.last_health = 0;
}

std::optional<int> CL_LastDeathTime()
{
    return triggers.death_time;
}

void CL_SetCrono_f()
{
    // Cmd_Argc counts the command itself, so this accepts two or three arguments.
    if (Cmd_Argc() != 3 && Cmd_Argc() != 4) {
        Con_Printf("setcrono <delay> <command> <times>\n");
        Con_Printf("times = -1, forever. %d\n", Cmd_Argc());
        return;
    }
    Cvar_Set(cronostep, Cmd_Argv(1));
    Cvar_Set(cronocmd, Cmd_Argv(2));
    Cvar_Set(crono, Cmd_Argv(3));
    Cvar_Set(cronotime, "0");
    Con_Printf("cmd:%s,times %f, step %f\n", cronocmd.string, crono.value, cronostep.value);
}
