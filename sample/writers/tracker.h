// Four-channel tracker modules.
#pragma once

#include <array>

#include "sample/writers/bytes.h"

constexpr int TRACKER_PATTERN_ROWS = 64;

// Effects, to be combined with their value. A tick lasts 20 ms, and a row six of them until the speed is set.
constexpr int TRACKER_END_PATTERN = 0xd00;
constexpr int TRACKER_SET_SPEED = 0xf00;

struct tracker_instrument {
    std::string name;
    std::vector<int8_t> samples;  // an even number
    int volume = 64;              // at most
    bool looping = false;
};

struct tracker_note {
    int instrument = 0;  // from 1; 0 starts no note
    int semitone = 0;    // from 0 to 35; at 12 an instrument plays 8363 samples a second
    int effect = 0;
};

// The first and the last channel sound on the left, the others on the right.
using tracker_row = std::array<tracker_note, 4>;

struct tracker_module {
    std::string title;
    std::vector<tracker_instrument> instruments;
    std::vector<tracker_row> rows;  // cut into patterns; the last is filled up with empty rows
    std::vector<int> order = {0};   // the patterns as they are played; at most 128
};

file_bytes WriteTrackerModule(const tracker_module& module);
