// Text on the 2D screen: single glyphs, and strings with colour escapes.
#pragma once

#include <string_view>

// The width and height of a glyph on the 2D screen.
constexpr int GLYPH_SIZE = 8;

void Draw_LoadCharset();

// In the current colour, as far as the texture environment applies it.
void Draw_FontChar(int x, int y, int glyph);

// From the scaled font. The position is multiplied by the size in whole glyphs.
void Draw_ScaledChar(int x, int y, int glyph, int height, int width);
bool Draw_HasScaledFont();

// These start in the current colour and leave it white. "&f" with three digits and two more characters sets the
// colour in ninths, "&r" resets it. They read at most count characters, or all with 0.
void Draw_ColorString(int x, int y, std::string_view text, int count = 0);

// From the highlighted half of the font.
void Draw_AltColorString(int x, int y, std::string_view text, int count = 0);

// Enlarged once more for every 5 of scale.
void Draw_ScaledColorString(int x, int y, std::string_view text, int count, int scale);

// 0 and 1 in turn, four times a second.
int Draw_BlinkPhase();
