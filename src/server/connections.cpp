// Clients coming and going.

#include "server/connections.h"

#include <algorithm>
#include <utility>

#include "core/console.h"
#include "core/error.h"
#include "core/host_state.h"
#include "core/scope_exit.h"
#include "core/text.h"
#include "net/net.h"
#include "platform/clock.h"
#include "server/game_calls.h"
#include "server/upcalls.h"
#include "server/vm/interpreter.h"
#include "server/vm/progset.h"

namespace {

// No player has this score, so the slot's next frags are announced whatever they are.
constexpr int UNANNOUNCED_FRAGS = -999999;

// A shutdown waits about this long at most for queued messages before the farewell goes out.
constexpr double FLUSH_SECONDS = 3;
constexpr double DISCONNECT_SECONDS = 5;

void SV_ConnectClient(client_t& client, vsocket* connection)
{
    Con_DPrintf("Client %s connected\n", connection->address);
    // Kept aside because SV_Renew resets the slot, and a loaded game still needs the values it
    // held.
    const auto restored_parms = client.spawn_parms;
    SV_Renew(client);
    client.active = true;
    client.connection = connection;
    client.edict = SV_EntityOfSlot(client);
    COM_StrCopy(client.name, UNNAMED_CLIENT);
    net_activeconnections++;

    if (sv.loadgame) {
        client.spawn_parms = restored_parms;
    } else {
        // The game's function leaves its results in the globals, from where they are copied to the
        // client.
        if (pr_globals->new_parms_fn != function_t::none)
            PR_ExecuteProgram(pr_globals->new_parms_fn);
        client.spawn_parms = pr_globals->spawn_parms;
    }
    SV_SendServerInfo(client);
}

void WritePrecacheList(sizebuf& message, std::span<const char* const> names)
{
    // Entry 0 is skipped and the first null or empty name ends the list, so the entries from 1 up
    // must have no gaps. The names go out without numbers, so their order alone gives the index,
    // and an empty string marks the end.
    for (const char* name : names.subspan(1)) {
        if (!name || !*name)
            break;
        MSG_WriteString(message, name);
    }
    MSG_WriteString(message, "");
}

void SayGoodbye(client_t& client)
{
    if (NET_CanSend(client.connection)) {
        MSG_WriteByte(client.message, svc_disconnect);
        if (!SV_MessageOutgrown(client))
            NET_SendMessage(client.connection, client.message);
    }
    client.spawned = false;
    // entered is cleared before the call, so if the game logic removes this client again, its
    // disconnect function does not run twice. During a shutdown sv.active is already false and it
    // does not run at all.
    if (std::exchange(client.entered, false) && sv.active) {
        const auto serving = ScopedValue(host_client, &client);
        // A removal can happen in the middle of a game call, which must find its own self again
        // afterwards.
        const auto keep_self = ScopedValue(pr_globals->self, pr_globals->self);
        SV_RunSlot(pr_globals->disconnect_fn, client.edict);
    }
    Sys_Printf("Client %s removed\n", client.name);
}

// True when nothing is left to deliver, or nothing can be.
bool FlushMessage(client_t& client)
{
    if (!client.active || client.message.cursize == 0)
        return true;
    if (NET_CanSend(client.connection)) {
        NET_SendMessage(client.connection, client.message);
        // Dropped whether or not the sending worked, so a broken connection cannot hold up the
        // flush.
        SZ_Clear(client.message);
        return true;
    }
    // Reading lets the acknowledgement of the last message arrive.
    return NET_GetMessage(client.connection) == NET_FAILED;
}

void FlushMessages()
{
    const std::span<client_t> clients = sv_persistent.Clients();
    const double deadline = Sys_Seconds() + FLUSH_SECONDS;
    // count_if visits each client in each round, so a slow one does not keep the others from being
    // served. The wait ends once all of them are done or the deadline has passed.
    while (std::count_if(clients.begin(), clients.end(), FlushMessage) < std::ssize(clients) &&
           Sys_Seconds() <= deadline)
        Sys_Sleep();
}

}  // namespace

edict_t* SV_EntityOfSlot(const client_t& client)
{
    // Entity 0 is the world, so slot 0 owns entity 1.
    return EDICT_NUM(sv_persistent.SlotOf(client) + 1);
}

bool SV_MessageOutgrown(const client_t& client)
{
    // Being within the buffer is not enough: the whole must also go out as one network message.
    // Exactly NET_MAX_MESSAGE bytes still pass.
    return client.message.overflowed || client.message.cursize > NET_MAX_MESSAGE;
}

