// The class selection, which tells the game logic its choice by an impulse.
#include "core/command.h"
#include "core/text.h"
#include "ui/menu_drawing.h"
#include "ui/menu_screen.h"

namespace {

// Shows one class picture at a time and sends the chosen class to the game as an impulse. Draw and
// Key share the cursor, which is both the index of the picture and the offset of the impulse, so
// the pictures' order matters: the first sends 33, the eighth 40.
constexpr int FIRST_CLASS_IMPULSE = 33;
constexpr int HEADING_Y = 22;
constexpr int PICTURE_Y = 60;

constexpr const char* CLASS_PICTURES[] = {
    "gfx/mech/mech3.lmp", "gfx/mech/spider3.lmp", "gfx/mech/fallen3.lmp", "gfx/mech/harv3.lmp",
    "gfx/mech/zepe3.lmp", "gfx/mech/herc3.lmp",   "gfx/mech/mamu3.lmp",   "gfx/mech/heav3.lmp",
};

// Kept when the screen closes, so it opens again on the class last shown.
int cursor = 0;

void Draw()
{
    Menu_DrawAltText(LABEL_X, HEADING_Y, ".:: Select your Class ::.");
    Menu_DrawCenteredPic(PICTURE_Y, CLASS_PICTURES[cursor]);
}

void Key(int key)
{
    if (key == K_ENTER) {
        menu_entersound = true;
        Menu_Close();
        Cbuf_AddText(COM_TempFormat("impulse %i\n", FIRST_CLASS_IMPULSE + cursor));
    } else if (key == K_ESCAPE) {
        Menu_Close();
    } else if (key == K_LEFTARROW || key == K_RIGHTARROW) {
        S_LocalSound(MENU_CHANGE_SOUND);
    } else {
        Menu_MoveCursor(key, cursor, std::size(CLASS_PICTURES));
    }
}

}  // namespace

const menu_screen CLASS_SCREEN{Draw, Key};
