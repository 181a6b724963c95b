// What the pieces of the status bar are drawn with, and the pieces that stand in files of their own.
//
// Bar positions count from the top left corner of the main bar, so the inventory above it has negative y.
#pragma once

#include <string_view>

#include "ui/bar_pictures.h"

constexpr int BAR_WIDTH = 320;
constexpr int INVENTORY_Y = -24;
constexpr int FIRST_KEY_BIT = 17;

// The main bar's corner on the 2D screen. In deathmatch it stands at the left, to leave room for the frag list.
int Sbar_Left();
int Sbar_Top();

// An opacity of 0 stands for opaque.
void Sbar_DrawPicAlpha(int x, int y, const pic_t& pic, float opacity);
void Sbar_DrawPic(int x, int y, const pic_t& pic);

void Sbar_DrawCharacter(int x, int y, int glyph);
void Sbar_DrawString(int x, int y, std::string_view text);

// Three places, right-aligned, in the font's ordinary or small digits.
void Sbar_DrawCount(int x, int y, int count, bool small, int spacing);

// The number's last places in big digits, right-aligned; draw_pic says in which coordinates and how.
void Sbar_DrawNumber(int x, int y, int number, int places, const digit_pictures& digits,
                     void (*draw_pic)(int x, int y, const pic_t& pic));

bool Sbar_HasItem(int bit);

void Sbar_DrawInventory();

// The best four on the inventory bar, and the list beside the bar on a wide screen.
void Sbar_DrawFrags();
void Sbar_DrawMiniFrags();

// The player's team colours and frags in place of the face.
void Sbar_DrawTeamScore(int x);

// The level's statistics, and in deathmatch the ranking.
void Sbar_DrawScoreboard();
