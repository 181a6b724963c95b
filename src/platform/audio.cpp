// Sound output on SDL.
#include "platform/audio.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// Mixes three streams into one SDL device. A stream is either a queue that Sys_QueueAudio fills or
// a ring that the caller writes between Sys_LockAudioRing and Sys_UnlockAudioRing. SDL calls
// FillDeviceBuffer on its own thread, which takes frames from each open stream, resamples them to
// the device's rate and adds them up; streams_mutex guards the stream states against it. Opening a
// stream opens the device if there is none, and closing the last stream closes it.
constexpr int MIN_RATE = 1000;
constexpr int MAX_RATE = 192000;

// The device asks for at least this much at a time; with less it cannot keep time on a busy machine.
constexpr double DEVICE_BUFFER_SECONDS = 0.02;

using sample_frame = std::array<std::int16_t, AUDIO_CHANNELS>;

struct stream_state {
    std::vector<sample_frame> buffer;  // empty while the stream is closed
    int rate = 0;
    bool ring = false;
    bool paused = false;
    // Running totals that Frame wraps into the buffer; for a queue their difference is what still
    // waits.
    std::int64_t played = 0;
    std::int64_t queued = 0;

    // The device's samples are interpolated between two frames; a phase of the device's rate reaches the second.
    sample_frame from{};
    sample_frame to{};
    int phase = 0;

    bool IsOpen() const { return !buffer.empty(); }
    // In a buffer of 1000 frames, number 2500 is slot 500. The stream must be open, since the
    // buffer's size is the divisor.
    sample_frame& Frame(std::int64_t number) { return buffer[number % std::ssize(buffer)]; }
};

struct device_state {
    SDL_AudioDeviceID id = 0;
    int asked_rate = 0;
    int rate = 0;

    ~device_state() { Close(); }

    void Close()
    {
        // SDL waits here for a running callback, which takes streams_mutex, so a caller that held
        // the mutex would hang.
        if (id != 0)
            SDL_CloseAudioDevice(std::exchange(id, 0));
        if (SDL_WasInit(SDL_INIT_AUDIO))
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

std::array<stream_state, 3> streams;
std::mutex streams_mutex;

// Defined after the streams, so that at exit its thread ends before they go.
device_state device;

stream_state& StateOf(audio_stream stream)
{
    return streams[static_cast<int>(stream)];
}

sample_frame TakeFrame(stream_state& stream)
{
    // A paused stream or a drained queue gives silence and does not advance. A ring has no end and
    // runs on.
    if (stream.paused || (!stream.ring && stream.played == stream.queued))
        return {};
    // The slot is cleared as it is read, so a ring that is not refilled falls silent rather than
    // repeating itself.
    return std::exchange(stream.Frame(stream.played++), {});
}

void AddStream(stream_state& stream, std::span<sample_frame> output)
{
    for (sample_frame& frame : output) {
        // A stream at 11025 on a device at 44100 takes a new frame for every fourth output frame;
        // one at twice the device's rate takes two for each.
        for (stream.phase += stream.rate; stream.phase >= device.rate; stream.phase -= device.rate)
            stream.from = std::exchange(stream.to, TakeFrame(stream));
        for (int side = 0; side < AUDIO_CHANNELS; side++) {
            // In 64 bits, because the rise times the phase can exceed 32. From 100 to 200 at phase
            // 11025 of 44100 gives 125.
            const std::int64_t rise = stream.to[side] - stream.from[side];
            const std::int64_t sum = frame[side] + stream.from[side] + rise * stream.phase / device.rate;
            frame[side] = static_cast<std::int16_t>(std::clamp<std::int64_t>(sum, INT16_MIN, INT16_MAX));
        }
    }
}

void FillDeviceBuffer(void*, Uint8* bytes, int size)
{
    // The streams add to what is in the buffer, so it has to start as silence.
    std::memset(bytes, 0, size);
    const std::lock_guard lock(streams_mutex);
    for (stream_state& stream : streams) {
        if (stream.IsOpen())
            AddStream(stream, {reinterpret_cast<sample_frame*>(bytes), size / sizeof(sample_frame)});
    }
}

audio_result OpenDevice(int rate)
{
    // Kept even if opening fails, so that Sys_RestoreAudioDevice can try again with the same rate.
    device.asked_rate = rate;
    SDL_AudioSpec wanted{.freq = rate == AUDIO_NATIVE_RATE ? AUDIO_DEVICE_RATE : rate,
                         .format = AUDIO_S16SYS,
                         .channels = AUDIO_CHANNELS,
                         .callback = FillDeviceBuffer};
    // At 44100 the 0.02 s are 882 frames, which round up to 1024, the next power of two.
    wanted.samples = static_cast<Uint16>(std::bit_ceil(static_cast<unsigned>(wanted.freq * DEVICE_BUFFER_SECONDS)));
    // Only a native request lets the device choose its rate; otherwise SDL converts from the rate
    // asked for.
    const int changes = rate == AUDIO_NATIVE_RATE ? SDL_AUDIO_ALLOW_FREQUENCY_CHANGE : 0;

    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_AudioSpec obtained;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
        device.id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, changes);
    if (device.id == 0) {
        // SDL passes on only the text of the system's error.
        const bool busy = std::strstr(SDL_GetError(), std::strerror(EBUSY)) != nullptr;
        // Comes after the error text was read, since the SDL calls in it may replace that text.
        device.Close();
        return busy ? audio_result::in_use : audio_result::failed;
    }

    // SDL opens a device paused, so the rate is in place before the callback first divides by it.
    device.rate = obtained.freq;
    SDL_PauseAudioDevice(device.id, 0);
    return audio_result::opened;
}

bool AnyStreamIsOpen()
{
    return std::ranges::any_of(streams, &stream_state::IsOpen);
}

}  // namespace

