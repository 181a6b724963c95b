// The fonts, and the glyphs and strings drawn from them.
#include "render/font.h"

#include <algorithm>

#include "core/console.h"
#include "core/error.h"
#include "core/host_state.h"
#include "core/resources/texture.h"
#include "core/resources/wad.h"
#include "render/screen_layers.h"
#include "render/variables.h"
#include "render/video.h"

namespace {

constexpr const char* CHARSET_IMAGES[] = {"gfx/wad/conchars", "gfx/wad/charset", "gfx/charset", "gfx/conchar"};
constexpr int CELLS_A_SIDE = 16;
// 16 cells of 8 pixels make a side of 128, so the lump must hold at least 16384 bytes.
constexpr int CHARSET_LUMP_SIZE = CELLS_A_SIDE * GLYPH_SIZE;

constexpr int RESET_ESCAPE_LENGTH = 2;
constexpr int RIGHT_MARGIN = 16;
constexpr int SCALE_STEP = 5;
constexpr int MAX_MAGNIFICATION = 1024;
constexpr int BLINKS_A_SECOND = 4;

int charset_texture = 0;
int scaled_font_texture = 0;

int LoadCharsetLump()
{
    const byte_span lump = W_GetLumpName("conchars");
    std::vector<byte> pixels(CHARSET_LUMP_SIZE * CHARSET_LUMP_SIZE);
    if (lump.size() < pixels.size())
        Sys_Error("The lump conchars of gfx.wad is smaller than %d x %d", CHARSET_LUMP_SIZE, CHARSET_LUMP_SIZE);
    // Index 0 is the background of the lump's glyphs. It has to become the transparent index, or
    // each glyph would stand in a filled box.
    std::ranges::replace_copy(lump.first(pixels.size()), pixels.begin(), 0, TRANSPARENT_INDEX);
    return GL_LoadTexture("charset", CHARSET_LUMP_SIZE, CHARSET_LUMP_SIZE, pixels, false, true, INDEXED_PIXEL_BYTES);
}

// Adds one quad to a run that glyph_batch has begun. The low byte of the glyph picks the cell: 65
// gives column 1 and row 4, so s runs from 1/16 to 2/16 and t from 4/16 to 5/16.
void DrawCell(int x, int y, int glyph, int width, int height)
{
    // A char may be negative, and the cast brings it back to 0 to 255: -63 becomes 193. Without it
    // the remainder and the quotient below would be negative.
    const auto code = static_cast<byte>(glyph);
    if (code == ' ')
        return;
    for (const auto& [right, down] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
        glTexCoord2f(static_cast<float>(code % CELLS_A_SIDE + right) / CELLS_A_SIDE,
                     static_cast<float>(code / CELLS_A_SIDE + down) / CELLS_A_SIDE);
        // The sum is made in double, so a large position plus a large size cannot overflow an int.
        glVertex2d(static_cast<double>(x) + right * width, static_cast<double>(y) + down * height);
    }
}

void DrawString(int left, int y, std::string_view text, int size, int highlight, const vec3& color)
{
    if (y <= -GLYPH_SIZE || text.empty())
        return;

    // Built only after the early return, because the constructor already binds the texture and
    // begins the quads.
    glyph_batch batch;
    batch.Color(color);
    int x = left;
    while (!text.empty() && y < vid.height) {
        if (text.starts_with("&f")) {
            // An escape cut off by the end of the text ends the drawing. ColorFromEscape reads
            // fixed positions and needs the whole of it.
            if (text.size() < COLOR_ESCAPE_LENGTH)
                return;
            batch.ColorFromEscape(text);
            text.remove_prefix(COLOR_ESCAPE_LENGTH);
        } else if (text.starts_with("&r")) {
            text.remove_prefix(RESET_ESCAPE_LENGTH);
            if (text.size() < 2)
                return;
            batch.Color(COLOR_WHITE);
        } else {
            if (text.front() != ' ')
                batch.Glyph(x, y, text.front() | highlight, size, size);
            text.remove_prefix(1);
            // On a screen 320 wide with size 8 and left 0, the limit is 296: the glyph at 304 is
            // the last of its row, and the next one starts at left, one size lower.
            if (x > vid.width - RIGHT_MARGIN - size) {
                x = left;
                y += size;
            } else {
                x += size;
            }
        }
    }
}

}  // namespace

