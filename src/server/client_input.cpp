// Reading what the clients send, and running each client's move.
#include "server/client_input.h"

#include "core/console.h"
#include "core/scope_exit.h"
#include "net/net.h"
#include "server/client_commands.h"
#include "server/client_moves.h"
#include "server/connections.h"
#include "server/player_move.h"

namespace {

// Takes in each active client's waiting messages, carries out their commands, then runs the
// client's latest move on its entity. A false from ParseMessage passes up through
// SV_ReadClientMessage to RunClient, which removes the client. host_client is set for the whole of
// that, so the code called from here can tell whom it serves.
constexpr float RESTING_SPEED_SQUARED = 0.0001f;

// These two are false when the client is to be removed.
bool ParseMessage(client_t& client)
{
    MSG_BeginReading();
    while (msg_reader.position < net_message.cursize) {
        switch (const int command = MSG_ReadChar()) {
        case clc_nop: Sys_Printf("clc_nop\n"); break;
        case clc_disconnect: return false;
        case clc_move: SV_ReadClientMove(client); break;
        case clc_stringcmd: SV_RunClientCommand(client, MSG_ReadString()); break;
        default: Sys_Printf("SV_ReadClientMessage: unknown command char, val %d\n", command); return false;
        }
        if (msg_reader.bad_read) {
            Sys_Printf("SV_ReadClientMessage: badread\n");
            return false;
        }
        // A string command may have removed this very client or overfilled its message, so both
        // are looked at before reading on.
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
        // Already inactive when one of its own commands removed it, and then no connection is left
        // to say goodbye on.
        if (client.active)
            SV_RemoveClient(client, false);
    } else if (!client.spawned) {
        // Moves read during sign-on are dropped, so none carries over into play.
        client.command = {};
    } else if (SV_GameIsRunning()) {
        SV_ClientThink(client.edict, client.command);
        vec3& velocity = client.edict->fields.velocity;
        // Speeds below 0.01 count as rest, since 0.01 squared is 0.0001.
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
