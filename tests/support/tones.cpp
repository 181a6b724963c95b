// Making tones, and measuring them in what was played.

#include "tests/support/tones.h"

#include <algorithm>
#include <complex>
#include <numbers>
#include <numeric>

#include "core/byte_reader.h"

namespace {

// Synthesises sine tones and analyses recorded sound. A recording is split once into two float
// channels, which the measuring methods then only read. The levels correlate a channel with one
// chosen pitch, while pitch, onset and gaps are taken from the left channel alone. Times are
// sample counts divided by the rate.
constexpr double TURN = 2 * std::numbers::pi;
constexpr int WINDOWS_A_SECOND = 20;
// In 16-bit steps this lies between 163 and 164.
constexpr float SILENCE = 0.005f;

bool IsAudible(float sample)
{
    return std::abs(sample) > SILENCE;
}

double Level(const std::vector<float>& samples, double hertz, int rate)
{
    // At 44100 Hz a window has 2205 samples. What is left over at the end is not measured, and
    // there must be at least one full window to average.
    const std::size_t size = rate / WINDOWS_A_SECOND;
    const std::size_t windows = samples.size() / size;
    double total = 0;
    for (std::size_t window = 0; window < windows; window++) {
        std::complex<double> sum;
        // Turning each sample back by the pitch's phase makes that pitch add up while others
        // mostly cancel. The magnitude ignores where in its cycle the tone began.
        for (std::size_t index = 0; index < size; index++)
            sum += double{samples[window * size + index]} * std::polar(1.0, TURN * hertz * index / rate);
        // A sine of amplitude a sums to about a * size / 2, so this gives back a.
        total += 2 * std::abs(sum) / size;
    }
    return total / windows;
}

}  // namespace

std::vector<float> Tone(double hertz, double seconds, int rate, float amplitude)
{
    std::vector<float> samples(std::lround(seconds * rate));
    for (std::size_t index = 0; index < samples.size(); index++)
        samples[index] = amplitude * static_cast<float>(std::sin(TURN * hertz * index / rate));
    return samples;
}

recording::recording(std::string_view bytes, int frames_a_second) : rate(frames_a_second)
{
    // A frame is four bytes, left before right; an incomplete last one is dropped.
    for (byte_reader in(AsBytes(bytes)); in.Remaining() >= 4;) {
        left.push_back(in.Int16() / 32768.0f);
        right.push_back(in.Int16() / 32768.0f);
    }
}

double recording::LeftLevel(double hertz) const
{
    return Level(left, hertz, rate);
}

double recording::RightLevel(double hertz) const
{
    return Level(right, hertz, rate);
}

double recording::Pitch() const
{
    std::vector<double> periods;
    double last_crossing = 0;
    for (std::size_t index = 1; index < left.size(); index++) {
        if (left[index - 1] < 0 && left[index] >= 0) {
            // The crossing is interpolated: from -0.1 at 9 to 0.3 at 10 it lies at 10 - 0.3 / 0.4
            // = 9.25.
            const double crossing = index - double{left[index]} / (left[index] - left[index - 1]);
            periods.push_back(crossing - last_crossing);
            last_crossing = crossing;
        }
    }

    // The middle half, which a dropout on a busy machine does not reach.
    std::ranges::sort(periods);
    // Of 8 sorted distances this skips 2 and keeps 4.
    const std::span usual = std::span(periods).subspan(periods.size() / 4, periods.size() / 2);
    // The rate over the mean distance: 4 distances totalling 400 samples at 44100 Hz make 441 Hz.
    return rate * static_cast<double>(usual.size()) / std::accumulate(usual.begin(), usual.end(), 0.0);
}

double recording::OnsetSeconds() const
{
    // A silent recording gives its full length.
    return static_cast<double>(std::ranges::find_if(left, IsAudible) - left.begin()) / rate;
}

double recording::LongestGapSeconds() const
{
    int longest = 0;
    int run = 0;
    // Silence before the onset does not count, but silence at the end does.
    for (auto sample = std::ranges::find_if(left, IsAudible); sample != left.end(); ++sample) {
        run = IsAudible(*sample) ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return static_cast<double>(longest) / rate;
}

double recording::Peak() const
{
    float peak = 0;
    for (std::size_t index = 0; index < left.size(); index++)
        peak = std::max({peak, std::abs(left[index]), std::abs(right[index])});
    return peak;
}
