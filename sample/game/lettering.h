// The game's alphabet and icons. One set of pen strokes gives both the small font and the large headings.
#pragma once

#include "sample/writers/palette.h"

// Strokes are words of digit pairs, the x and y of the points that the pen passes: "000646" is an L.
struct pen {
    hue color = hue::brass;
    float scale = 2;      // pixels to a step of the grid
    float weight = 1.3f;  // half the width of a line
    float brightness = 1;
};

// Icons fill a grid of 0 to 8.
constexpr const char* LANTERN_ICON = "4041 124172 2227 6267 1777 3858";

void DrawStrokes(indexed_image& image, std::string_view strokes, float left, float top, const pen& style);

// Letters are 6 steps tall. Returns the width.
int DrawHeading(indexed_image& image, std::string_view text, float left, float top, const pen& style = {});

// A clear picture just large enough for the lines, which lie `spacing` pixels apart.
indexed_image Heading(std::initializer_list<std::string_view> lines, const pen& style = {}, int spacing = 20);

// In the small font, 8 pixels to a character.
void DrawSmallText(indexed_image& image, std::string_view text, int left, int top, hue color = hue::bone);

// All 256 characters, 16 to a row, on colour 0.
indexed_image ConsoleFont();
