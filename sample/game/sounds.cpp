// The game's sounds: each is a gliding tone mixed with filtered noise.

#include <algorithm>

#include "sample/game/assets.h"
#include "sample/game/paint.h"
#include "sample/writers/wav.h"

namespace {

// Renders the tables of recipes into WAV files, one for each row. AddSounds passes a row to
// Synthesize, which works sample by sample and carries the phase of the tone and two filter levels
// from one sample to the next. Rows of ONE_SHOTS start quickly and die away, while rows of LOOPS
// keep sounding and are written with a loop start. The noise comes from the painting functions, so
// a recipe gives the same samples every time.
constexpr int SAMPLE_RATE = 22050;
constexpr float ATTACK_SECONDS = 0.004f;

struct sound_recipe {
    const char* name;
    float seconds;
    float first_hz;
    float last_hz;
    float noise;    // its share of the mix
    float hiss_hz;  // above this the noise is muffled
    float clang;    // how metallic the tone is
    float volume;
    // At 0 the pitch slides evenly. Otherwise it must be at least 2, since the glide is divided by
    // one less than this.
    float steps = 0;  // the glide moves in this many notes
};

// clang-format off
constexpr sound_recipe ONE_SHOTS[] = {
    // name                    seconds first  last  noise  hiss  clang  volume
    {"weapons/pistol",           0.22f, 1500,  180, 0.4f,  5000, 1.5f,  0.7f},
    {"weapons/launch",           0.6f,   160,   50, 0.8f,  1400, 0.5f,  0.9f},
    {"player/jump",              0.14f,  170,  260, 0.4f,   900, 0,     0.4f},
    {"player/pain",              0.25f,  260,  150, 0.2f,  1200, 0.8f,  0.7f},
    {"player/death",             0.9f,   240,   55, 0.2f,   900, 1,     0.8f},
    {"warden/alert",             0.5f,   220,  440, 0.05f, 2000, 2.5f,  0.7f, 3},
    {"warden/throw",             0.35f,  300,  900, 0.5f,  2500, 1,     0.6f},
    {"warden/pain",              0.3f,   520,  480, 0.2f,  4000, 3,     0.6f},
    {"warden/death",             1.1f,   420,   60, 0.3f,  2500, 3,     0.8f, 9},
    {"items/take",               0.3f,   523, 1047, 0,     1000, 0.4f,  0.5f, 3},
    {"world/secret",             0.9f,   392, 1568, 0,     1000, 0.6f,  0.5f, 5},
    {"world/move",               1.1f,    60,   75, 0.6f,   350, 2,     0.7f},
    {"world/stop",               0.3f,    90,   45, 0.5f,   500, 1.5f,  0.8f},
    {"world/teleport",           0.7f,   200, 2400, 0.2f,  4000, 1,     0.5f},
    // The engine itself asks for the rest by name.
    {"misc/menu1",               0.07f,  880,  880, 0,     1000, 0.3f,  0.35f},
    {"misc/menu2",               0.2f,   587,  880, 0,     1000, 0.4f,  0.4f, 2},
    {"misc/menu3",               0.06f,  660,  600, 0.1f,  3000, 0.3f,  0.35f},
    {"misc/talk",                0.18f, 1175,  880, 0,     1000, 0.2f,  0.35f, 2},
    {"misc/h2ohit1",             0.5f,   300,  700, 0.9f,  2200, 0,     0.6f},
    {"weapons/r_exp3",           1.3f,    90,   28, 0.8f,   500, 0.5f,  1},
    {"weapons/tink1",            0.12f, 2600, 2500, 0.1f,  6000, 1,     0.3f},
    {"weapons/ric1",             0.25f, 3200, 1200, 0.2f,  6000, 0.3f,  0.3f},
    {"weapons/ric2",             0.3f,  2600,  900, 0.2f,  6000, 0.3f,  0.3f},
    {"weapons/ric3",             0.2f,  3600, 1800, 0.2f,  6000, 0.3f,  0.3f},
    {"weapons/lhit",             0.4f,   120,  100, 0.6f,  6000, 4,     0.6f},
    {"weapons/lstart",           0.4f,   100,  400, 0.6f,  6000, 4,     0.6f},
    {"wizard/hit",               0.25f,  700,  200, 0.6f,  3000, 1,     0.5f},
    {"hknight/hit",              0.25f,  400,  120, 0.7f,  2000, 1,     0.6f},
    {"boss1/out1",               1.2f,    70,  140, 0.8f,   700, 1,     0.8f},
    {"demon/dland2",             0.2f,   110,   50, 0.5f,   600, 0,     0.7f},
    {"ambience/thunder1",        2.5f,    50,   25, 0.95f,  220, 0,     1},
    {"autofoot",                 0.09f,  140,   80, 0.7f,  1100, 0,     0.35f},
    {"autofot2",                 0.14f,   90,   50, 0.6f,   600, 0,     0.5f},
    {"beat1",                    0.18f,   70,   45, 0.05f,  200, 0,     0.8f},
    {"spark1",                   0.12f,  120,  120, 0.7f,  8000, 5,     0.3f},
    {"spark2",                   0.2f,   100,  130, 0.7f,  8000, 5,     0.3f},
    {"spark3",                   0.08f,  150,  110, 0.8f,  8000, 5,     0.3f},
    {"spark4",                   0.25f,   90,  100, 0.6f,  8000, 5,     0.3f},
};

// A noise share of 1 leaves nothing of the tone, so the pitches can stay 0.
constexpr sound_recipe LOOPS[] = {
    {"ambience/water1",          3,        0,    0, 1,     1500, 0,     0.25f},
    {"ambience/wind2",           4,        0,    0, 1,      260, 0,     0.5f},
    {"ambience/fire",            2,        0,    0, 1,      600, 0,     0.35f},
};
// clang-format on

std::vector<float> Synthesize(const sound_recipe& recipe, bool looped)
{
    const float count = recipe.seconds * SAMPLE_RATE;
    // The share of the gap to its input that a one-pole filter closes in one sample. At 1000 Hz it
    // is about 0.25, and at 260 Hz about 0.07, which muffles far more.
    const float smoothing = 1 - std::exp(-TURN * recipe.hiss_hz / SAMPLE_RATE);
    std::vector<float> samples;
    float phase = 0;
    float hiss = 0;
    float rumble = 0;
    // A float counts whole numbers exactly up to 2^24, far above the 88200 samples of the longest
    // recipe, 4 seconds.
    for (float i = 0; i < count; i++) {
        const float along = i / count;
        // `along` stays below 1, so the floor ends at steps - 1 and the last note is exactly
        // last_hz. Three steps from 523 to 1047 Hz give 523, 785 and 1047.
        const float glide = recipe.steps > 0 ? std::floor(along * recipe.steps) / (recipe.steps - 1) : along;
        // The phase is summed up, not computed from time times pitch, so the wave stays unbroken
        // when the pitch jumps to another note.
        phase += TURN * std::lerp(recipe.first_hz, recipe.last_hz, glide) / SAMPLE_RATE;
        // The inner sine bends the phase at 1.41 times the pitch. As that is no whole multiple,
        // the added partials sound like struck metal; a clang of 0 leaves a pure sine.
        const float tone = std::sin(phase + recipe.clang * std::sin(phase * 1.41f));

        // Speckle is stretched from 0..1 to -1..1 before filtering. hiss_hz also picks the row of
        // the noise, so recipes with the same value share the same raw noise.
        hiss += smoothing * (2 * Speckle(i, recipe.hiss_hz) - 1 - hiss);
        // A second pass through the same filter cuts the high frequencies more steeply than one
        // would.
        rumble += smoothing * (hiss - rumble);
        // Filtering takes loudness away, roughly with the square root of the smoothing. Dividing
        // by that root keeps a dull rumble about as strong as a bright hiss.
        const float noise = rumble * 1.6f / std::sqrt(smoothing);

        // The level of a loop wavers between 0.4 and 1.4 and repeats after 4 units, just what
        // `along * 4` covers, so its end meets its start. A single sound rises over about 88
        // samples, which avoids a click, and then falls towards 0.
        const float envelope = looped ? 0.4f + Clouds(along * 4, recipe.hiss_hz, 1, 4)
                                      : Fade(0, ATTACK_SECONDS * SAMPLE_RATE, i) * std::pow(1 - along, 1.8f);
        // tanh bends peaks smoothly and keeps them within 1, so no sample exceeds the recipe's
        // volume even where the envelope is above 1.
        samples.push_back(recipe.volume * std::tanh(std::lerp(tone, noise, recipe.noise) * envelope));
    }
    return samples;
}

// Names bring their own folder: "weapons/pistol" becomes "sound/weapons/pistol.wav".
std::string PathOf(const sound_recipe& recipe)
{
    return std::string("sound/") + recipe.name + ".wav";
}

}  // namespace

void AddSounds(game_files& files)
{
    for (const sound_recipe& recipe : ONE_SHOTS)
        files.push_back({PathOf(recipe), WriteWav(Synthesize(recipe, false), {.rate = SAMPLE_RATE})});
    // A loop start of 0 repeats the whole recording, with no separate opening.
    for (const sound_recipe& recipe : LOOPS)
        files.push_back({PathOf(recipe), WriteWav(Synthesize(recipe, true), {.rate = SAMPLE_RATE, .loop_start = 0})});
}
