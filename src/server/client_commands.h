// The string commands that a client may send.
#pragma once

struct client_t;

// Runs the command on behalf of the client when it is one that clients may send and the client has not sent too many.
void SV_RunClientCommand(client_t& client, const char* text);
