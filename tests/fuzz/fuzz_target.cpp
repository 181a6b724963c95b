// The list of fuzz targets.

#include "tests/fuzz/fuzz_target.h"

namespace {

// Creates the list on first use, so the static initialisers of other files can register targets in
// any order.
std::vector<fuzz_target>& Registry()
{
    static std::vector<fuzz_target> targets;
    return targets;
}

}  // namespace

bool RegisterFuzzTarget(const fuzz_target& target)
{
    Registry().push_back(target);
    return true;
}

const std::vector<fuzz_target>& FuzzTargets()
{
    return Registry();
}
