// The classic menus: full-screen pages that are worked from the keyboard.
#pragma once

#include <string_view>

#include "core/upcalls.h"

// The player count chosen in the game options; 0 until that screen has been opened.
extern int menu_maxplayers;

void Menu_Init();
void Menu_Draw();

// Opens the quit confirmation.
void Menu_Quit_f();

// The outcome of a connection attempt. One that the menus started and that fails reopens their screen with the reason.
void Menu_ConnectionAccepted();
void Menu_ConnectionFailed(std::string_view reason);