audio_result Sys_OpenAudioStream(audio_stream stream, const audio_request& request)
{
    if (request.rate < MIN_RATE || request.rate > MAX_RATE)
        return audio_result::failed;
    // Only the stream that opens the device decides its rate; for later ones device_rate has no
    // effect.
    if (const audio_result result = device.id == 0 ? OpenDevice(request.device_rate) : audio_result::opened;
        result != audio_result::opened)
        return result;

    const std::lock_guard lock(streams_mutex);
    // Replaces the whole state, so opening a stream again drops its sound and starts its counts at
    // zero.
    StateOf(stream) = {std::vector<sample_frame>(request.buffer_frames), request.rate, request.ring};
    return audio_result::opened;
}

void Sys_CloseAudioStream(audio_stream stream)
{
    {
        // The block ends the lock before the device closes, which waits for a callback that may
        // want it.
        const std::lock_guard lock(streams_mutex);
        StateOf(stream) = {};
    }
    if (!AnyStreamIsOpen())
        device.Close();
}

void Sys_PauseAudioStream(audio_stream stream, bool paused)
{
    const std::lock_guard lock(streams_mutex);
    StateOf(stream).paused = paused;
}

std::int64_t Sys_AudioFramesPlayed(audio_stream stream)
{
    const std::lock_guard lock(streams_mutex);
    // Counts frames taken for mixing. In a ring, the remainder by the buffer's length is the read
    // position.
    return StateOf(stream).played;
}

bool Sys_QueueAudio(audio_stream stream, std::span<const std::int16_t> samples)
{
    const std::lock_guard lock(streams_mutex);
    stream_state& state = StateOf(stream);
    // All or nothing: with 900 of 1000 frames waiting, 200 more are refused whole. A closed stream
    // has no room for even one.
    if (state.queued - state.played + std::ssize(samples) / AUDIO_CHANNELS > std::ssize(state.buffer))
        return false;
    for (std::size_t index = 0; index + 1 < samples.size(); index += AUDIO_CHANNELS)
        state.Frame(state.queued++) = {samples[index], samples[index + 1]};
    return true;
}

int Sys_QueuedAudioFrames(audio_stream stream)
{
    const std::lock_guard lock(streams_mutex);
    const stream_state& state = StateOf(stream);
    return static_cast<int>(state.queued - state.played);
}

void Sys_DropQueuedAudio(audio_stream stream)
{
    const std::lock_guard lock(streams_mutex);
    stream_state& state = StateOf(stream);
    // The dropped frames stay in the buffer, but new ones overwrite them before they can be
    // played.
    state.queued = state.played;
}

std::span<byte> Sys_LockAudioRing(audio_stream stream)
{
    // The mutex stays locked on return, even for a closed stream with its empty span. Until
    // Sys_UnlockAudioRing the device gets no sound, and calling another function here that locks
    // it would hang the thread.
    streams_mutex.lock();
    std::vector<sample_frame>& ring = StateOf(stream).buffer;
    return {reinterpret_cast<byte*>(ring.data()), ring.size() * sizeof(sample_frame)};
}

void Sys_UnlockAudioRing()
{
    streams_mutex.unlock();
}

bool Sys_AudioDeviceLost()
{
    // Open streams without a device are what a failed restore leaves behind, and they count as
    // lost too.
    return AnyStreamIsOpen() && (device.id == 0 || SDL_GetAudioDeviceStatus(device.id) == SDL_AUDIO_STOPPED);
}

bool Sys_RestoreAudioDevice()
{
    // The streams keep their state, so they go on from their last frame at whatever rate the new
    // device has.
    device.Close();
    return OpenDevice(device.asked_rate) == audio_result::opened;
}
