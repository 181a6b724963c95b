// What the screens of the classic menus share: opening and closing, and the conventions of their keys.
#pragma once

#include <span>
#include <string>

#include "core/keys.h"
#include "ui/menu.h"

struct menu_screen {
    void (*draw)();
    void (*key)(int key);
};

extern const menu_screen MAIN_SCREEN, SINGLE_PLAYER_SCREEN, LOAD_SCREEN, SAVE_SCREEN, HELP_SCREEN, QUIT_SCREEN;
extern const menu_screen MULTIPLAYER_SCREEN, SETUP_SCREEN, NETWORK_SCREEN, LAN_SCREEN, GAME_OPTIONS_SCREEN;
extern const menu_screen SEARCH_SCREEN, SERVER_LIST_SCREEN;
extern const menu_screen OPTIONS_SCREEN, CONTROLS_SCREEN, KEYS_SCREEN, SOUND_SCREEN, VIDEO_SCREEN, MISC_SCREEN;
extern const menu_screen CLASS_SCREEN, EDITOR_SCREEN;

// Null for none. It is shown only while the menus have the keys.
extern const menu_screen* menu_state;

// The next drawing plays MENU_ENTER_SOUND, so that loading the pictures does not make it stutter.
extern bool menu_entersound;

constexpr const char* MENU_MOVE_SOUND = "misc/menu1.wav";
constexpr const char* MENU_ENTER_SOUND = "misc/menu2.wav";
constexpr const char* MENU_CHANGE_SOUND = "misc/menu3.wav";

void Menu_Open(const menu_screen& shown);
void Menu_Close();

// Opens a screen that needs no preparation; usable as a command.
template <const menu_screen& SCREEN>
void Menu_Open_f()
{
    Menu_Open(SCREEN);
}

// The screens that do.
void Menu_Load_f();
void Menu_Save_f();
void Menu_Help_f();
void Menu_Setup_f();
void Menu_OpenNetwork();
void Menu_OpenLan();
void Menu_OpenGameOptions();
void Menu_OpenSearch();
void Menu_Editor_f();

// The value one step on within 0 to count - 1, going round at both ends.
int Menu_Wrap(int value, int step, int count);

// Each moves the cursor and returns true when the key is one of its arrows. A list takes left and right too.
bool Menu_MoveCursor(int key, int& cursor, int rows);
bool Menu_MoveListCursor(int key, int& cursor, int rows);

// -1 for the left arrow, 1 for the right arrow and Enter, else 0.
int Menu_ChangeStep(int key);

// Types into a text field, or deletes from it. Fields end up in quotes in a command, so they take no quote.
void Menu_EditField(int key, std::string& field, std::size_t max_length);

// A screen whose rows are one picture, with the spinning dot for a cursor.
struct picture_menu {
    const char* title;
    const char* picture;
    std::span<void (*const)()> actions;
    void (*back)();
    int cursor = 0;
};

void Menu_DrawPictureMenu(const picture_menu& menu);
void Menu_PictureMenuKey(picture_menu& menu, int key);

// Closes the menus and connects; a failure brings the present screen back, with its reason.
void Menu_Connect(const char* address);
extern std::string menu_return_reason;
void Menu_ForgetConnection();
