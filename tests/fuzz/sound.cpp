// WAV files, from loading to mixing.

#include "sound/sound.h"

#include "core/arguments.h"
#include "sample/writers/wav.h"
#include "sound/mixer.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// Writes the input as a WAV file, plays it by name and mixes until 300 past the painted time. Then
// the sounds are stopped, the cache is emptied and the clock is set back, so that the next input,
// which has the same name, is loaded afresh and starts from the same state.
std::vector<file_bytes> StartSound(test_engine& engine)
{
    engine.StartCore();
    COM_InitArgv(std::vector<std::string>{"", "-simsound"});
    S_Init();
    const std::vector<float> samples(40, 0.5f);
    return {WriteWav(samples), WriteWav(samples, {.rate = 8000, .bits = 8, .loop_start = 10}),
            WriteWav(samples, {.rate = 44100, .loop_start = 4, .loop_length = 20})};
}

void PlayWav(test_engine& engine, byte_span input)
{
    engine.folder.Write("sound/input.wav", input);
    S_LocalSound("input.wav");
    S_PaintChannels(sound_clock.painted_time + 300);
    S_StopAllSounds(false);
    Cache_Flush_f();
    sound_clock = {};
}

const bool registered = RegisterFuzzTarget({"wav", StartSound, PlayWav});

}  // namespace
