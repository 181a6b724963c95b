// The sound outputs: a ring that the device reads ("direct"), a queue of blocks ("wave"), and the fake device.
#include "sound/output.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "core/arguments.h"
#include "core/console.h"
#include "core/hunk.h"
#include "core/text.h"
#include "platform/audio.h"
#include "platform/window.h"
#include "sound/sound.h"

// Opens one of three sound outputs and presents it to the mixer as a single dma_t, published
// through sound_output. SNDDMA_Init tries the ring first and then the queue. For the ring, the
// mixer writes into the device's memory between lock and unlock; for the queue it writes into
// wave_buffer, from which SNDDMA_Submit copies whole blocks to the stream. All routines share one
// output_state, whose kind selects the path. Describe sets kind and sound_output together and
// SNDDMA_FreeSound clears them together, so a null sound_output means there is no output.
dma_t* sound_output;

namespace {

constexpr int STANDARD_RATE = 11025;
constexpr int FAKE_RATE = 22050;

// With two channels this is 16384 frames, about a second and a half at 11025 Hz. It must stay a
// power of two, as dma_t promises.
constexpr int BUFFER_SAMPLES = 32768;
constexpr int BUFFER_FRAMES = BUFFER_SAMPLES / AUDIO_CHANNELS;
constexpr int BUFFER_BYTES = BUFFER_SAMPLES * sizeof(std::int16_t);

constexpr int WAVE_BLOCKS = 64;
// 32768 / 64 gives 512 samples a block, which is 1024 bytes.
constexpr int BLOCK_SAMPLES = BUFFER_SAMPLES / WAVE_BLOCKS;
constexpr int BLOCK_FRAMES = BLOCK_SAMPLES / AUDIO_CHANNELS;

// Above this rate more blocks are queued, or they would not last from one frame to the next.
constexpr int QUEUED_BLOCKS = 8;
constexpr int QUEUED_BLOCKS_RATE = 22050;

enum class output_kind { none, direct, wave, fake };

// SNDDMA_FreeSound leaves first_start and last_kind alone, so a restart still knows what worked.
// If the first SNDDMA_Init opened nothing, last_kind is none and later calls try neither output.
struct output_state {
    dma_t record;
    output_kind kind = output_kind::none;
    output_kind last_kind = output_kind::none;  // a later start tries only what worked before
    bool first_start = true;
    int block_count = 0;

