// Four-channel tracker modules.

#include "sample/writers/tracker.h"

namespace {

constexpr size_t INSTRUMENT_SLOTS = 31;
constexpr size_t TITLE_SIZE = 20;
constexpr size_t INSTRUMENT_NAME_SIZE = 22;
constexpr size_t ORDER_SIZE = 128;
constexpr float LOWEST_PERIOD = 856;  // of semitone 0; twelve up halve it

// Modules store their numbers high byte first.
byte_writer& BigEndian16(byte_writer& out, int64_t value)
{
    return out.Byte(value >> 8).Byte(value);
}

// Lengths are counted in words, and a loop of one word means none.
void AppendInstrument(byte_writer& out, const tracker_instrument& voice)
{
    const int64_t words = std::ssize(voice.samples) / 2;
    BigEndian16(out.FixedText(voice.name, INSTRUMENT_NAME_SIZE), words).Byte(0).Byte(voice.volume);
    BigEndian16(BigEndian16(out, 0), voice.looping ? words : 1);
}

void AppendNote(byte_writer& out, const tracker_note& note)
{
    const float period = note.instrument ? LOWEST_PERIOD * std::exp2(static_cast<float>(-note.semitone) / 12) : 0;
    BigEndian16(BigEndian16(out, Truncate(period + 0.5f)), note.instrument << 12 | note.effect);
}

}  // namespace

file_bytes WriteTrackerModule(const tracker_module& module)
{
    byte_writer out;
    out.FixedText(module.title, TITLE_SIZE);
    for (size_t slot = 0; slot < INSTRUMENT_SLOTS; slot++)
        AppendInstrument(out,
                         slot < module.instruments.size() ? module.instruments[slot] : tracker_instrument{.volume = 0});

    out.Byte(std::ssize(module.order)).Byte(0);
    for (const int pattern : module.order)
        out.Byte(pattern);
    out.Zeros(ORDER_SIZE - module.order.size());
    out.Text("M.K.");  // the mark of a module with four channels

    for (size_t row = 0; row < module.rows.size() || row % TRACKER_PATTERN_ROWS != 0; row++)
        for (const tracker_note& note : row < module.rows.size() ? module.rows[row] : tracker_row{})
            AppendNote(out, note);
    for (const tracker_instrument& voice : module.instruments)
        for (const int8_t sample : voice.samples)
            out.Byte(sample);
    return out.bytes;
}
