// The client's life: start-up, connecting, the sign-on, its share of every frame, and leaving.
#pragma once

#include <string_view>

#include "client/state.h"
#include "core/upcalls.h"
#include "server/upcalls.h"

void CL_Init();

// Does nothing on a dedicated server or while a demo plays.
void CL_EstablishConnection(const char* host);

void CL_Disconnect_f();

// Answers the sign-on stage that has just been reached.
void CL_SignonStep();

// Queues the next demo of the demo loop.
void CL_PlayNextDemo();

// Advances the clock, parses every waiting message and places the entities.
void CL_ReadFromServer();

// Sends this frame's move and the waiting string commands.
void CL_WriteToServer();

// Tells a remote server that the client is still there while it loads a level.
void CL_KeepaliveMessage();

// Queues a command for the server. One that does not fit is dropped with a message.
void CL_SendStringCommand(std::string_view text);
