// Making tones, and measuring them in what was played.
#pragma once

#include <string>
#include <vector>

// Samples from -1 to 1.
std::vector<float> Tone(double hertz, double seconds, int rate, float amplitude = 0.5f);

// 16-bit stereo, taken apart and scaled to run from -1 to 1.
struct recording {
    recording(std::string_view bytes, int frames_a_second);

    std::vector<float> left;
    std::vector<float> right;
    int rate;

    // The amplitude of that pitch, averaged over windows of 50 ms.
    double LeftLevel(double hertz) const;
    double RightLevel(double hertz) const;

    // The pitch on the left, from the usual distance between its upward crossings of zero.
    double Pitch() const;

    // On the left: when the first sound comes, and the longest silence from then on.
    double OnsetSeconds() const;
    double LongestGapSeconds() const;

    double Peak() const;
};
