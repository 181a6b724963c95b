// The circular buffer that the mixer fills, and the device that plays it. Private to this folder.
#pragma once

#include "platform/types.h"

struct dma_t {
    int channels = 2;
    int sample_bits = 16;
    int speed = 0;    // frames a second
    int samples = 0;  // in the buffer, all channels counted; a power of two

    // Only reported: the position is read through SNDDMA_GetDMAPos, and any number of frames can be mixed.
    int sample_position = 0;
    int submission_chunk = 1;

    // Empty when the device owns the buffer; SNDDMA_LockBuffer reaches it either way.
    std::span<byte> buffer;

    int Frames() const { return samples / channels; }
};

// Null while sound is not running.
extern dma_t* sound_output;

// Opens the ring that the device reads directly or, failing that or with -wavonly, the queue of blocks.
bool SNDDMA_Init();

// A device that plays nothing, and whose clock stands still.
void SNDDMA_InitFake();

void SNDDMA_Shutdown();

// The device's place in the buffer, in samples of all channels.
int SNDDMA_GetDMAPos();

// Looks for another device when the one in use has gone away. False when there is none.
bool SNDDMA_RestoreDevice();

std::span<byte> SNDDMA_LockBuffer();
void SNDDMA_UnlockBuffer();

// Tops up the queue of blocks.
void SNDDMA_Submit();

// True while S_BlockSound holds the output.
bool SNDDMA_IsBlocked();
