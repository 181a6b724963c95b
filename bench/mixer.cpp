// The mixer with every dynamic channel playing.

#include "sound/mixer.h"

#include <algorithm>

#include "bench/measure.h"
#include "bench/suites.h"
#include "core/arguments.h"
#include "core/random.h"
#include "core/text.h"
#include "sample/writers/wav.h"
#include "sound/channels.h"
#include "tests/support/engine_test.h"

namespace {

// Keeps every dynamic channel busy with looping noise and times the mixing of a tenth of a second
// of sound. The speed is the length of sound made per second of processor time. After the
// measurement all channels must still be audible, since silent ones would flatter the mixer.
constexpr int ROUNDS_A_SECOND = 10;
constexpr double SLOWEST = 300;

// Makes one second of random samples and loops it from its first sample, so that it does not run
// out during the measurement. The file must be written before it is precached by its name below
// the sound folder.
sfx_t* LoopingNoise(const test_folder& folder, const char* name, int bits)
{
    std::vector<float> samples(S_OutputRate());
    std::ranges::generate(samples, [] { return COM_RandomFloat(2) - 1; });
    folder.Write(std::string("sound/") + name,
                 WriteWav(samples, {.rate = S_OutputRate(), .bits = bits, .loop_start = 0}));
    return S_PrecacheSound(name);
}

double MixOneRound()
{
    return CpuSeconds([] { S_PaintChannels(sound_clock.painted_time + S_OutputRate() / ROUNDS_A_SECOND); });
}

}  // namespace

void MeasureMixer()
{
    test_engine engine;
    engine.StartCore();
    COM_InitArgv(std::vector<std::string>{"", "-simsound"});
    S_Init();

    sfx_t* const sounds[] = {LoopingNoise(engine.folder, "coarse.wav", 8), LoopingNoise(engine.folder, "fine.wav", 16)};
    // Odd entities play the 16-bit sound and even ones the 8-bit, so both sample widths are mixed
    // at once.
    for (int entity = 1; entity <= DYNAMIC_CHANNELS; entity++)
        S_StartSound(entity, 1, sounds[entity % 2], {static_cast<float>(entity), 100, 0}, 1, 1);

    // A round of 0.25 ms gives 1 / (0.00025 * 10) = 400 times real time.
    const double speed = 1 / (MedianSeconds({MixOneRound})[0] * ROUNDS_A_SECOND);
    if (!std::ranges::all_of(channels.Dynamic(), &channel_t::IsAudible))
        throw std::runtime_error("a channel fell silent");
    PrintRow({.what = "Mixer, 128 busy channels",
              .target = "300 times real time",
              .measured = COM_Format("%.0f times at %i Hz", speed, S_OutputRate()),
              .met = speed >= SLOWEST});
}
