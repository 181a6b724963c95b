// The tests' dedicated server, for use outside a test.
#pragma once

#include "tests/support/level_test.h"

class bench_level : public level_test {
public:
    using level_test::AddBox, level_test::Function, level_test::Join, level_test::Play, level_test::StartLevel;
    using level_test::map, level_test::Place, level_test::PollClients;

private:
    void TestBody() override {}
};