void SV_WriteScore(sizebuf& message, const client_t& player, int frags)
{
    const int slot = sv_persistent.SlotOf(player);
    MSG_WriteByte(message, svc_updatename);
    MSG_WriteByte(message, slot);
    MSG_WriteString(message, player.name);
    MSG_WriteByte(message, svc_updatefrags);
    MSG_WriteByte(message, slot);
    MSG_WriteShort(message, frags);
    MSG_WriteByte(message, svc_updatecolors);
    MSG_WriteByte(message, slot);
    MSG_WriteByte(message, player.colors);
}

void Host_CheckForNewClients()
{
    const std::span<client_t> clients = sv_persistent.Clients();
    while (vsocket* connection = NET_CheckNewConnections()) {
        const auto slot = std::find_if(clients.begin(), clients.end(), [](const client_t& one) { return !one.active; });
        if (slot != clients.end()) {
            SV_ConnectClient(*slot, connection);
        } else {
            // Remote players are refused by the network when the server is full, but the local one is not.
            Con_Printf("Host_CheckForNewClients: no free clients\n");
            NET_Close(connection);
        }
    }
}

void SV_SendServerInfo(client_t& client)
{
    sizebuf& message = client.message;
    const entity_fields& world = EDICT_NUM(0)->fields;

    MSG_WriteByte(message, svc_print);
    MSG_WriteString(message, COM_TempFormat("%c\n Vantorel Server  - Standar %4.2f( Progs %i CRC)\n", HIGHLIGHT_MARK,
                                            ENGINE_VERSION, progs_file_crc));

    MSG_WriteByte(message, svc_serverinfo);
    MSG_WriteLong(message, PROTOCOL_STANDARD);
    MSG_WriteByte(message, sv_persistent.max_clients);
    // Coop wins when both variables are set.
    MSG_WriteByte(message, !coop.Enabled() && deathmatch.Enabled() ? GAME_DEATHMATCH : GAME_COOP);
    MSG_WriteString(message, PR_String(world.message));
    WritePrecacheList(message, sv.model_precache);
    WritePrecacheList(message, sv.sound_precache);

    MSG_WriteByte(message, svc_cdtrack);
    MSG_WriteByte(message, Truncate(world.cd_track));
    MSG_WriteByte(message, Truncate(world.cd_track));
    MSG_WriteByte(message, svc_setview);
    MSG_WriteShort(message, client.edict->number);
    MSG_WriteByte(message, svc_signonnum);
    MSG_WriteByte(message, SIGNON_SERVER_INFO);

    // Lets Serve send this message although the client has not spawned.
    client.send_signon = true;
    client.entered = client.spawned = false;
    client.command_debt_time = 0;  // a sign-on request that is refused is never repeated
}

// With crash set, SayGoodbye is skipped, and with it the game's disconnect function. The order
// matters: the goodbye needs the open connection, and the other clients are told last, when the
// name and colors are already blank.
void SV_RemoveClient(client_t& client, bool crash)
{
    if (!crash)
        SayGoodbye(client);
    // The game logic can execute commands, so it may have kicked the client on hearing of its going.
    if (!client.active)
        return;

    NET_Close(client.connection);
    net_activeconnections--;
    client.connection = nullptr;
    SV_Renew(client.message);
    client.active = client.entered = client.spawned = false;
    client.name[0] = '\0';
    client.colors = 0;
    client.old_frags = UNANNOUNCED_FRAGS;

    for (client_t& other : sv_persistent.Clients()) {
        if (other.active)
            SV_WriteScore(other.message, client, 0);
    }
}

void SV_DismissClients()
{
    if (CL_IsConnected())
        CL_Disconnect();
    // Done before the farewell, so that news already queued still has a chance to arrive.
    FlushMessages();

    fixed_sizebuf<4> farewell;
    MSG_WriteByte(farewell, svc_disconnect);
    if (const unsigned missed = NET_SendToAll(farewell, DISCONNECT_SECONDS))
        Con_Printf("Host_ShutdownServer: NET_SendToAll failed for %u clients\n", missed);

    // Free slots are renewed too, so that nothing, spawn_parms included, carries over to the next
    // game.
    for (client_t& client : sv_persistent.slots) {
        if (client.active)
            SV_RemoveClient(client, false);
        SV_Renew(client);
    }
}

void Host_ShutdownServer()
{
    if (!sv.active)
        return;
    // Set first: a call that comes back here during the shutdown then returns at once, and
    // SayGoodbye runs no game logic.
    sv.active = false;
    PR_AbandonCalls();
    SV_DismissClients();
    // Last, because the client slots point to entities of the level until SV_DismissClients has
    // renewed them.
    SV_ClearLevel();
}
