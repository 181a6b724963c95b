// Sound on the engine's core alone, with either the fake device or one that writes to a file.
#pragma once

#include "sample/writers/wav.h"
#include "sound/sound.h"
#include "tests/support/engine_test.h"
#include "tests/support/tones.h"

// The listener stands at the origin, with the right ear towards +y.
constexpr vec3 RIGHT{0, 1, 0};
constexpr int PLAYER = 1;

class sound_test : public engine_test {
protected:
    ~sound_test() override;

    // At full master volume. Returns what start-up printed.
    std::string StartSound(std::vector<std::string> options = {"-simsound"});

    // Writes the file and precaches it.
    sfx_t* AddSound(const std::string& name, const file_bytes& wav);

    // A frame's work for sound and CD.
    static void Update();

    // Runs frames until the device has been given that much more, and returns it.
    recording Record(double seconds);

    // The same, once what was mixed ahead has had time to pass.
    recording RecordAfresh(double seconds);

    int device_rate = 44100;
    double mixed_ahead_seconds = 0.5;
};
