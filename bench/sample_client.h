// A client of the sample game, with the game's own settings.
#pragma once

#include "tests/support/engine_test.h"

class sample_client : public test_engine {
public:
    // It draws off screen at 640 x 480 and plays to no sound card. The software driver gets that many threads, unless
    // LP_NUM_THREADS says otherwise.
    explicit sample_client(unsigned driver_threads = 1);

    // Enters the first level and sets up a view across its court, for a benchmark that goes on to draw by itself.
    void LookAcrossCourt();

    // A random point in the open air of that view.
    static vec3 AnywhereInCourt();
};
