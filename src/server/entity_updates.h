// Entity updates: how each entity differs from its baseline, and which of them a player gets to see.
#pragma once

#include "server/server.h"

// Takes down the entities as they are now. An update is the same for every client, so this is done once a frame.
void SV_EncodeEntityUpdates();

// Appends the updates that the player may see, up to the last one that fits.
void SV_WriteEntities(const edict_t* player, sizebuf& message);

// A bit for each leaf that can be seen from somewhere near the point, since the view bobs. Valid until the next call.
byte_span SV_FatPVS(const vec3& point);

// Pictures are drawn on the screen, wherever the player is.
bool SV_IsPicture(const edict_t* entity);
