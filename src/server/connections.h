// Clients coming and going.
#pragma once

#include <memory>

#include "server/server.h"

// Returns a record to its initial state. Those that hold buffers cannot be assigned.
template <typename T>
void SV_Renew(T& record)
{
    std::destroy_at(&record);
    std::construct_at(&record);
}

// Gives every waiting connection a slot and starts its sign-on.
void Host_CheckForNewClients();

// Starts a client's sign-on for the level that is running.
void SV_SendServerInfo(client_t& client);

// Frees the slot and tells the others. After a crash, which is a send that failed, neither the client nor the game
// logic hears of it.
void SV_RemoveClient(client_t& client, bool crash);

// Delivers what is still waiting for the clients, disconnects them all and clears every slot.
void SV_DismissClients();

edict_t* SV_EntityOfSlot(const client_t& client);

// True when more is waiting for the client than its connection can carry.
bool SV_MessageOutgrown(const client_t& client);

// Writes the name, the frags and the colours that a slot's player is known by.
void SV_WriteScore(sizebuf& message, const client_t& player, int frags);
