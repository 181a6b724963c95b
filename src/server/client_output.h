// What every client is sent at the end of a server frame.
#pragma once

#include "server/server.h"

void SV_ClearDatagram();

// Writes what a player is told about itself: damage taken, a forced view, and the state of its status bar.
void SV_WriteClientData(edict_t* player, sizebuf& message);

// Sends the playing clients their datagrams and every client its reliable message, then runs SV_UpdateEntityFrame.
void SV_SendClientMessages();
