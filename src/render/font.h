// Text on the 2D screen: single glyphs, and strings with colour escapes.
#pragma once

#include <string_view>

#include "render/gl_state.h"

// The width and height of a glyph on the 2D screen.
constexpr int GLYPH_SIZE = 8;

// Two glyphs that blink in turn; add Draw_BlinkPhase.
constexpr int TEXT_CURSOR_GLYPH = 10;

// "&f", three digits for red, green and blue in ninths, and two characters that are skipped.
constexpr int COLOR_ESCAPE_LENGTH = 7;

void Draw_LoadCharset();
bool Draw_HasScaledFont();

// The scaled font is the plain one in a game that has none.
enum class font_kind { plain, scaled };

// Glyphs that are drawn as one run of quads. Nothing else may be drawn or loaded while it exists.
class glyph_batch {
public:
    enum class blending { on, off };

    explicit glyph_batch(font_kind font = font_kind::plain, blending blend = blending::on);
    ~glyph_batch();

    void Color(const vec3& rgb, float opacity = 1);

    // The text starts with a whole colour escape.
    void ColorFromEscape(std::string_view text);

    void Glyph(int x, int y, int glyph, int width = GLYPH_SIZE, int height = GLYPH_SIZE) const;

    // With the shadow that con_3dfont asks for.
    void ShadowedGlyph(int x, int y, int glyph) const;

private:
    gl_pass pass;
    vec3 color = COLOR_WHITE;
    float alpha = 1;
};

// One shadowed glyph.
void Draw_FontChar(int x, int y, int glyph, const vec3& color = COLOR_WHITE);

// These honour colour escapes, and "&r", which goes back to white. A text that reaches the right edge goes on below.
void Draw_ColorString(int x, int y, std::string_view text);

// From the highlighted half of the font.
void Draw_AltColorString(int x, int y, std::string_view text, const vec3& color = COLOR_WHITE);

// Enlarged once more for every 5 of scale.
void Draw_ScaledColorString(int x, int y, std::string_view text, int scale, const vec3& color);

// 0 and 1 in turn, four times a second.
int Draw_BlinkPhase();
