// What the clients send: moves, string commands and goodbyes.

#include "server/client_input.h"

#include <algorithm>

#include "core/command.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/scope_exit.h"
#include "core/text.h"
#include "net/net.h"
#include "server/connections.h"
#include "server/player_move.h"
#include "server/variables.h"

namespace {

constexpr const char* CLIENT_COMMANDS[] = {"status",   "god",  "notarget", "fly",  "name",  "noclip",  "say",
                                           "say_team", "tell", "color",    "kill", "pause", "spawn",   "begin",
                                           "prespawn", "kick", "ping",     "give", "ban",   "upgrade", "vcexec"};

// Chat and the like fill the other players' messages, and a player whose message is too full is dropped. So a client
// has an allowance, in bytes, that stays well below that and grows back with time.
constexpr double COMMAND_ALLOWANCE = 16000;
constexpr double COMMAND_BYTES_PER_SECOND = 2000;
constexpr double COMMAND_OVERHEAD = 64;

constexpr float RESTING_SPEED_SQUARED = 0.0001f;
constexpr int FIRST_EXTRA_BUTTON_BIT = 2;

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

void RunStringCommand(client_t& client, const char* text)
{
    if (IsAllowed(text) && SpendAllowance(client, text))
        Cmd_ExecuteString(text, command_origin::client);
    else
        Con_DPrintf("%s tried to %s\n", client.name, text);
}

// Whole turns are taken off, since game logic tends to do that in a loop.
void ReadViewAngles(vec3& view_angle)
{
    const vec3 angles = impaim.Enabled() ? vec3{MSG_ReadFloat(), MSG_ReadFloat(), MSG_ReadFloat()} : MSG_ReadAngles();
    if (!VectorIsFinite(angles))
        return;
    for (int axis = 0; axis < 3; axis++)
        view_angle[axis] = std::fmod(angles[axis], 360.0f);
}

void ReadButtons(edict_t* player)
{
    const int buttons = MSG_ReadByte();
    player->fields.button0 = buttons & BUTTON_ATTACK ? 1 : 0;
    player->fields.button2 = buttons & BUTTON_JUMP ? 1 : 0;
    int bit = FIRST_EXTRA_BUTTON_BIT;
    for (const optional_field<float>& field : pr_fields.buttons)
        field.Set(player, buttons >> bit++ & 1 ? 1 : 0);
}

void SV_ReadClientMove(client_t& client)
{
    client.ping_times[client.ping_count++ % PING_TIME_COUNT] = static_cast<float>(sv.time) - MSG_ReadFloat();
    ReadViewAngles(client.edict->fields.view_angle);
    for (float* move : {&client.command.forward_move, &client.command.side_move, &client.command.up_move})
        *move = static_cast<float>(MSG_ReadShort());
    ReadButtons(client.edict);
    if (const int impulse = MSG_ReadByte(); impulse > 0)
        client.edict->fields.impulse = static_cast<float>(impulse);
}

// These two are false when the client is to be removed.
bool ParseMessage(client_t& client)
{
    MSG_BeginReading();
    while (msg_reader.position < net_message.cursize) {
        switch (const int command = MSG_ReadChar()) {
        case clc_nop: Sys_Printf("clc_nop\n"); break;
        case clc_disconnect: return false;
        case clc_move: SV_ReadClientMove(client); break;
        case clc_stringcmd: RunStringCommand(client, MSG_ReadString()); break;
        default: Sys_Printf("SV_ReadClientMessage: unknown command char, val %d\n", command); return false;
        }
        if (msg_reader.bad_read) {
            Sys_Printf("SV_ReadClientMessage: badread\n");
            return false;
        }
        if (!client.active || SV_MessageOutgrown(client))
            return false;
    }
    return true;
}

bool SV_ReadClientMessage(client_t& client)
{
    // A client that sends faster than the server reads must not hold up the frame.
    constexpr int MOST_MESSAGES_IN_A_FRAME = 256;
    for (int count = 0; count < MOST_MESSAGES_IN_A_FRAME; count++) {
        const int result = NET_GetMessage(client.connection);
        if (result == NET_NOTHING)
            break;
        if (result == NET_FAILED) {
            Sys_Printf("SV_ReadClientMessage: NET_GetMessage failed\n");
            return false;
        }
        if (!ParseMessage(client))
            return false;
    }
    return true;
}

void RunClient(client_t& client)
{
    const auto serving = ScopedValue(host_client, &client);
    if (!SV_ReadClientMessage(client)) {
        if (client.active)
            SV_RemoveClient(client, false);
    } else if (!client.spawned) {
        client.command = {};
    } else if (SV_GameIsRunning()) {
        SV_ClientThink(client.edict, client.command);
        vec3& velocity = client.edict->fields.velocity;
        if (DotProduct(velocity, velocity) < RESTING_SPEED_SQUARED)
            velocity = {};
    }
}

}  // namespace

void SV_RunClients()
{
    for (client_t& client : sv_persistent.Clients()) {
        if (client.active)
            RunClient(client);
    }
}
