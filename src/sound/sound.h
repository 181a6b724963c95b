// Sound effects: what the rest of the engine asks of them. Every routine is harmless while sound is not running.
#pragma once

#include "core/cache.h"
#include "core/cvar.h"
#include "core/math.h"
#include "core/upcalls.h"

constexpr int MAX_SOUND_NAME = 254;

// A known sound. The handle stays valid for the whole run; its samples come and go with the cache.
struct sfx_t {
    char name[MAX_SOUND_NAME + 2] = "";  // below "sound/"
    cache_user_slot cache;
};

extern cvar bgmvolume;
extern cvar volume;

extern vec3 listener_origin;

void S_Init();
void S_Shutdown();

// Null while sound is off. A sound that cannot be loaded still has a handle, and is silent.
sfx_t* S_PrecacheSound(const char* name);

// Marks a sound's samples as recently used.
void S_TouchSound(const char* name);

// Has a sound play only once, whatever loop its file marks.
void S_RemoveLoop(sfx_t* sfx);

// The client calls these around the precaching of a level's sounds.
void S_PrecacheBegin();
void S_PrecacheEnd();

// Replaces what the entity plays on that channel; channel 0 replaces nothing, and -1 any sound of the entity.
// The loudness runs from 0 to 1. The sound falls silent at 1500 units divided by the attenuation.
void S_StartSound(int entity, int entity_channel, sfx_t* sfx, const vec3& origin, float loudness, float attenuation);
void S_StopSound(int entity, int entity_channel);

// A looping sound that lasts until S_StopAllSounds. The loudness runs from 0 to 255; the attenuation is in 64ths.
void S_StaticSound(sfx_t* sfx, const vec3& origin, float loudness, float attenuation);

void S_StopAllSounds(bool clear_buffer);

// Once a frame: places the listener and mixes.
void S_Update(const vec3& origin, const vec3& forward, const vec3& right, const vec3& up);

// Keeps the mouse sampled and the output fed during long work.
void S_ExtraUpdate();

// Silences what has been mixed ahead.
void S_ClearBuffer();

// The window calls these as it loses and regains the focus. They nest, and affect only the queued output.
void S_BlockSound();
void S_UnblockSound();

// Sample frames a second; 0 while sound is not running.
int S_OutputRate();
