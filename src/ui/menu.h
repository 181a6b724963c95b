// The classic menus: full-screen pages that are worked from the keyboard.
#pragma once

#include "core/upcalls.h"

void Menu_Init();
void Menu_Draw();

// Opens the quit confirmation.
void Menu_Quit_f();

// Ends a connection attempt. When the menus started it and it failed, they reopen the screen that it came from.
void Menu_ConnectFinished(bool connected);