    int next_block = 0;
    bool queue_primed = false;
    std::array<byte, BUFFER_BYTES> wave_buffer{};
};

output_state output;

// The record is static, so sound_output stays valid until it is set to null. Fields not named here
// return to their defaults.
void Describe(output_kind kind, int rate, std::span<byte> buffer)
{
    output.kind = kind;
    output.record = {.speed = rate, .samples = BUFFER_SAMPLES, .buffer = buffer};
    sound_output = &output.record;
}

// Gives in_use only when the player has declined to try again.
audio_result OpenStream(const audio_request& request)
{
    audio_result result;
    do {
        result = Sys_OpenAudioStream(audio_stream::effects, request);
    } while (result == audio_result::in_use &&
             Sys_AskRetryBox("Sound not available",
                             "The sound hardware is in use by another app.\n\nSelect Retry to try to start sound "
                             "again or Cancel to run Vexal with no sound."));
    return result;
}

// The primary buffer is the device's own: mixing into it runs the device at the rate of the effects.
audio_result SNDDMA_InitDirect()
{
    const bool force_format = !COM_CheckParm("-snoforceformat");
    const bool primary = force_format && COM_CheckParm("-primarysound");
    // -primarysound counts only while the format is forced: with -snoforceformat the device keeps
    // its native rate, whatever else is given.
    const int device_rate = primary ? STANDARD_RATE : force_format ? AUDIO_DEVICE_RATE : AUDIO_NATIVE_RATE;

    const audio_result result =
        OpenStream({.rate = STANDARD_RATE, .buffer_frames = BUFFER_FRAMES, .ring = true, .device_rate = device_rate});
    if (result != audio_result::opened) {
        Con_Printf(result == audio_result::in_use ? "DirectSoundCreate failure\n  hardware already in use\n"
                                                  : "DirectSound create failed\n");
        return result;
    }

    Describe(output_kind::direct, STANDARD_RATE, {});
    if (output.first_start) {
        if (force_format)
            Con_Printf("Set primary sound buffer format: yes\n");
        Con_Printf(primary ? "Using primary sound buffer\n" : "Using secondary sound buffer\n");
        Con_Printf("   %d channel(s)\n   %d bits/sample\n   %d bytes/sec\n", sound_output->channels,
                   sound_output->sample_bits, sound_output->speed);
    }
    return result;
}

// -sndspeed is read only here; the direct output runs at STANDARD_RATE.
bool SNDDMA_InitWav()
{
    const char* speed = COM_ParmValue("-sndspeed");
    const int rate = speed ? COM_Atoi(speed) : STANDARD_RATE;
    const audio_result result = OpenStream({.rate = rate, .buffer_frames = BUFFER_FRAMES});
    if (result != audio_result::opened) {
        Con_Printf(result == audio_result::in_use ? "waveOutOpen failure;\n  hardware already in use\n"
                                                  : "waveOutOpen failed\n");
        return false;
    }

    output.next_block = 0;
    // The queue is empty at the first submit after opening, and that must not be reported as an
    // overrun.
    output.queue_primed = false;
    output.wave_buffer.fill(0);
    Describe(output_kind::wave, rate, output.wave_buffer);
    return true;
}

bool ShouldTry(output_kind kind)
{
    return output.first_start || output.last_kind == kind;
}

// Any hold by S_BlockSound ends with the output. The unblock that follows later finds a count of 0
// and leaves it there.
void SNDDMA_FreeSound()
{
    Sys_CloseAudioStream(audio_stream::effects);
    output.kind = output_kind::none;
    output.block_count = 0;
    sound_output = nullptr;
}

// The block is left silent, so that it is not heard again should the mixer be late for it on the next round.
bool QueueNextBlock()
{
    // The buffer holds bytes and the stream takes 16-bit samples, hence the copy. Block 3 starts
    // at byte 3 * 1024 = 3072.
    std::array<std::int16_t, BLOCK_SAMPLES> samples;
    const std::span<byte> block =
        std::span(output.wave_buffer).subspan(output.next_block * sizeof samples, sizeof samples);
    std::memcpy(samples.data(), block.data(), block.size());
    std::ranges::fill(block, 0);
    // After block 63 comes block 0. SNDDMA_GetDMAPos derives the wave position from this index, so
    // queueing a block is what moves the sound clock on.
    output.next_block = (output.next_block + 1) % WAVE_BLOCKS;
    return Sys_QueueAudio(audio_stream::effects, samples);
}

}  // namespace

bool SNDDMA_Init()
{
    audio_result direct = audio_result::failed;
    if (!COM_CheckParm("-wavonly") && ShouldTry(output_kind::direct)) {
        direct = SNDDMA_InitDirect();
        if (direct != audio_result::opened)
            Con_Printf("DirectSound failed to init\n");
        else if (output.first_start)
            Con_Printf("DirectSound initialized\n");
    }
    // Only a plain failure falls through to the queue. After in_use the player has already chosen
    // to run without sound, and is not asked a second time. With -wavonly, direct keeps its
    // initial value and the queue is tried at once.
    if (direct == audio_result::failed && ShouldTry(output_kind::wave)) {
        if (!SNDDMA_InitWav())
            Con_Printf("Wave sound failed to init\n");
        else if (output.first_start)
            Con_Printf("Wave sound initialized\n");
    }

    output.first_start = false;
    output.last_kind = output.kind;
    return sound_output != nullptr;
}

