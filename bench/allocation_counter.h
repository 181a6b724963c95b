// Counts the general-purpose allocations of our own code, which makes them all through operator new.
#pragma once

// How many this thread has made so far.
long AllocationCount();

// A list that keeps its memory still grows when a frame needs more than any before, and printing a message allocates.
// Both are rare, and not "per frame".
inline bool IsSteady(long allocations, long frames)
{
    constexpr long FRAMES_PER_ALLOCATION = 50;
    return allocations * FRAMES_PER_ALLOCATION <= frames;
}
