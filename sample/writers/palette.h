// The sample palette, and its colour map.
#pragma once

#include "sample/writers/images.h"

// The palette's rows of 16 shades. The engine gives some of them a meaning: it recolours rows 1 and 6 on players,
// takes blood from row 4, expects rows 8 to 13 to run from light to dark, and draws the last two at full brightness.
enum class hue { grey, teal, slate, moss, red, sand, amber, wood, violet, clay, bone, jade, brass, blue, fire, aether };

constexpr uint8_t CLEAR_INDEX = 255;

const color_palette& SamplePalette();

// The sample palette's index for a lightness from 0 (darkest) to 1; values beyond are clamped. Never CLEAR_INDEX.
uint8_t Shade(hue row, float lightness);

// gfx/colormap.lmp: for 64 light levels, from double brightness down to dark, the nearest index to each colour.
file_bytes WriteColorMap(const color_palette& palette = SamplePalette());
