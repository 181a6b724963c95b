// The server's state, its frame, and what the folders below ask about it.

#include "server/server.h"

#include <algorithm>
#include <memory>

#include "core/arguments.h"
#include "core/error.h"
#include "core/hunk.h"
#include "core/keys.h"
#include "core/resources/upcalls.h"
#include "core/text.h"
#include "net/upcalls.h"
#include "server/client_input.h"
#include "server/client_output.h"
#include "server/connections.h"
#include "server/physics.h"
#include "server/variables.h"
#include "server/vm/interpreter.h"
#include "server/vm/progset.h"

// Holds the running level in sv and the client slots in sv_persistent, and answers questions about
// both. Host_SetMaxClients must allocate the slots before anything looks into them. Each frame
// then clears the shared datagram, takes in new clients, runs the clients' input, advances the
// physics unless the game is held, and sends the results.
server_t sv;
server_persistent sv_persistent;
client_t* host_client = nullptr;

namespace {

constexpr int DEFAULT_MAX_CLIENTS = 8;

// So many slots are always allocated, so that `maxplayers` can raise the count later.
constexpr int MIN_CLIENT_SLOTS = 8;

int RequestedMaxClients()
{
    const bool dedicated = COM_CheckParm("-dedicated");
    const bool listen = COM_CheckParm("-listen");
    if (dedicated && listen)
        Sys_Error("Only one of -dedicated or -listen can be specified");
    if (!dedicated && !listen)
        return 1;

    const char* value = COM_ParmValue(dedicated ? "-dedicated" : "-listen");
    const int count = value ? COM_Atoi(value) : 0;
    // A missing value counts as 0, and any count below 1 becomes 8. Larger counts are capped at
    // MAX_CLIENTS.
    return count < 1 ? DEFAULT_MAX_CLIENTS : std::min(count, MAX_CLIENTS);
}

}  // namespace

void SV_Init()
{
    SV_RegisterVariables();
}

void Host_SetMaxClients()
{
    sv_persistent.max_clients = RequestedMaxClients();
    const std::size_t count = std::max(sv_persistent.max_clients, MIN_CLIENT_SLOTS);
    auto* slots =
        static_cast<client_t*>(Hunk_AllocName(static_cast<std::int64_t>(count * sizeof(client_t)), "clients"));
    // Hunk memory holds no objects yet; this runs the member initialisers, which mark each slot
    // inactive and let its message buffer overflow.
    std::uninitialized_default_construct_n(slots, count);
    sv_persistent.slots = {slots, count};
    Cvar_SetValue(deathmatch, sv_persistent.max_clients > 1 ? 1 : 0);
}

void SV_ClearLevel()
{
    PR_UnloadGameLogic();
    // Only the level is reset: sv_persistent keeps the slots and server_flags for the next one.
    SV_Renew(sv);
}

bool SV_GameIsRunning()
{
    return !sv.paused && (sv_persistent.max_clients > 1 || key_dest == key_destination::game);
}

void Host_ServerFrame()
{
    pr_globals->frame_time = SV_FrameTime();
    // Cleared before clients and physics run, so that what they write lasts until the sending
    // below.
    SV_ClearDatagram();
    Host_CheckForNewClients();
    SV_RunClients();
    if (SV_GameIsRunning())
        SV_Physics();
    SV_SendClientMessages();
}

int SV_ModelIndex(const char* name)
{
    if (!name || !*name)
        return 0;
    // Entry 0 is an empty text, not null, so the search passes over it. Submodel "*1" is found at
    // index 2, after the world at 1.
    for (int index = 0; index < MAX_MODELS && sv.model_precache[index]; index++) {
        if (std::strcmp(sv.model_precache[index], name) == 0)
            return index;
    }
    // The name comes from game logic, whose mistakes end no more than the game.
    PR_ProgramError("SV_ModelIndex: model %s not precached", name);
}

model_t* SV_ModelOf(const edict_t* entity)
{
    const int index = Truncate(entity->fields.model_index);
    return index >= 0 && index < MAX_MODELS ? sv.models[index] : nullptr;
}

bool SV_IsActive()
{
    return sv.active;
}

model_t* SV_WorldModel()
{
    return sv.world_model;
}

const char* SV_MapName()
{
    return sv.map_name;
}

int SV_ClientSlotLimit()
{
    return static_cast<int>(sv_persistent.slots.size());
}

int SV_MaxClients()
{
    return sv_persistent.max_clients;
}

void SV_SetMaxClients(int count)
{
    // Clients() takes this many from the slots, so the count must not exceed those allocated: with
    // 8 slots, 20 becomes 8.
    sv_persistent.max_clients = std::clamp(count, 1, SV_ClientSlotLimit());
}

std::optional<net_player> SV_PlayerInSlot(int slot)
{
    const client_t& client = sv_persistent.slots[slot];
    if (!client.active)
        return std::nullopt;
    // Frags live in the level's entity, which is read only while a level is active.
    return net_player{.connection = client.connection,
                      .name = client.name,
                      .colors = client.colors,
                      .frags = sv.active ? Truncate(client.edict->fields.frags) : 0};
}
