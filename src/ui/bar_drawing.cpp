// Pictures, glyphs and numbers at status-bar positions.
#include "ui/bar_drawing.h"

#include <algorithm>

#include "client/state.h"
#include "core/text.h"
#include "render/font.h"
#include "render/screen.h"
#include "render/variables.h"

namespace {

// Turns positions on the status bar into screen positions and hands them to the 2D drawing calls.
// The functions for pictures, glyphs and strings add Sbar_Left and Sbar_Top themselves, while
// Sbar_DrawNumber leaves that to the callback it is given.
constexpr int CHARACTER_INDENT = 4;
constexpr int SMALL_ZERO_GLYPH = 18;
constexpr int BIG_DIGIT_WIDTH = 24;
constexpr int MAX_PLACES = 64;

}  // namespace

int Sbar_Left()
{
    // Outside deathmatch the bar is centred: on a screen 640 wide it starts at 160.
    return cl.game_type == GAME_DEATHMATCH ? 0 : (vid.width - BAR_WIDTH) / 2;
}

int Sbar_Top()
{
    return vid.height - STATUS_BAR_LINES;
}

void Sbar_DrawPicAlpha(int x, int y, const pic_t& pic, float opacity)
{
    Draw_PicAlpha(Sbar_Left() + x, Sbar_Top() + y, pic, opacity != 0 ? opacity : 1);
}

void Sbar_DrawPic(int x, int y, const pic_t& pic)
{
    Sbar_DrawPicAlpha(x, y, pic, sbar_alpha.value);
}

void Sbar_DrawCharacter(int x, int y, int glyph)
{
    Draw_FontChar(Sbar_Left() + x + CHARACTER_INDENT, Sbar_Top() + y, glyph);
}

void Sbar_DrawString(int x, int y, std::string_view text)
{
    Draw_ColorString(Sbar_Left() + x, Sbar_Top() + y, text);
}

void Sbar_DrawCount(int x, int y, int count, bool small, int spacing)
{
    // The format pads to three characters, so three can be taken even from "  7"; a longer number
    // keeps its first three, 1234 showing as 123.
    for (const char character : std::string_view(COM_TempFormat("%3i", count), 3)) {
        // The small digits follow one another from glyph 18, so '7' becomes 25. The minus keeps
        // its ordinary glyph.
        if (character != ' ')
            Sbar_DrawCharacter(x, y, small && character != '-' ? SMALL_ZERO_GLYPH + character - '0' : character);
        x += spacing;
    }
}

void Sbar_DrawNumber(int x, int y, int number, int places, const digit_pictures& digits,
                     void (*draw_pic)(int x, int y, const pic_t& pic))
{
    places = std::clamp(places, 0, MAX_PLACES);
    const std::string_view text = COM_TempFormat("%*i", places, number);
    // The text has at least the asked number of places, so the start of the cut is never negative.
    // With 3 places, 1234 gives "234" and -5 gives " -5".
    for (const char character : text.substr(text.size() - places)) {
        if (character != ' ')
            draw_pic(x, y, character == '-' ? digits.back() : digits[character - '0']);
        x += BIG_DIGIT_WIDTH;
    }
}

bool Sbar_HasItem(int bit)
{
    // The argument is the number of a bit, not a mask: 17 tests 1 << 17.
    return (cl.items >> bit & 1) != 0;
}