void SNDDMA_InitFake()
{
    Describe(output_kind::fake, FAKE_RATE, Hunk_AllocArray<byte>(BUFFER_BYTES, "shmbuf"));
}

void SNDDMA_Shutdown()
{
    SNDDMA_FreeSound();
}

int SNDDMA_GetDMAPos()
{
    switch (output.kind) {
    case output_kind::direct:
        // The frames played grow without wrapping, so the remainder gives the place in the ring:
        // 20000 frames played are 20000 - 16384 = 3616 frames in, or sample 7232 in stereo.
        return static_cast<int>(Sys_AudioFramesPlayed(audio_stream::effects) % BUFFER_FRAMES) * AUDIO_CHANNELS;
    case output_kind::wave: return output.next_block * BLOCK_SAMPLES;
    default: return 0;
    }
}

// The tests run in this order so that the fake output never asks about a device, and a restore is
// attempted only after a loss.
bool SNDDMA_RestoreDevice()
{
    return output.kind == output_kind::fake || !Sys_AudioDeviceLost() || Sys_RestoreAudioDevice();
}

// Each lock needs its SNDDMA_UnlockBuffer. For the queue and the fake output both come down to
// plain memory.
std::span<byte> SNDDMA_LockBuffer()
{
    return output.kind == output_kind::direct ? Sys_LockAudioRing(audio_stream::effects) : output.record.buffer;
}

void SNDDMA_UnlockBuffer()
{
    if (output.kind == output_kind::direct)
        Sys_UnlockAudioRing();
}

void SNDDMA_Submit()
{
    if (output.kind != output_kind::wave)
        return;

    const int waiting_frames = Sys_QueuedAudioFrames(audio_stream::effects);
    // The exchange marks the queue as primed and tells whether it was before, so only an empty
    // queue that had been filled once counts as an overrun.
    if (std::exchange(output.queue_primed, true) && waiting_frames == 0)
        Con_DPrintf("Sound overrun\n");

    // 11025 Hz works out at 4 blocks and is raised to 8; 44100 Hz gives 16; 96000 Hz gives 34 and
    // is held to 32, half the buffer.
    const int wanted =
        std::clamp(QUEUED_BLOCKS * output.record.speed / QUEUED_BLOCKS_RATE, QUEUED_BLOCKS, WAVE_BLOCKS / 2);
    // A partly played block counts as a whole one: 600 waiting frames are 3 blocks of 256, so 5
    // more are queued when 8 are wanted.
    for (int queued = (waiting_frames + BLOCK_FRAMES - 1) / BLOCK_FRAMES; queued < wanted; queued++) {
        if (!QueueNextBlock()) {
            Con_Printf("Failed to write block to device\n");
            // The output is given up altogether. sound_output becomes null, which stops all
            // further mixing.
            SNDDMA_FreeSound();
            return;
        }
    }
}

bool SNDDMA_IsBlocked()
{
    return output.block_count > 0;
}

int S_OutputRate()
{
    return sound_output ? sound_output->speed : 0;
}

void S_ClearBuffer()
{
    if (!sound_output)
        return;
    // Silence is the middle of the range: 0x80 for unsigned 8-bit samples, 0 for signed 16-bit
    // ones. Blocks already handed to the stream are not recalled.
    std::ranges::fill(SNDDMA_LockBuffer(), sound_output->sample_bits == 8 ? 0x80 : 0);
    SNDDMA_UnlockBuffer();
}

void S_BlockSound()
{
    // Only the first of several nested calls drops the queue. The other outputs are not counted,
    // so they are never blocked.
    if (output.kind == output_kind::wave && ++output.block_count == 1)
        Sys_DropQueuedAudio(audio_stream::effects);
}

// The program blocks sound before it has started, which is not counted; the unblock that follows must not be either.
void S_UnblockSound()
{
    output.block_count = std::max(output.block_count - 1, 0);
}
