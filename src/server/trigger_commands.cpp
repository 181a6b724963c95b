// The console commands that list and fire the named entities of the running level.

#include <string>

#include "core/command.h"
#include "core/console.h"
#include "server/server.h"
#include "server/vm/interpreter.h"

namespace {

// Empty when it has none.
const char* TargetName(const edict_t& entity)
{
    return entity.is_free ? "" : PR_String(pr_fields.targetname.Get(&entity));
}

}  // namespace

void SV_Trigger_f()
{
    if (!sv.active)
        return;
    if (Cmd_Argc() != 2)
        return Con_Printf("usage: trigger <trig> \n");

    // The copy keeps the name steady for the whole loop, while touch functions run between the
    // comparisons.
    const std::string wanted = Cmd_Argv(1);
    // Entities 1 to max_clients belong to clients and are passed over: with 4 slots, the first one
    // looked at is number 5.
    for (const edict_t& entity : sv_entities.After(sv_persistent.max_clients)) {
        // An unnamed or free entity has an empty name, so an empty argument would otherwise match
        // all of those.
        if (wanted.empty() || wanted != TargetName(entity))
            continue;
        // The touch function runs with the first client's entity as self. It is set again for each
        // match, as game logic may have changed it.
        pr_globals->self = sv_persistent.slots[0].edict->reference;
        if (entity.fields.touch == function_t::none) {
            Con_Printf("%d:%s\n", entity.number, wanted.c_str());
        } else {
            PR_ExecuteProgram(entity.fields.touch);
            Con_Printf("%d:%s Touch!\n", entity.number, wanted.c_str());
        }
    }
}

void SV_TriggerList_f()
{
    if (!sv.active)
        return;
    for (const edict_t& entity : sv_entities.After(sv_persistent.max_clients)) {
        if (const char* name = TargetName(entity); *name)
            Con_Printf("%d:%s\n", entity.number, name);
    }
}
