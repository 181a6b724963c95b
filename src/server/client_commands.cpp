// The string commands that a client may send, and the allowance that keeps it from flooding the others.
#include "server/client_commands.h"

#include <algorithm>

#include "core/command.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/text.h"
#include "server/server.h"

namespace {

constexpr const char* CLIENT_COMMANDS[] = {"status",   "god",  "notarget", "fly",  "name",  "noclip",  "say",
                                           "say_team", "tell", "color",    "kill", "pause", "spawn",   "begin",
                                           "prespawn", "kick", "ping",     "give", "ban",   "upgrade", "vcexec"};

// Chat and the like fill the other players' messages, and a player whose message is too full is dropped. So a client
// has an allowance, in bytes, that stays well below that and grows back with time.
constexpr double COMMAND_ALLOWANCE = 16000;
constexpr double COMMAND_BYTES_PER_SECOND = 2000;
constexpr double COMMAND_OVERHEAD = 64;

// Only registered commands: any other word, even one of the list, could reach an alias or a variable.
bool IsAllowed(const char* text)
{
    Cmd_TokenizeString(text);
    return std::any_of(std::begin(CLIENT_COMMANDS), std::end(CLIENT_COMMANDS),
                       [](const char* name) { return COM_EqualNoCase(Cmd_Argv(0), name) && Cmd_Exists(name); });
}

bool SpendAllowance(client_t& client, std::string_view text)
{
    const double cost = (static_cast<double>(text.size()) + COMMAND_OVERHEAD) / COMMAND_BYTES_PER_SECOND;
    const double paid_off = std::max(client.command_debt_time, host_state.real_time) + cost;
    if (sv_persistent.max_clients > 1 && paid_off - host_state.real_time > COMMAND_ALLOWANCE / COMMAND_BYTES_PER_SECOND)
        return false;
    client.command_debt_time = paid_off;
    return true;
}

}  // namespace

void SV_RunClientCommand(client_t& client, const char* text)
{
    if (IsAllowed(text) && SpendAllowance(client, text))
        Cmd_ExecuteString(text, command_origin::client);
    else
        Con_DPrintf("%s tried to %s\n", client.name, text);
}
