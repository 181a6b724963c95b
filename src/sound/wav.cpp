// WAV files: finding their samples and loop, and converting them to the output's rate.
#include "sound/wav.h"

#include <algorithm>

#include "core/byte_reader.h"
#include "core/console.h"
#include "core/filesystem.h"
#include "core/hunk.h"
#include "sound/variables.h"

namespace {

// Turns a WAV file into samples in the cache at the output's rate. S_LoadSound returns what is
// resident or reads the file; S_GetWavInfo then finds the format, samples and loop, and Convert
// checks the size, allocates and resamples. Damage found on the way is thrown as damaged_data and
// caught in S_LoadSound, which reports it and returns null. wavinfo only points into the file
// image, so the image must outlive the conversion.
constexpr int CHUNK_HEAD_SIZE = 8;
constexpr int RIFF_HEAD_SIZE = 12;
constexpr int FORMAT_PCM = 1;

// Offsets in the data of a chunk: of the first cue point's sample, and of the label that gives the loop's length.
constexpr int CUE_SAMPLE_OFFSET = 24;
// The length takes bytes 16 to 19 and the word "mark" bytes 20 to 23, so a shorter LIST chunk
// cannot hold both.
constexpr int MARK_LENGTH_OFFSET = 16;
constexpr int MARK_END_OFFSET = 24;

// The resampler steps through its input in 256ths of a sample.
constexpr int STEP_BITS = 8;

struct wavinfo {
    int rate = 0;
    int width = 0;
    int channels = 0;
    int loop_start = NO_LOOP;
    int samples = 0;
    byte_span data;
};

// The data of the next chunk of that name; the reader is left after it.
std::optional<byte_reader> S_FindNextChunk(byte_reader& chunks, std::string_view name)
{
    while (chunks.Remaining() >= CHUNK_HEAD_SIZE) {
        const bool found = AsText(chunks.Bytes(4)) == name;
        const std::int64_t length = chunks.Uint32();
        // The claimed length is checked before any data is taken. A chunk that overruns the file
        // ends the search, and is an error only if it is the one wanted.
        if (length > chunks.Remaining()) {
            if (found)
                Damaged("Its %s chunk runs past the end of the file", std::string(name).c_str());
            break;
        }
        const byte_reader data(chunks.Bytes(length));
        // Chunks are padded to an even length: one of 5 bytes is followed by a filler byte. The
        // minimum allows for a last chunk whose filler is absent.
        chunks.Skip(std::min(length & 1, chunks.Remaining()));
        if (found)
            return data;
    }
    return std::nullopt;
}

// The reader is passed by value, so the caller's stays where it was and chunks can be found in any
// order.
std::optional<byte_reader> S_FindChunk(byte_reader chunks, std::string_view name)
{
    return S_FindNextChunk(chunks, name);
}

void ReadFormat(const byte_reader& chunks, wavinfo& info)
{
    std::optional<byte_reader> format = S_FindChunk(chunks, "fmt ");
    if (!format)
        Damaged("Missing fmt chunk");
    if (format->Uint16() != FORMAT_PCM)
        Damaged("Microsoft PCM format only");
    info.channels = format->Uint16();
    info.rate = format->Int32();
    format->Skip(sizeof(std::int32_t) + sizeof(std::int16_t));  // bytes a second, and a frame
    const int bits = format->Uint16();
    // 4 bits would give a width of 0, by which S_GetWavInfo would divide; the check on bits below
    // refuses it first.
    info.width = bits / 8;

    // The rate is read as signed, so an absurdly large one turns negative and is refused here too.
    if (info.channels == 0 || info.rate <= 0)
        Damaged("%i channels at a rate of %i cannot be played", info.channels, info.rate);
    if (bits != 8 && bits != 16)
        Damaged("Samples of %i bits cannot be played", bits);
}

// A marked loop ends the sound where the loop ends.
void ReadLoop(const char* name, byte_reader chunks, wavinfo& info)
{
    std::optional<byte_reader> cue = S_FindNextChunk(chunks, "cue ");
    if (!cue || cue->Uint32() == 0)
        return;
    cue->Seek(CUE_SAMPLE_OFFSET);
    info.loop_start = cue->Int32();
    if (info.loop_start < 0 || info.loop_start >= info.samples)
        Damaged("Its loop starts past its end");

    // The search goes on from the cue chunk, so a LIST chunk that stands before it is not seen.
    // Without a usable one, the loop runs from its start to the end of the samples.
    std::optional<byte_reader> list = S_FindNextChunk(chunks, "LIST");
    if (!list || list->Size() < MARK_END_OFFSET)
        return;
    list->Seek(MARK_LENGTH_OFFSET);
    const int loop_length = list->Int32();
    if (AsText(list->Bytes(4)) != "mark" || (info.loop_start == 0 && loop_length == 0))
        return;
    // Comparing with the difference avoids a sum that could overflow. With 5000 samples and a loop
    // start of 1000, a length of up to 4000 passes.
    if (loop_length <= 0 || loop_length > info.samples - info.loop_start)
        Damaged("Sound %s has a bad loop length", name);
    // A loop start of 1000 and a length of 2000 leave 3000 samples; whatever follows is not
    // converted.
    info.samples = info.loop_start + loop_length;
}

// Not a WAV file at all, which only a developer is told.
struct not_a_wave : damaged_data {
    not_a_wave() : damaged_data("Missing RIFF/WAVE chunks") {}
};

// The chunks inside the RIFF chunk, up to the end of the file, whatever length the RIFF chunk claims. Other chunks
// may come before it.
byte_span FindRiffChunks(byte_span image)
{
    byte_reader chunks(image);
    while (chunks.Remaining() >= CHUNK_HEAD_SIZE) {
        const std::int64_t start = chunks.Position();
        if (AsText(chunks.Bytes(4)) == "RIFF") {
            // The name has been read by now, so the length and "WAVE", 8 bytes together, must
            // still remain.
            if (chunks.Remaining() < RIFF_HEAD_SIZE - 4 || AsText(image.subspan(start + CHUNK_HEAD_SIZE, 4)) != "WAVE")
                break;
            return image.subspan(start + RIFF_HEAD_SIZE);
        }
        const std::int64_t length = chunks.Uint32();
        if (length > chunks.Remaining())
            break;
        chunks.Skip(std::min(length + (length & 1), chunks.Remaining()));
    }
    throw not_a_wave();
}

// Throws damaged_data.
wavinfo S_GetWavInfo(const char* name, byte_span image)
{
    const byte_reader chunks(FindRiffChunks(image));

    wavinfo info;
    ReadFormat(chunks, info);
    std::optional<byte_reader> data = S_FindChunk(chunks, "data");
    if (!data)
        Damaged("Missing data chunk");
    info.data = data->Bytes(data->Size());
    // Counts single samples rather than frames. The two agree for mono, the only kind that
    // S_LoadSound converts. An odd last byte of 16-bit data is dropped.
    info.samples = Truncate(data->Size() / info.width);
    ReadLoop(name, chunks, info);
    return info;
}

// As a 16-bit value.
int SampleAt(const wavinfo& info, std::int64_t index)
{
    // 8-bit samples are unsigned around 0x80: 0x80 becomes 0, 0xFF becomes 32512 and 0 becomes
    // -32768.
    if (info.width == 1)
        return (info.data[index] - 0x80) << 8;
    // The low byte comes first: 0x34 0x12 is 0x1234. The cast restores the sign.
    return static_cast<std::int16_t>(info.data[2 * index] | info.data[2 * index + 1] << 8);
}

// Takes the nearest earlier sample, without interpolating.
template <typename Sample>
void S_ResampleSfx(const wavinfo& info, float step, std::span<Sample> output)
{
    constexpr int NARROWING = 16 - 8 * sizeof(Sample);
    // From 22050 to 11025 Hz the step is 2 and the stride 512, so every other sample is taken.
    // From 11025 to 22050 Hz the stride is 128, and each sample is used twice.
    const int stride = Truncate(step * (1 << STEP_BITS));
    std::int64_t position = 0;
    for (Sample& sample : output) {
        // Keeps the read inside the data should rounding ever carry the position past the last
        // sample.
        const std::int64_t index = std::min<std::int64_t>(position >> STEP_BITS, info.samples - 1);
        sample = static_cast<Sample>(SampleAt(info, index) >> NARROWING);
        position += stride;
    }
}

sfxdata_t* Convert(sfx_t& sfx, const wavinfo& info)
{
    const float step = static_cast<float>(info.rate) / static_cast<float>(S_OutputRate());
    const auto converted = [step](int samples) { return Truncate(static_cast<float>(samples) / step); };
    // At 44100 Hz in and 11025 Hz out the step is 4, so 1000 samples become 250.
    const int length = converted(info.samples);
    const int width = loadas8bit.Enabled() ? 1 : info.width;
    const std::int64_t size = std::int64_t{length} * width + sizeof(sfxdata_t);
    // Both checks come before the allocation, so a refused sound takes no cache memory. A length
    // of at least 1 also keeps length - 1 below a valid index.
    if (length == 0)
        Damaged("It holds no sound");
    if (size > Hunk_FreeBytes() / 2)
        Damaged("It is too long for the memory that is free");

    sfxdata_t* data = std::construct_at(static_cast<sfxdata_t*>(Cache_Alloc(sfx.cache, size, sfx.name)));
    data->length = length;
    // Rounding can put a late loop start on the end: with a step of 4, 1003 samples become 250 and
    // a start of 1001 also becomes 250, which is pulled back to 249.
    data->loop_start = info.loop_start == NO_LOOP ? NO_LOOP : std::min(converted(info.loop_start), length - 1);
    data->width = width;
    if (width == 1)
        S_ResampleSfx(info, step, data->Samples<std::int8_t>());
    else
        S_ResampleSfx(info, step, data->Samples<std::int16_t>());
    return data;
}

}  // namespace

// The samples belong to the cache, which may drop them later, so callers should ask again rather
// than keep the pointer.
sfxdata_t* S_LoadSound(sfx_t& sfx)
{
    if (void* resident = Cache_Check(sfx.cache))
        return static_cast<sfxdata_t*>(resident);

    const std::string path = std::string("sound/") + sfx.name;
    const std::optional<std::vector<byte>> image = COM_ReadFile(path);
    if (!image) {
        Con_Printf("Couldn't load %s\n", path.c_str());
        return nullptr;
    }
    // not_a_wave derives from damaged_data, so its handler has to stand first, or the message
    // meant for developers would go to every player.
    try {
        const wavinfo info = S_GetWavInfo(sfx.name, *image);
        if (info.channels == 1)
            return Convert(sfx, info);
        Con_DPrintf("%s is a stereo sample\n", sfx.name);
    } catch (const not_a_wave& error) {
        Con_DPrintf("%s cannot be played: %s\n", path.c_str(), error.what());
    } catch (const damaged_data& error) {
        Con_Printf("%s cannot be played: %s\n", path.c_str(), error.what());
    }
    return nullptr;
}
