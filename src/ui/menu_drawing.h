// What the menus are drawn with. An x counts from the left edge of their column, which is centred on the 2D screen.
#pragma once

#include <string_view>

#include "render/draw.h"
#include "render/font.h"

constexpr int MENU_WIDTH = 320;
constexpr int FIRST_ROW_Y = 32;
constexpr int LABEL_X = 16;
constexpr int PICTURE_ROWS_X = 72;

constexpr vec3 COLOR_RED{1, 0, 0};
constexpr vec3 COLOR_GREEN{0, 1, 0};
constexpr vec3 COLOR_BLUE{0, 0, 1};

constexpr const char* MULTIPLAYER_TITLE = "gfx/p_multi.lmp";
constexpr const char* CUSTOMIZE_TITLE = "gfx/ttl_cstm.lmp";

// The column's left edge on the 2D screen.
int Menu_Left();

// The y of a row of plain text.
constexpr int Menu_RowY(int row)
{
    return FIRST_ROW_Y + GLYPH_SIZE * row;
}

void Menu_DrawChar(int x, int y, int glyph, const vec3& color = COLOR_WHITE);

// The screens' usual text is the highlighted one; the plain one stands out from it.
void Menu_DrawAltText(int x, int y, std::string_view text, const vec3& color = COLOR_WHITE);
void Menu_DrawText(int x, int y, std::string_view text);

void Menu_DrawCursor(int x, int y);

// The cursor behind a text that starts at x.
void Menu_DrawTextCursor(int x, int y, std::string_view text);

// The spinning dot beside a row of a picture menu.
void Menu_DrawDot(int row);

void Menu_DrawPic(int x, int y, const char* path);

// Returns the x of its left edge.
int Menu_DrawCenteredPic(int y, const char* path);
int Menu_DrawTitle(const char* path);
int Menu_DrawPlaqueAndTitle(const char* path);

// The player in two of the palette's colour rows.
void Menu_DrawPlayer(int x, int y, int top_color, int bottom_color);

// A frame whose inside starts a glyph right of and below x, y and holds that many glyphs, rounded up to an even width.
void Menu_DrawTextBox(int x, int y, int width, int lines);
void Menu_DrawColoredBox(int x, int y, int width, int lines, const vec3& color);

// One line in a frame; x and y are the text's.
void Menu_DrawField(int x, int y, int width, std::string_view text);

// Four lines of 24 glyphs in a frame in the middle of the column; y is the frame's.
using menu_message = std::array<const char*, 4>;
void Menu_DrawMessage(int y, const menu_message& message);

// The value runs from 0 to 1.
void Menu_DrawSlider(int x, int y, float value, const vec3& color);
void Menu_DrawOnOff(int x, int y, bool on);
