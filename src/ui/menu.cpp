// The frame of the classic menus: their commands, the current screen, and the keys that all screens treat alike.
#include "core/command.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/text.h"
#include "net/upcalls.h"
#include "render/draw.h"
#include "render/screen.h"
#include "sound/sound.h"
#include "ui/menu_drawing.h"
#include "ui/menu_screen.h"

// Keeps track of which screen is current and passes drawing and keys on to it through its two
// function pointers. A screen is visible only while menu_state is set and key_dest is the menu,
// and Menu_Open and Menu_Close change the two together. Menu_Connect remembers the screen it
// leaves, so that Menu_ConnectFinished can bring it back when the attempt fails. The cursor,
// wrapping and text-field helpers give the screens the same key behaviour.
const menu_screen* menu_state = nullptr;
bool menu_entersound = false;
std::string menu_return_reason;

namespace {

constexpr std::size_t MAX_REASON_LENGTH = 31;

// The screen to reopen when the connection being made fails; null when the menus did not start it.
const menu_screen* menu_return_state = nullptr;

}  // namespace

void Menu_Init()
{
    Cmd_AddCommands({
        {"togglemenu", Menu_ToggleMenu_f},
        {"menu_main", Menu_Main_f},
        {"menu_singleplayer", Menu_Open_f<SINGLE_PLAYER_SCREEN>},
        {"menu_load", Menu_Load_f},
        {"menu_save", Menu_Save_f},
        {"menu_multiplayer", Menu_Open_f<MULTIPLAYER_SCREEN>},
        {"menu_setup", Menu_Setup_f},
        {"menu_options", Menu_Open_f<OPTIONS_SCREEN>},
        {"menu_controls", Menu_Open_f<CONTROLS_SCREEN>},
        {"menu_keys", Menu_Open_f<KEYS_SCREEN>},
        {"menu_sound", Menu_Open_f<SOUND_SCREEN>},
        {"menu_video", Menu_Open_f<VIDEO_SCREEN>},
        {"menu_misc", Menu_Open_f<MISC_SCREEN>},
        {"help", Menu_Help_f},
        {"menu_quit", Menu_Quit_f},
        {"menu_misc2", Menu_Open_f<CLASS_SCREEN>},
        {"emenus", Menu_Editor_f},
    });
}

void Menu_Open(const menu_screen& shown)
{
    // There the menu would keep the keys for ever, and a one-player game would stand still.
    if (dedicated_mode)
        return;
    key_dest = key_destination::menu;
    // Only the address is kept, so a screen has to outlive its time as the current one; the
    // screens are constants at namespace scope.
    menu_state = &shown;
    menu_entersound = true;
}

void Menu_Close()
{
    key_dest = key_destination::game;
    menu_state = nullptr;
}

// From the console this toggles the console, from the main menu it closes the menus, and from
// anywhere else, deeper screens included, it goes to the main menu.
void Menu_ToggleMenu_f()
{
    menu_entersound = true;
    if (key_dest == key_destination::console)
        Con_ToggleConsole_f();
    else if (key_dest == key_destination::menu && menu_state == &MAIN_SCREEN)
        Menu_Close();
    else
        Menu_Main_f();
}

void Menu_Draw()
{
    // Both tests are needed: a new game hands the keys back to the game but leaves menu_state set.
    if (!menu_state || key_dest != key_destination::menu)
        return;

    if (screen.console_height != 0) {
        Draw_ConsoleBack(vid.height);
        S_ExtraUpdate();
    } else {
        Draw_DarkenScreen();
    }
    // The draw function may itself open another screen, as the search does when it has found
    // servers. The sound flag is therefore looked at afterwards, and the new screen's sound plays
    // in this same call.
    menu_state->draw();

    if (menu_entersound)
        S_LocalSound(MENU_ENTER_SOUND);
    menu_entersound = false;
    S_ExtraUpdate();
}

void Menu_Key(int key)
{
    if (menu_state)
        menu_state->key(key);
}

// The sum is made in 64 bits so that it cannot overflow an int. With a count of 5, 4 and a step of
// 1 give 0, and 0 and a step of -1 give 4. A longer step lands on the end too, not beyond it: 4
// and a step of 3 give 0, not 2. A count of 0 gives 0.
int Menu_Wrap(int value, int step, int count)
{
    const std::int64_t next = std::int64_t{value} + step;
    return next < 0 ? std::max(count - 1, 0) : next >= count ? 0 : static_cast<int>(next);
}

bool Menu_MoveCursor(int key, int& cursor, int rows)
{
    if (key != K_UPARROW && key != K_DOWNARROW)
        return false;
    S_LocalSound(MENU_MOVE_SOUND);
    cursor = Menu_Wrap(cursor, key == K_UPARROW ? -1 : 1, rows);
    return true;
}

bool Menu_MoveListCursor(int key, int& cursor, int rows)
{
    return Menu_MoveCursor(key == K_LEFTARROW ? K_UPARROW : key == K_RIGHTARROW ? K_DOWNARROW : key, cursor, rows);
}

int Menu_ChangeStep(int key)
{
    return key == K_LEFTARROW ? -1 : key == K_RIGHTARROW || key == K_ENTER ? 1 : 0;
}

void Menu_EditField(int key, std::string& field, std::size_t max_length)
{
    // Only printable ASCII is added, so the cast to char loses nothing, and a full field ignores
    // further typing.
    if (key == K_BACKSPACE && !field.empty())
        field.pop_back();
    else if (key >= ' ' && key <= '~' && key != '"' && field.size() < max_length)
        field += static_cast<char>(key);
}

void Menu_DrawPictureMenu(const picture_menu& menu)
{
    Menu_DrawPlaqueAndTitle(menu.title);
    Menu_DrawPic(PICTURE_ROWS_X, FIRST_ROW_Y, menu.picture);
    Menu_DrawDot(menu.cursor);
}

void Menu_PictureMenuKey(picture_menu& menu, int key)
{
    if (key == K_ESCAPE) {
        menu.back();
    } else if (key == K_ENTER) {
        // Set before the action, so that Enter sounds even when the action opens no screen. The
        // index is in range as long as the cursor is moved only by the wrapping below, which uses
        // the number of actions.
        menu_entersound = true;
        menu.actions[menu.cursor]();
    } else {
        Menu_MoveCursor(key, menu.cursor, static_cast<int>(menu.actions.size()));
    }
}

void Menu_Connect(const char* address)
{
    // Must come before Menu_Close, which sets menu_state to null.
    menu_return_state = menu_state;
    menu_return_reason.clear();
    Menu_Close();
    Cbuf_AddText(COM_Format("connect \"%s\"\n", address));
}

void Menu_ForgetConnection()
{
    menu_return_state = nullptr;
    menu_return_reason.clear();
}

// The reason must be zero-terminated and not null, as a string_view is built from it; anything
// beyond MAX_REASON_LENGTH is cut off.
void Menu_SetReturnReason(const char* reason)
{
    menu_return_reason = std::string_view(reason).substr(0, MAX_REASON_LENGTH);
}

void Menu_ConnectFinished(bool connected)
{
    if (menu_return_state && !connected) {
        // The screen is set directly rather than through Menu_Open, so it returns without the
        // enter sound and without the preparation that would clear the reason.
        key_dest = key_destination::menu;
        menu_state = menu_return_state;

        // The network gives a reason only once it has an address to try.
        if (menu_return_reason.empty())
            menu_return_reason = "Server not found";
    }
    // Cleared after success as well, so that a later attempt made outside the menus does not
    // reopen an old screen.
    menu_return_state = nullptr;
}
