// What the clients send: moves, string commands and goodbyes.
#pragma once

// Reads every client's messages and turns its latest move into its entity's velocity and view.
void SV_RunClients();
