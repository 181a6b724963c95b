// The sample palette, and its colour map.

#include "sample/writers/palette.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Builds a palette from three-colour ramps, finds indices in it by hue and lightness, and derives
// the table that darkens or brightens it. MakePalette and Shade both ask RunsBackwards which way a
// row runs, so that a lightness finds the shade meant for it. The table matches colours by
// searching the palette itself, and leaves the last two rows as they are.
constexpr int SHADES = 16;
constexpr int FIRST_FULLBRIGHT = 224;
constexpr int LIGHT_LEVELS = 64;

struct color_ramp {
    vec3 dark;
    vec3 middle;
    vec3 light;
};

// In the order of `hue`. Shadows lean to blue and highlights to yellow, which keeps shaded surfaces lively.
constexpr color_ramp RAMPS[] = {
    {{0, 0, 0}, {124, 124, 128}, {255, 255, 255}},    {{4, 18, 26}, {30, 130, 140}, {170, 240, 232}},
    {{12, 14, 24}, {98, 110, 134}, {214, 224, 236}},  {{10, 18, 12}, {82, 122, 52}, {200, 226, 136}},
    {{24, 2, 6}, {164, 26, 28}, {255, 140, 112}},     {{30, 22, 22}, {166, 138, 102}, {255, 240, 204}},
    {{30, 12, 4}, {204, 116, 24}, {255, 222, 140}},   {{16, 10, 10}, {112, 74, 46}, {212, 168, 116}},
    {{16, 8, 28}, {112, 70, 160}, {226, 196, 255}},   {{26, 12, 14}, {166, 88, 64}, {248, 196, 160}},
    {{24, 22, 22}, {150, 144, 128}, {252, 248, 232}}, {{6, 20, 18}, {62, 142, 112}, {190, 240, 208}},
    {{26, 18, 6}, {176, 138, 44}, {255, 244, 168}},   {{4, 8, 32}, {48, 98, 196}, {184, 220, 255}},
    {{88, 8, 0}, {250, 116, 12}, {255, 250, 200}},    {{8, 40, 104}, {36, 196, 236}, {240, 255, 255}},
};

bool RunsBackwards(hue row)
{
    return row >= hue::violet && row <= hue::blue;
}

color_palette MakePalette()
{
    color_palette palette;
    for (size_t index = 0; index < palette.size(); index++) {
        const color_ramp& ramp = RAMPS[index / SHADES];
        // Runs from 0 at the dark end over 1 at the middle to 2 at the light end. Grey's shade 3
        // is at 0.4, so 0.6 of the way from middle to dark: red is 124 - 74.4, cut to 49.
        float along = static_cast<float>(index % SHADES) / (SHADES - 1) * 2;
        if (RunsBackwards(static_cast<hue>(index / SHADES)))
            along = 2 - along;
        const vec3 color = ramp.middle + ((along < 1 ? ramp.dark : ramp.light) - ramp.middle) * std::fabs(along - 1);
        palette[index] = {static_cast<uint8_t>(color.x), static_cast<uint8_t>(color.y), static_cast<uint8_t>(color.z)};
    }
    return palette;
}

int NearestLitIndex(const color_palette& palette, rgba_color color, int level)
{
    // Level 0 doubles a channel, level 32 keeps it and level 63 leaves a thirty-second. Doubled
    // values may exceed 255, and are compared as they are.
    const auto lit = [level](int channel) { return channel * (LIGHT_LEVELS - level) * 2 / LIGHT_LEVELS; };
    const auto square = [](int value) { return value * value; };
    const int red = lit(color.red);
    const int green = lit(color.green);
    const int blue = lit(color.blue);
    int nearest = 0;
    int least_error = INT_MAX;
    // Stops before the fullbright rows, whose colours don't dim and would glow in a shadow.
    for (int index = 0; index < FIRST_FULLBRIGHT; index++) {
        const rgba_color& other = palette[static_cast<size_t>(index)];
        const int error = square(other.red - red) + square(other.green - green) + square(other.blue - blue);
        // On a tie the lowest index stays.
        if (error < least_error) {
            least_error = error;
            nearest = index;
        }
    }
    return nearest;
}

}  // namespace

const color_palette& SamplePalette()
{
    // Made on the first call and then shared, so the returned reference stays valid.
    static const color_palette palette = MakePalette();
    return palette;
}

uint8_t Shade(hue row, float lightness)
{
    // Adding a half rounds to the nearest shade: 0.5 gives 7.5 + 0.5, shade 8.
    const int step = static_cast<int>(std::clamp(lightness, 0.0f, 1.0f) * (SHADES - 1) + 0.5f);
    const int index = static_cast<int>(row) * SHADES + (RunsBackwards(row) ? SHADES - 1 - step : step);
    // Only the lightest shade of the last row, 15 * 16 + 15 = 255, is affected, and becomes 254.
    return static_cast<uint8_t>(std::min(index, CLEAR_INDEX - 1));
}

file_bytes WriteColorMap(const color_palette& palette)
{
    byte_writer out;
    for (int level = 0; level < LIGHT_LEVELS; level++) {
        int index = 0;
        for (const rgba_color& color : palette) {
            out.Byte(index >= FIRST_FULLBRIGHT ? index : NearestLitIndex(palette, color, level));
            index++;
        }
    }
    return out.bytes;
}
