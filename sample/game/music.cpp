// The game's tune, as a four-channel tracker module: a bell over a harp and a drone.

#include "sample/game/assets.h"
#include "sample/game/paint.h"
#include "sample/writers/tracker.h"

namespace {

constexpr int ROWS_IN_A_BAR = 16;
constexpr int TICKS_IN_A_ROW = 10;
constexpr int PATTERNS_PLAYED = 128;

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

tracker_row RowOf(const bar& music, size_t row)
{
    constexpr size_t PLUCKING_ORDER[] = {0, 1, 2, 1};
    const int plucked = music.chord[PLUCKING_ORDER[row / 2 % 4]];
    const int sung = row % 4 == 0 ? music.melody[row / 4] : 0;
    return {{{row == 0 ? DRONE : 0, music.chord[0], TRACKER_SET_SPEED | TICKS_IN_A_ROW},
             {sung ? BELL : 0, sung},
             {row % 4 == 0 ? HARP : 0, plucked},
             {row % 4 == 2 ? HARP : 0, plucked}}};
}

std::vector<int8_t> WaveOf(const instrument& voice)
{
    std::vector<int8_t> wave;
    for (int i = 0; i < voice.length; i++) {
        const float left = 1 - static_cast<float>(i) / static_cast<float>(voice.length);
        const float phase = TURN * static_cast<float>(i) / voice.wave_length;
        const float level = left * left * (90 * std::sin(phase) + 35 * left * left * std::sin(phase * voice.overtone));
        wave.push_back(static_cast<int8_t>(Truncate(level)));
    }
    return wave;
}

}  // namespace

void AddMusic(game_files& files)
{
    tracker_module tune;  // untitled: the engine would print a title with no line break after it
    for (const instrument& voice : INSTRUMENTS)
        tune.instruments.push_back({voice.name, WaveOf(voice), voice.volume});
    for (const bar& music : BARS)
        for (size_t row = 0; row < ROWS_IN_A_BAR; row++)
            tune.rows.push_back(RowOf(music, row));

    // Played many times over, because the engine announces every restart on the console.
    constexpr int PATTERNS = std::size(BARS) * ROWS_IN_A_BAR / TRACKER_PATTERN_ROWS;
    for (int position = 1; position < PATTERNS_PLAYED; position++)
        tune.order.push_back(position % PATTERNS);
    files.push_back({"soundtrack/lanternfall.mod", WriteTrackerModule(tune)});
}
