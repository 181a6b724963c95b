// The game's tune, as a four-channel tracker module: a bell over a harp and a drone.

#include "sample/game/assets.h"

namespace {

constexpr int ROWS = 64;
constexpr int ROWS_IN_A_BAR = 16;
constexpr int INSTRUMENT_SLOTS = 31;
constexpr size_t TITLE_SIZE = 20;
constexpr size_t INSTRUMENT_NAME_SIZE = 22;
constexpr size_t ORDER_SIZE = 128;
constexpr int SET_SPEED = 0xf00;
constexpr int TICKS_IN_A_ROW = 10;
constexpr float LOWEST_PERIOD = 856;  // of note 0; twelve notes up halve it
constexpr float TURN = 2 * std::numbers::pi_v<float>;

struct instrument {
    const char* name;
    int length;
    float wave_length;  // in samples
    float overtone;     // as a multiple of the pitch
    int volume;         // up to 64
};

enum { BELL = 1, HARP, DRONE };
constexpr instrument INSTRUMENTS[] = {
    {"bell", 24000, 32, 4, 34}, {"harp", 9000, 32, 2, 26}, {"drone", 20000, 64, 2, 44}};

// Notes count semitones. A bar has a chord and four notes of melody, of which 0 is a rest.
struct bar {
    std::array<int, 3> chord;
    std::array<int, 4> melody;
};

constexpr bar BARS[] = {
    {{2, 9, 17}, {26, 0, 21, 24}},   {{10, 14, 17}, {22, 0, 0, 21}}, {{5, 12, 21}, {17, 19, 21, 0}},
    {{0, 7, 16}, {19, 0, 0, 0}},     {{2, 9, 17}, {26, 0, 29, 28}},  {{7, 14, 22}, {26, 0, 22, 0}},
    {{10, 14, 17}, {22, 24, 26, 0}}, {{9, 16, 19}, {21, 0, 25, 0}},
};

// Modules store their numbers high byte first.
byte_writer& BigEndian16(byte_writer& out, int value)
{
    return out.Byte(value >> 8).Byte(value);
}

void AppendNote(byte_writer& out, int instrument_number, int note, int effect = 0)
{
    const float period = instrument_number ? LOWEST_PERIOD * std::exp2(static_cast<float>(-note) / 12) : 0;
    BigEndian16(BigEndian16(out, Truncate(period + 0.5f)), instrument_number << 12 | effect);
}

// The first and the last channel sound on the left, the others on the right.
void AppendRow(byte_writer& out, const bar& music, size_t row)
{
    constexpr size_t PLUCKING_ORDER[] = {0, 1, 2, 1};
    const int plucked = music.chord[PLUCKING_ORDER[row / 2 % 4]];
    const int sung = row % 4 == 0 ? music.melody[row / 4] : 0;
    AppendNote(out, row == 0 ? DRONE : 0, music.chord[0], SET_SPEED | TICKS_IN_A_ROW);
    AppendNote(out, sung ? BELL : 0, sung);
    AppendNote(out, row % 4 == 0 ? HARP : 0, plucked);
    AppendNote(out, row % 4 == 2 ? HARP : 0, plucked);
}

void AppendWave(byte_writer& out, const instrument& voice)
{
    for (int i = 0; i < voice.length; i++) {
        const float left = 1 - static_cast<float>(i) / static_cast<float>(voice.length);
        const float phase = TURN * static_cast<float>(i) / voice.wave_length;
        out.Byte(Truncate(left * left * (90 * std::sin(phase) + 35 * left * left * std::sin(phase * voice.overtone))));
    }
}

}  // namespace

void AddMusic(game_files& files)
{
    byte_writer out;
    out.FixedText("Lanternfall", TITLE_SIZE);
    for (int slot = 0; slot < INSTRUMENT_SLOTS; slot++) {
        const instrument voice = slot < std::ssize(INSTRUMENTS) ? INSTRUMENTS[slot] : instrument{.name = ""};
        BigEndian16(out.FixedText(voice.name, INSTRUMENT_NAME_SIZE), voice.length / 2).Byte(0).Byte(voice.volume);
        BigEndian16(BigEndian16(out, 0), 1);  // a loop of one word means none
    }

    // Played many times over, because the engine announces every restart on the console.
    constexpr int PATTERNS = std::size(BARS) * ROWS_IN_A_BAR / ROWS;
    out.Byte(ORDER_SIZE).Byte(0);
    for (size_t position = 0; position < ORDER_SIZE; position++)
        out.Byte(static_cast<int>(position) % PATTERNS);
    out.Text("M.K.");  // the mark of a module with four channels

    for (const bar& music : BARS)
        for (size_t row = 0; row < ROWS_IN_A_BAR; row++)
            AppendRow(out, music, row);
    for (const instrument& voice : INSTRUMENTS)
        AppendWave(out, voice);
    files.push_back({"soundtrack/lanternfall.mod", out.bytes});
}
