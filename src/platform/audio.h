// Sound output: streams of 16-bit stereo samples, each at a rate of its own, summed into one device. The device is
// open as long as any stream is, and plays on a thread of its own.
#pragma once

#include "platform/types.h"

enum class audio_stream { effects, music, cd };

// Samples alternate left and right; a frame is one of each.
constexpr int AUDIO_CHANNELS = 2;

constexpr int AUDIO_DEVICE_RATE = 44100;
constexpr int AUDIO_NATIVE_RATE = 0;

struct audio_request {
    int rate = 0;
    int buffer_frames = 0;

    // A ring is played round and round, whatever it holds, and is silent where it has been played. Any other stream
    // plays what has been queued.
    bool ring = false;

    // The rate to run the device at, should this stream be the one that opens it.
    int device_rate = AUDIO_DEVICE_RATE;
};

enum class audio_result { opened, failed, in_use };

audio_result Sys_OpenAudioStream(audio_stream stream, const audio_request& request);

// Does nothing to a stream that is not open.
void Sys_CloseAudioStream(audio_stream stream);

void Sys_PauseAudioStream(audio_stream stream, bool paused);

// How many frames the device has taken since the stream was opened.
std::int64_t Sys_AudioFramesPlayed(audio_stream stream);

// False when the samples do not fit into the buffer. One other thread may call these two while the stream is open.
bool Sys_QueueAudio(audio_stream stream, std::span<const std::int16_t> samples);
int Sys_QueuedAudioFrames(audio_stream stream);

void Sys_DropQueuedAudio(audio_stream stream);

// A ring's memory, from which the device is kept until it is unlocked.
std::span<byte> Sys_LockAudioRing(audio_stream stream);
void Sys_UnlockAudioRing();

// True when the device has gone away, as one that is unplugged does.
bool Sys_AudioDeviceLost();

// Carries the streams over to whichever device is now the default one.
bool Sys_RestoreAudioDevice();
