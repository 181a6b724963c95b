// The table of built-ins, with those for errors and debugging.
#include "server/vm/builtins.h"

#include "core/console.h"
#include "core/error.h"
#include "core/text.h"
#include "server/server.h"
#include "server/vm/entity_text.h"
#include "server/vm/extensions.h"
#include "server/vm/interpreter.h"
#include "server/vm/machine.h"
#include "server/vm/self_call.h"
#include "server/vm/strings.h"

namespace {

// Builds the table that leads from a slot number to the function of a built-in, and holds helpers
// that the other lists share. MakeTable first fills every slot with a program error, then lets the
// reserved slots do nothing, and then copies in the rows of the lists, so that a later step
// replaces an earlier one. The two error built-ins print their message and dump self before
// EndProgram drops the running calls and raises the host error.
constexpr int JOINED_TEXT_SIZE = 256;

// Reserved for effects. Game logic that calls them runs without them.
constexpr int IGNORED_SLOTS[] = {405, 406, 407, 408, 409, 410, 411, 412, 413, 414, 415, 416, 417, 430, 433};

// Entity 0 is the world, so client entities count from 1 and slots from 0: entity 1 has slot 0.
// With 4 slots, entity 5 gives null, as does a value that Find does not know.
client_t* ClientOf(entity_t value)
{
    const edict_t* entity = sv_entities.Find(value);
    const bool is_client = entity && entity->number >= 1 && entity->number <= sv_persistent.max_clients;
    return is_client ? &sv_persistent.slots[entity->number - 1] : nullptr;
}

void PF_unimplemented()
{
    PR_ProgramError("unimplemented builtin");
}

void PF_noop() {}

void PF_break()
{
    Con_Printf("break statement\n");
}

// Returns self, if there is one: a client's game logic runs without entities.
edict_t* DumpSelf()
{
    edict_t* self = sv_entities.Find(pr_globals->self);
    if (self)
        ED_Dump(self);
    return self;
}

[[noreturn]] void EndProgram()
{
    // Has to come first, because Host_Error does not return here.
    PR_AbandonCalls();
    Host_Error("Program error");
}

void PF_objecterror()
{
    Con_Printf("======OBJECT ERROR in %s:\n%s\n", PR_RunningFunctionName(), PF_JoinArgs(0));
    // Self is dumped before its release, and a missing self is no obstacle to ending the program.
    if (edict_t* self = DumpSelf())
        ED_Release(self);
    EndProgram();
}

void PF_printalledicts()
{
    ED_Edicts_f();
}

void PF_traceenable()
{
    pr_machine.trace = true;
}

void PF_tracedisable()
{
    pr_machine.trace = false;
}

void PF_printedict()
{
    ED_DumpNum(NUM_FOR_EDICT(PR_ParmEntity(0)));
}

void PF_hasextension()
{
    PR_ReturnFloat(PR_HasExtension(PR_ParmString(0)));
}

// A function_t names a built-in by the negative of its slot, so the sign of self_call is turned to
// get an index.
constexpr builtin_row GENERAL_BUILTINS[] = {
    {6, PF_break},           {10, PF_error},        {11, PF_objecterror},
    {28, PF_printalledicts}, {29, PF_traceenable},  {30, PF_tracedisable},
    {31, PF_printedict},     {99, PF_hasextension}, {-static_cast<int>(function_t::self_call), PF_SelfCall},
};

// A slot is used as an index directly, so rows must stay within 0 to BUILTIN_COUNT - 1. If two
// lists share a slot, the later list wins.
std::array<builtin, BUILTIN_COUNT> MakeTable()
{
    std::array<builtin, BUILTIN_COUNT> table;
    table.fill(PF_unimplemented);
    for (const int slot : IGNORED_SLOTS)
        table[slot] = PF_noop;
    for (builtin_list& list :
         {builtin_list(GENERAL_BUILTINS), MATH_BUILTINS, ENTITY_BUILTINS, MOVEMENT_BUILTINS, MESSAGE_BUILTINS,
          EFFECT_BUILTINS, PICTURE_BUILTINS, STRING_BUILTINS, FILE_BUILTINS, CONSOLE_BUILTINS, LOCAL_BUILTINS})
        for (const builtin_row& row : list)
            table[row.slot] = row.run;
    return table;
}

}  // namespace

// Filled at start-up from lists in other files. Such a list has to be constinit, as
// CONSOLE_BUILTINS is, to be ready whatever the order in which files are initialized.
const std::array<builtin, BUILTIN_COUNT> pr_builtins = MakeTable();

const char* PF_JoinArgs(int first_parm)
{
    static char joined[JOINED_TEXT_SIZE];
    joined[0] = '\0';
    // Each text starts on the terminator of the one before and gets the room that is left: after
    // "ab" that is 254 of the 256 bytes.
    for (int parm = first_parm; parm < pr_machine.argument_count; ++parm)
        COM_StrCopy(std::span(joined).subspan(std::strlen(joined)), PR_ParmString(parm));
    return joined;
}

void PR_ReturnString(const char* heap_text)
{
    PR_Return(PR_TextValue(*pr_current, heap_text));
}

void PR_ReturnTemporary(std::string_view text)
{
    COM_StrCopy(pr_texts->temporary, text);
    PR_ReturnString(pr_texts->temporary);
}

client_t* PR_ParmClient(int parm)
{
    return ClientOf(PR_Parm<entity_t>(parm));
}

sizebuf& PR_ClientMessage(entity_t value)
{
    client_t* client = ClientOf(value);
    if (!client)
        PR_ProgramError("WriteDest: not a client");
    return client->message;
}

bool PR_IsQuotable(std::string_view text)
{
    // A semicolon passes, since it does no harm between quotes. A caller that writes the text
    // without quotes has to test for it as well.
    return text.find_first_of("\"\n\r") == text.npos;
}

void PF_error()
{
    Con_Printf("======SERVER ERROR in %s:\n%s\n", PR_RunningFunctionName(), PF_JoinArgs(0));
    DumpSelf();
    EndProgram();
}
