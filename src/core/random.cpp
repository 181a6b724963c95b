// The engine's one random-number generator.

#include "core/random.h"

#include <cstdint>

namespace {

// A 64-bit linear congruential generator. Only its top bits are handed out, since the low ones repeat quickly.
constexpr std::uint64_t MULTIPLIER = 6364136223846793005u;
constexpr std::uint64_t INCREMENT = 1442695040888963407u;
constexpr int DISCARDED_BITS = 64 - 15;

std::uint64_t state = 1;

}  // namespace

void COM_SeedRandom(unsigned seed)
{
    state = seed;
}

int COM_Rand()
{
    state = state * MULTIPLIER + INCREMENT;
    return static_cast<int>(state >> DISCARDED_BITS);
}
