// Painting by formula.

#include "sample/game/paint.h"

#include <algorithm>

namespace {

// Builds the game's images from repeatable noise and simple distance formulas. Speckle hashes a
// grid cell to a number, SmoothSpeckle blends the four cells around a point, and Clouds adds that
// blend up at several sizes. Nothing here keeps state, so the same arguments give the same picture
// on every run.
constexpr int OCTAVES = 4;
constexpr float PALETTE_STEP = 1.0f / 15;

float SmoothSpeckle(float x, float y, float period, int seed)
{
    // Corners wrap before they are hashed, which makes the noise tile. With a period of 4, corner
    // 4 becomes 0 and corner -1 becomes 3, because floor also rounds negative quotients down.
    const auto corner = [&](float column, float row) {
        return Speckle(column - period * std::floor(column / period), row - period * std::floor(row / period), seed);
    };
    const float left = std::floor(x);
    const float top = std::floor(y);
    const float across = Fade(0, 1, x - left);
    return std::lerp(std::lerp(corner(left, top), corner(left + 1, top), across),
                     std::lerp(corner(left, top + 1), corner(left + 1, top + 1), across), Fade(0, 1, y - top));
}

}  // namespace

float Speckle(float x, float y, int seed)
{
    uint32_t bits = 0;
    // The 1 added to the seed keeps seed 0 at cell (0, 0) from hashing three zeros, which would
    // give 0.
    for (int part : {seed + 1, Truncate(std::floor(x)), Truncate(std::floor(y))}) {
        bits = (bits + static_cast<uint32_t>(part)) * 0x9e3779b1u;  // the golden ratio scatters bits evenly
        bits ^= bits >> 15;
    }
    return static_cast<float>(bits & UINT16_MAX) / UINT16_MAX;
}

float Clouds(float x, float y, float size, float period, int seed)
{
    float sum = 0;
    float weights = 0;
    for (int octave = 0; octave < OCTAVES; octave++, size /= 2) {
        // Size and period shrink together, so the octaves repeat over the same distance. For size
        // 32 and period 128 the wraps are 4, 8, 16 and 32 cells, weighted 32, 16, 8 and 4.
        sum += size * SmoothSpeckle(x / size, y / size, period / size, seed * OCTAVES + octave);
        weights += size;
    }
    return sum / weights;
}

float Fade(float from, float to, float value)
{
    // `from` and `to` must differ, as their difference is the divisor.
    const float along = std::clamp((value - from) / (to - from), 0.0f, 1.0f);
    return along * along * (3 - 2 * along);
}

float FromGrid(float position, float spacing)
{
    // With a spacing of 32, position 40 gives 8 and 50 gives 14; the result peaks at half the
    // spacing.
    return std::fabs(position - spacing * std::round(position / spacing));
}

uint8_t Dithered(hue row, float lightness, float x, float y)
{
    return Shade(row, lightness + (Speckle(x, y) - 0.5f) * PALETTE_STEP);
}

rgba_color TrueColor(const vec3& color, float opacity)
{
    // Clamping comes first because converting a float beyond the range of uint8_t is undefined.
    const auto level = [](float value) { return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * UINT8_MAX); };
    return {level(color.x), level(color.y), level(color.z), level(opacity)};
}

indexed_image Panel(int width, int height)
{
    const auto bottom = static_cast<float>(height - 1);
    const auto right = static_cast<float>(width - 1);
    return Paint(width, height, [&](float x, float y) {
        const float inset = std::min({x, y, right - x, bottom - y});
        if (inset < 1)
            return Shade(hue::brass, x == 0 || y == 0 ? 0.65f : 0.4f);
        return Shade(hue::slate, inset < 2 ? 0 : 0.07f);
    });
}
