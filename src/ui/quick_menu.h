// Quick menus: a title and up to nine items over the game, all of them console variables.
#pragma once

#include "core/cvar.h"
#include "core/upcalls.h"
#include "server/vm/upcalls.h"

constexpr int QUICK_MENU_ITEMS = 9;

struct quick_menu_item {
    cvar text;
    cvar command;
};

extern cvar menu_mode, menu_select, menu_items, menu_image;

// Also registers the commands of the automap and of the screen pictures.
void QMenu_Init();
void QMenu_Draw();

// Items 1 to 9; any other number gives the title's pair.
const quick_menu_item& QMenu_ItemCvars(int number);

// Counts one more item and sets it.
void QMenu_AddItem(const char* text, const char* command);

// Empties every text and command.
void QMenu_Clear_f();
