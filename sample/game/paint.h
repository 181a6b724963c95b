// Painting by formula: every image of the game is a function of x and y.
#pragma once

#include <numbers>

#include "sample/writers/palette.h"

constexpr float TURN = 2 * std::numbers::pi_v<float>;  // in radians

// Calls `color(x, y)`, with whole numbers as floats, for every pixel.
template <typename Color>
auto Paint(int width, int height, Color color)
{
    image_of<decltype(color(0.0f, 0.0f))> image(width, height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            image.At(x, y) = color(static_cast<float>(x), static_cast<float>(y));
    return image;
}

// From 0 to 1, and always the same for the same cell of the unit grid.
float Speckle(float x, float y, int seed = 0);

// Smooth noise from 0 to 1, whose largest features are `size` wide. It repeats after `period`, a multiple of the size.
float Clouds(float x, float y, float size, float period, int seed = 0);

// 0 up to `from`, 1 from `to` on, and an easy curve between.
float Fade(float from, float to, float value);

// The distance to the nearest multiple of the spacing.
float FromGrid(float position, float spacing);

// A shade with enough grain to hide the steps of the palette.
uint8_t Dithered(hue row, float lightness, float x, float y);

// Components and opacity run from 0 to 1.
rgba_color TrueColor(const vec3& color, float opacity = 1);

// A dark plate with a brass rim.
indexed_image Panel(int width, int height);
