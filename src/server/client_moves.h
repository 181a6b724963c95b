// A client's move.
#pragma once

struct client_t;

// Reads the move that follows clc_move in the message and gives it to the client and its entity.
void SV_ReadClientMove(client_t& client);
