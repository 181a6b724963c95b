// What the network needs from the folders above it. Each is defined by its owner.
#pragma once

#include <optional>

struct vsocket;

// server/

// How many client slots were allocated, and how many of them the game uses.
int SV_ClientSlotLimit();
int SV_MaxClients();
void SV_SetMaxClients(int count);

struct net_player {
    vsocket* connection = nullptr;
    const char* name = "";
    int colors = 0;  // top * 16 + bottom
    int frags = 0;
};

// The player in a slot below SV_MaxClients(); nothing when the slot is not active.
std::optional<net_player> SV_PlayerInSlot(int slot);

// ui/

// Keeps the text that the network screens show for a failed connection.
void Menu_SetReturnReason(const char* reason);
