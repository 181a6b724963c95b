// The mixer: sums the channels into the output buffer, a little ahead of the device. Private to this folder.
#pragma once

// Sound times count sample frames.
struct sound_clock_t {
    int sound_time = 0;    // how far the device has played
    int painted_time = 0;  // how far the buffer has been filled
    int wraps = 0;         // of the device round the buffer
    int last_position = 0;
    bool captured = false;  // an AVI capture, not the device, set the pace last
};

extern sound_clock_t sound_clock;

void S_InitScaletable();

// Advances the sound clock and returns the time up to which the buffer is to be filled.
int S_GetSoundtime();

void S_PaintChannels(int end_time);
