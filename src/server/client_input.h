// Reading what the clients send, and running each client's move.
#pragma once

// Reads every client's messages and turns its latest move into its entity's velocity and view.
void SV_RunClients();
