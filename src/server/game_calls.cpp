// The ways in which the server hands control to the game logic.

#include "server/game_calls.h"

#include "core/scope_exit.h"
#include "server/vm/interpreter.h"

// Points the game logic's globals at the entities concerned and then runs a function in the
// interpreter; the entries differ in whether they set the time and restore the globals.
void SV_RunSlot(function_t slot, const edict_t* self)
{
    pr_globals->time = static_cast<float>(sv.time);
    pr_globals->self = self->reference;
    if (slot != function_t::none)
        PR_ExecuteProgram(slot);
}

void SV_RunFunction(function_t function, const edict_t* self, const edict_t* other)
{
    pr_globals->self = self->reference;
    pr_globals->other = other->reference;
    PR_ExecuteProgram(function);
}

void SV_RunTouch(const edict_t* entity, const edict_t* other)
{
    // Put back at the end of the scope, for a function that may be in progress.
    const auto as_self = ScopedValue(pr_globals->self, entity->reference);
    const auto as_other = ScopedValue(pr_globals->other, other->reference);
    pr_globals->time = static_cast<float>(sv.time);
    PR_ExecuteProgram(entity->fields.touch);
}
