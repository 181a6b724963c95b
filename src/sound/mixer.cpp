// The mixer. All of its arithmetic is on integers.
#include "sound/mixer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "client/capture.h"
#include "sound/channels.h"
#include "sound/output.h"
#include "sound/variables.h"
#include "sound/wav.h"

sound_clock_t sound_clock;

namespace {

constexpr int PAINT_FRAMES = 2048;

// Volumes are fractions of 256.
constexpr int VOLUME_BITS = 8;

// 8-bit samples are scaled by table, at every eighth volume.
constexpr int SCALE_STEP = 8;
constexpr int SCALE_ROWS = (FULL_VOLUME + 1) / SCALE_STEP;

// Past this the clock starts again, long before it could overflow.
constexpr int CLOCK_LIMIT = 1 << 30;

struct sample_pair {
    int left;
    int right;
};

std::array<sample_pair, PAINT_FRAMES> paint_buffer;
std::array<std::array<int, 256>, SCALE_ROWS> scale_table;

void S_PaintChannelFrom8(channel_t& channel, const std::int8_t* samples, std::span<sample_pair> into)
{
    channel.left_volume = std::min(channel.left_volume, FULL_VOLUME);
    channel.right_volume = std::min(channel.right_volume, FULL_VOLUME);
    const auto& left = scale_table[channel.left_volume / SCALE_STEP];
    const auto& right = scale_table[channel.right_volume / SCALE_STEP];
    for (sample_pair& pair : into) {
        const auto sample = static_cast<byte>(*samples++);
        pair.left += left[sample];
        pair.right += right[sample];
    }
}

void S_PaintChannelFrom16(const channel_t& channel, const std::int16_t* samples, std::span<sample_pair> into)
{
    const int left = channel.left_volume;
    const int right = channel.right_volume;
    for (sample_pair& pair : into) {
        const int sample = *samples++;
        pair.left += sample * left >> VOLUME_BITS;
        pair.right += sample * right >> VOLUME_BITS;
    }
}

// Adds the channel to the paint buffer, which starts at the painted time.
void PaintChannel(channel_t& channel, sfxdata_t& data, int end_time)
{
    // The file may have been replaced by a shorter one while its samples were out of the cache.
    int time = sound_clock.painted_time;
    channel.end = std::min(channel.end, time + data.length - channel.position);

    while (time < end_time) {
        if (const int count = std::min(channel.end, end_time) - time; count > 0) {
            const std::span<sample_pair> into = std::span(paint_buffer).subspan(time - sound_clock.painted_time, count);
            if (data.width == 1)
                S_PaintChannelFrom8(channel, &data.Samples<std::int8_t>()[channel.position], into);
            else
                S_PaintChannelFrom16(channel, &data.Samples<std::int16_t>()[channel.position], into);
            channel.position += count;
            time += count;
        }
        if (time < channel.end)
            return;
        if (data.loop_start == NO_LOOP) {
            channel.sfx = nullptr;
            return;
        }
        channel.position = data.loop_start;
        channel.end = time + data.length - data.loop_start;
    }
}

// The painted frames at the master volume, as 16-bit samples of the output's channels.
std::span<const std::int16_t> FinishedSamples(int frames)
{
    static std::array<std::int16_t, 2 * PAINT_FRAMES> samples;
    const std::int64_t master = Truncate(volume.value * (1 << VOLUME_BITS));
    const auto finish = [master](int painted) {
        return static_cast<std::int16_t>(
            std::clamp<std::int64_t>(painted * master >> VOLUME_BITS, INT16_MIN, INT16_MAX));
    };

    std::size_t count = 0;
    const bool stereo = sound_output->channels == 2;
    for (const sample_pair& pair : std::span(paint_buffer).first(frames)) {
        samples[count++] = finish(pair.left);
        if (stereo)
            samples[count++] = finish(pair.right);
    }
    return std::span(samples).first(count);
}

void S_TransferPaintBuffer(int end_time)
{
    const dma_t& output = *sound_output;
    const std::span<const std::int16_t> samples = FinishedSamples(end_time - sound_clock.painted_time);

    const std::span<byte> buffer = SNDDMA_LockBuffer();
    int index = (sound_clock.painted_time & (output.Frames() - 1)) * output.channels;
    for (const std::int16_t sample : samples) {
        if (output.sample_bits == 16)
            std::memcpy(&buffer[index * sizeof sample], &sample, sizeof sample);
        else
            buffer[index] = static_cast<byte>((sample >> 8) + 0x80);
        index = (index + 1) & (output.samples - 1);
    }
    SNDDMA_UnlockBuffer();

    if (output.sample_bits == 16 && output.channels == 2)
        Capture_AudioFrame(samples);
}

void FollowDevice()
{
    const int frames = sound_output->Frames();
    const int position = SNDDMA_GetDMAPos() / sound_output->channels;
    if (position < sound_clock.last_position) {
        sound_clock.wraps++;
        if (sound_clock.painted_time > CLOCK_LIMIT) {
            // Painting goes on where the device's next lap begins, clear of where it plays now.
            sound_clock.wraps = 0;
            sound_clock.painted_time = frames;
            sound_clock.captured = false;  // there is nothing left to rejoin
            S_StopAllSounds(true);
        }
    }
    sound_clock.last_position = position;
    sound_clock.sound_time = sound_clock.wraps * frames + position;
}

// A capture leaves the painted time anywhere. The sounds go on from where they were, on the device's clock.
void RejoinDevice()
{
    const int shift = sound_clock.sound_time - sound_clock.painted_time;
    sound_clock.painted_time += shift;
    for (channel_t& channel : channels.InUse())
        channel.end = channel.sfx ? channel.end + shift : 0;
    S_ClearBuffer();
}

}  // namespace

void S_InitScaletable()
{
    for (int row = 0; row < SCALE_ROWS; row++) {
        for (int sample = INT8_MIN; sample <= INT8_MAX; sample++)
            scale_table[row][static_cast<byte>(sample)] = sample * row * SCALE_STEP;
    }
}

int S_GetSoundtime()
{
    // Nothing is mixed ahead or skipped for a capture: every frame gets exactly the sound that belongs to it.
    if (int end_time = sound_clock.painted_time; Capture_AdvanceSoundTime(end_time)) {
        sound_clock.captured = true;
        return end_time;
    }

    FollowDevice();
    if (std::exchange(sound_clock.captured, false))
        RejoinDevice();
    sound_clock.painted_time = std::max(sound_clock.painted_time, sound_clock.sound_time);
    const int ahead = Truncate(snd_mixahead.value * static_cast<float>(sound_output->speed));
    return sound_clock.sound_time + std::clamp(ahead, 0, sound_output->Frames());
}

void S_PaintChannels(int end_time)
{
    while (sound_clock.painted_time < end_time) {
        const int frames = std::min(end_time - sound_clock.painted_time, PAINT_FRAMES);
        const int block_end = sound_clock.painted_time + frames;
        std::fill_n(paint_buffer.begin(), frames, sample_pair{});
        for (channel_t& channel : channels.InUse()) {
            if (sfxdata_t* data = channel.IsAudible() ? S_LoadSound(*channel.sfx) : nullptr)
                PaintChannel(channel, *data, block_end);
        }
        S_TransferPaintBuffer(block_end);
        sound_clock.painted_time = block_end;
    }
}
