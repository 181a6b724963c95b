// Fuzz targets: the places where a stranger's bytes enter the engine. scripts/fuzz.sh searches them for faults, and
// the tests replay their seeds and the inputs kept in findings/NAME/.
#pragma once

#include <vector>

#include "sample/writers/bytes.h"
#include "tests/support/engine_test.h"

struct fuzz_target {
    const char* name;

    // Starts the engine, once, and returns valid inputs for the search to start from.
    std::vector<file_bytes> (*start)(test_engine& engine);

    // Feeds it one input and leaves it ready for the next. An error that the engine may answer with is caught here:
    // whatever escapes is a finding, as are a crash, a hang and a sanitizer's report.
    void (*run)(test_engine& engine, byte_span input);
};

// Each target's file registers it by initialising a constant with this.
bool RegisterFuzzTarget(const fuzz_target& target);

const std::vector<fuzz_target>& FuzzTargets();
