// WAV files.

#include "sample/writers/wav.h"

#include <algorithm>
#include <cmath>

namespace {

// Wraps samples as PCM in nested RIFF chunks, with an optional loop given as a cue point and a
// labelled length. Chunk bodies are built first, because a chunk's size precedes its content.
constexpr int FORMAT_PCM = 1;
constexpr int CUE_ID = 1;

void AppendChunk(byte_writer& out, std::string_view name, const byte_writer& body)
{
    // The size leaves out the padding that keeps chunks at even offsets: a body of 5 bytes is
    // stored as size 5 and 6 bytes.
    out.Text(name).Int32(body.Size()).Append(body.bytes).Zeros(body.bytes.size() % 2);
}

byte_writer FormatChunk(const wav_options& options)
{
    const int frame_size = options.channels * options.bits / 8;
    byte_writer body;
    body.Int16(FORMAT_PCM).Int16(options.channels).Int32(options.rate);
    return body.Int32(options.rate * frame_size).Int16(frame_size).Int16(options.bits);
}

byte_writer DataChunk(const std::vector<float>& samples, int bits)
{
    byte_writer body;
    for (float sample : samples) {
        const long value = std::lround(std::clamp(sample, -1.0f, 1.0f) * INT16_MAX);
        // Eight-bit samples are unsigned with silence at 128: -1 becomes 0 and 1 becomes 255.
        if (bits == 8)
            body.Byte((value >> 8) - INT8_MIN);
        else
            body.Int16(value);
    }
    return body;
}

byte_writer CueChunk(int position)
{
    return byte_writer().Int32(1).Int32(CUE_ID).Int32(position).Text("data").Int32(0).Int32(0).Int32(position);
}

byte_writer LoopLabelChunk(int length)
{
    byte_writer body;
    body.Text("adtl");
    // The shared CUE_ID ties this length to the cue point where the loop starts.
    AppendChunk(body, "ltxt", byte_writer().Int32(CUE_ID).Int32(length).Text("mark").Zeros(8));
    return body;
}

}  // namespace

file_bytes WriteWav(const std::vector<float>& samples, const wav_options& options)
{
    byte_writer body;
    body.Text("WAVE");
    AppendChunk(body, "fmt ", FormatChunk(options));
    AppendChunk(body, "data", DataChunk(samples, options.bits));
    if (options.loop_start)
        AppendChunk(body, "cue ", CueChunk(*options.loop_start));
    if (options.loop_length)
        AppendChunk(body, "LIST", LoopLabelChunk(*options.loop_length));
    byte_writer out;
    AppendChunk(out, "RIFF", body);
    return out.bytes;
}