void Draw_LoadCharset()
{
    SCR_InitCenterPrint();
    for (const char* name : CHARSET_IMAGES) {
        // The first image found wins, since a texture number other than 0 skips the remaining
        // names. The lump is only read when none of them loads.
        if (charset_texture == 0)
            charset_texture = GL_LoadImageTexture(name, false, false);
    }
    if (charset_texture == 0)
        charset_texture = LoadCharsetLump();
    scaled_font_texture = GL_LoadImageTexture("gfx/newcharset", false, false);
}

bool Draw_HasScaledFont()
{
    return scaled_font_texture != 0;
}

glyph_batch::glyph_batch(font_kind font, blending blend)
{
    GL_Bind(font == font_kind::scaled && Draw_HasScaledFont() ? scaled_font_texture : charset_texture);
    // Modulate lets the vertex colour tint the glyphs. With blending off the texture mode stays at
    // REPLACE, so Color has no visible effect then.
    if (blend == blending::on)
        pass.Modulate();
    else
        pass.Disable(GL_BLEND);
    glBegin(GL_QUADS);
}

glyph_batch::~glyph_batch()
{
    // This runs before the member pass is destroyed. The order matters, as OpenGL accepts no state
    // changes between glBegin and glEnd.
    glEnd();
}

void glyph_batch::Color(const vec3& rgb, float opacity)
{
    color = rgb;
    alpha = opacity;
}

void glyph_batch::ColorFromEscape(std::string_view text)
{
    // '0' gives 0 and '9' gives 1, so "&f900" is pure red.
    const auto ninths = [](char digit) { return static_cast<float>(digit - '0') / 9; };
    Color({ninths(text[2]), ninths(text[3]), ninths(text[4])});
}

void glyph_batch::Glyph(int x, int y, int glyph, int width, int height) const
{
    GL_Color(color, alpha);
    DrawCell(x, y, glyph, width, height);
}

void glyph_batch::ShadowedGlyph(int x, int y, int glyph) const
{
    if (!con_3dfont.Enabled() || y <= -GLYPH_SIZE) {
        Glyph(x, y, glyph);
        return;
    }
    // The shadow takes the given position and the glyph goes one pixel up and to the left of it,
    // so it must be drawn second. A con_3dfont of 0.5 gives a half opaque shadow.
    GL_Color(COLOR_BLACK, con_3dfont.value * alpha);
    DrawCell(x, y, glyph, GLYPH_SIZE, GLYPH_SIZE);
    Glyph(x - 1, y - 1, glyph);
}

void Draw_FontChar(int x, int y, int glyph, const vec3& color)
{
    glyph_batch batch;
    batch.Color(color);
    batch.ShadowedGlyph(x, y, glyph);
}

void Draw_ColorString(int x, int y, std::string_view text)
{
    DrawString(x, y, text, GLYPH_SIZE, 0, COLOR_WHITE);
}

void Draw_AltColorString(int x, int y, std::string_view text, const vec3& color)
{
    DrawString(x, y, text, GLYPH_SIZE, CON_HIGHLIGHT, color);
}

void Draw_ScaledColorString(int x, int y, std::string_view text, int scale, const vec3& color)
{
    // The division drops the remainder: a scale of 12 gives 2 and glyphs of 16, while anything
    // below 5 is raised to 1. The upper limit keeps the size at 8192 or less.
    DrawString(x, y, text, GLYPH_SIZE * std::clamp(scale / SCALE_STEP, 1, MAX_MAGNIFICATION), 0, color);
}

int Draw_BlinkPhase()
{
    // At 1.3 seconds the product is 5.2, which truncates to 5, an odd number, so the phase is 1.
    return Truncate(host_state.real_time * BLINKS_A_SECOND) & 1;
}
