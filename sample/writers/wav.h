// WAV files.
#pragma once

#include <optional>

#include "sample/writers/bytes.h"

struct wav_options {
    int rate = 22050;
    int bits = 16;     // or 8
    int channels = 1;  // the samples of several channels alternate
    std::optional<int> loop_start = {};
    std::optional<int> loop_length = {};  // without it the loop runs to the end
};

// Samples run from -1 to 1, and are clipped to that.
file_bytes WriteWav(const std::vector<float>& samples, const wav_options& options = {});
