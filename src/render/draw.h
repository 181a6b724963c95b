// 2D pictures: their cache, and the primitives that draw them on the 2D screen.
#pragma once

#include <array>
#include <string_view>

#include "core/cvar.h"
#include "core/resources/upcalls.h"
#include "core/upcalls.h"

// The part of a texture that a picture shows.
struct pictex_t {
    int texnum = 0;
    float sl = 0;
    float tl = 0;
    float sh = 1;
    float th = 1;
};

// One that could not be loaded has no size and no texture, and draws nothing.
struct pic_t {
    int width = 0;
    int height = 0;
    pictex_t texture;
    int script = 0;  // the texture script that R_DrawPicScripted draws it through; 0 for none
};

using color_translation = std::array<byte, 256>;

extern cvar gl_particle_limiter;

// "textures/shiny"; 0 when the game has none.
extern int shiny_texture;

// Shown while a file is read, and by the status bar.
extern pic_t draw_disc;

// Loads the scripts, the font and the pictures that are always needed.
void Draw_Startup();

// Draw_CachePic with an empty picture in place of null. Pictures are kept for the run, and a missing one is reported
// once.
const pic_t& Draw_PicOrEmpty(std::string_view path);

// Looks again for a picture that was missing.
const pic_t* Draw_RetryPic(std::string_view path);

// A picture of gfx.wad, or the image that replaces it.
pic_t Draw_WadPic(const char* name);

// Viewport and projection for everything below.
void GL_Setup2D();

// A gl_pass around it may tint it.
void Draw_PicQuad(int x, int y, const pic_t& pic);
void Draw_StretchedPic(int x, int y, int width, int height, const pictex_t& texture);
void Draw_PicAlpha(int x, int y, const pic_t& pic, float alpha);

// The player picture of the menus, with its palette indexes replaced.
void Draw_TranslatedPic(int x, int y, const pic_t& pic, const color_translation& translation);

void Draw_TileRect(int x, int y, int width, int height);
void Draw_FillPalette(int x, int y, int width, int height, byte color);
void Draw_DarkenScreen();
void Draw_ConsoleBack(int lines);

// The pictures that SCR_LoadMapShots chose, while `mapshots` is set.
void Draw_MapshotScreen();
