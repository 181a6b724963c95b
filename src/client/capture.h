// Recording picture and sound into an AVI file, one video frame for every host frame.
#pragma once

#include <cstdint>
#include <span>

// Registers the commands and variables.
void Capture_Init();

bool Capture_IsOpen();

// Finishes the file, if one is open.
void Capture_Close();

// True while frames are being taken: a file is open, and neither the console nor a load hides the game.
bool Capture_Active();

// Takes the frame that has been drawn; call it before the buffers are swapped.
void Capture_VideoFrame();

// Takes a stretch of mixed sound, left and right alternating.
void Capture_AudioFrame(std::span<const std::int16_t> samples);

// While frames are being taken, advances the sound clock by what the picture is ahead and returns true.
bool Capture_AdvanceSoundTime(int& sound_time);

// Demo playback has ended; when `capturedemo` started it, this quits the program.
void Capture_DemoDone();
