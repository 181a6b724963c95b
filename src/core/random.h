// The engine's one random-number generator.
#pragma once

constexpr int COM_RAND_MAX = 0x7fff;

void COM_SeedRandom(unsigned seed);

// From 0 to COM_RAND_MAX.
int COM_Rand();

// From 0 to limit, both included.
inline float COM_RandomFloat(float limit = 1)
{
    return static_cast<float>(COM_Rand()) * (limit / COM_RAND_MAX);
}

// True with a probability of `times` in `out_of`.
inline bool COM_Chance(float times, float out_of)
{
    return COM_RandomFloat(out_of) < times;
}
