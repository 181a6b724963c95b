// Loading sounds from WAV files into the cache. Private to this folder.
#pragma once

#include "sound/sound.h"

constexpr int NO_LOOP = -1;

// A sound at the output's rate, in one channel. Its signed samples follow the record.
struct sfxdata_t {
    int length = 0;            // in samples; at least 1
    int loop_start = NO_LOOP;  // below the length
    int width = 0;             // bytes a sample

    template <typename Sample>
    std::span<Sample> Samples()
    {
        return {reinterpret_cast<Sample*>(this + 1), static_cast<std::size_t>(length)};
    }
};

// The sound's data, loaded unless the cache has it; null when the file is missing or unusable, which is reported (a
// file that is no WAV file at all, and one in stereo, only to a developer). It lasts until the next hunk or cache
// allocation.
sfxdata_t* S_LoadSound(sfx_t& sfx);
