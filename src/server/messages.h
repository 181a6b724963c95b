// What the server says to its clients besides the state of the world: texts, commands, sounds and particle bursts.
#pragma once

#include "server/server.h"

// False only while the entities of a single-player map spawn. Output is then made on the spot instead of being sent.
bool SV_NeedNetMessages();

// True when the broadcast datagram has no room for one more effect in this frame.
bool SV_DatagramIsFull();

// These go to host_client; SV_PrintToAll is declared in core/upcalls.h.
void SV_PrintToClient(const char* format, ...) PRINTF_FORMAT(1, 2);
void SV_StuffToClient(const char* format, ...) PRINTF_FORMAT(1, 2);  // into its command buffer
void SV_ExecOnClient(const char* format, ...) PRINTF_FORMAT(1, 2);   // executed at once

// Gives a client its colours, top * 16 + bottom, and the team that goes with them, and tells everybody.
void SV_SetClientColors(client_t& client, int colors);

constexpr float MAX_ATTENUATION = 4;

// The volume is 0 to 255, the attenuation 0 to 4 and the channel 0 to 7; anything else is fatal.
void SV_StartSound(const edict_t* entity, int channel, const char* sample, int volume, float attenuation);

// 0 for a sound that was not precached.
int SV_SoundPrecacheIndex(std::string_view sample);

void SV_SendParticle(const vec3& origin, const vec3& direction, int color, int count);

// Writes the payload that svc_spawnstatic and svc_spawnbaseline share.
void SV_WriteEntityState(sizebuf& message, const entitystate_t& state);
