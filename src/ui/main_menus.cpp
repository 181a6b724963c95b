// The screens that start and end a game: main menu, single player, saved games, help and quit.
#include <algorithm>

#include "client/client.h"
#include "client/input.h"
#include "core/command.h"
#include "core/filesystem.h"
#include "core/random.h"
#include "core/scope_exit.h"
#include "core/text.h"
#include "net/upcalls.h"
#include "render/screen.h"
#include "ui/menu_drawing.h"
#include "ui/menu_screen.h"

namespace {

// Runs the front-end screens, each a pair of draw and key functions tied together in the
// menu_screen constants near the end. Key handlers move the cursors and the draw functions show
// them, while starting, loading and saving a game is queued as console commands that run after the
// handler is done. Menu_Main_f stops the demo loop on the way into the menus and LeaveMenus takes
// it up again, with menu_saved_demonum between them. The slot comments are read when the load or
// save screen opens, so drawing those screens reads no saved games.
constexpr int SAVE_SLOTS = 20;
constexpr int SLOT_CURSOR_X = 8;
constexpr int HELP_PAGES = 6;
constexpr int QUIT_BOX_Y = 76;

constexpr menu_message QUIT_MESSAGES[] = {
    {"  I pity the fool who   ", "   tries to quit this   ", "         game.          ", ""},
    {"", "    There is no lame    ", "     excuses allowed    ", ""},
    {"", "    Don't quit......    ", "    I don't suck.       ", ""},
    {"", "      If you leave,     ", "   you'll be branded a  ", "       QUITTER!         "},
    {"", "      if (y)            ", "     self.netname =     ", "       'loser'          "},
    {"", "       Not enough!      ", "   Go kill some more!   ", ""},
    {"", " I am not through with  ", "        you yet.        ", ""},
    {"      Poll results:     ", "      0% say yes        ", "      100% say no       ", ""},
};

// The demo loop stands still under the menus.
int menu_saved_demonum = 0;

// The comment of each saved game; nothing for an unused slot.
std::array<std::optional<std::string>, SAVE_SLOTS> slots;
int slot_cursor = 0;

int help_page = 0;

// Null when the quit question was opened from outside the menus; there is then nothing to draw
// beneath it, and refusing closes the menus.
const menu_screen* screen_under_quit = nullptr;
const menu_message* quit_message = QUIT_MESSAGES;

// Escape on the main menu ends here. The loop's number goes back first, and the next demo starts
// only when the loop is on and no demo or connection is running, since it would otherwise cut into
// that.
void LeaveMenus()
{
    Menu_Close();
    cls.demo_number = menu_saved_demonum;
    if (cls.demo_number != NO_DEMO_LOOP && !cls.demo_playback && !CL_IsConnected())
        CL_PlayNextDemo();
}

void NewGame()
{
    // The question is asked only while a server runs, and a refusal leaves the menu as it was.
    if (SV_IsActive() && !SCR_AskYesNo("Are you sure you want to\nstart a new game?\n"))
        return;

    // The keys go back to the game; the single-player screen stays the one that the menus would show.
    key_dest = key_destination::game;
    // Buffered commands run in the order they are added, so the running game ends before the
    // player limit changes and the new map loads.
    if (SV_IsActive())
        Cbuf_AddText("disconnect\n");
    Cbuf_AddText("maxplayers 1\n");
    Cbuf_AddText("map start\n");
}

constexpr std::array MAIN_ACTIONS{Menu_Open_f<SINGLE_PLAYER_SCREEN>, Menu_Open_f<MULTIPLAYER_SCREEN>,
                                  Menu_Open_f<OPTIONS_SCREEN>, Menu_Help_f, Menu_Quit_f};
// The cursor's row is the index into the actions, so their order has to match the rows painted in
// the picture.
picture_menu main_menu{"gfx/ttl_main.lmp", "gfx/mainmenu.lmp", MAIN_ACTIONS, LeaveMenus};

constexpr std::array SINGLE_PLAYER_ACTIONS{NewGame, Menu_Load_f, Menu_Save_f};
picture_menu single_player_menu{"gfx/ttl_sgl.lmp", "gfx/sp_menu.lmp", SINGLE_PLAYER_ACTIONS, Menu_Main_f};

void DrawMain()
{
    Menu_DrawPictureMenu(main_menu);
    const cursor_position pointer = IN_LastCursorPosition();
    Draw_PicQuad(pointer.x, pointer.y, Draw_PicOrEmpty("gfx/menudot1.lmp"));
}

// A saved game begins with its version and its comment, which is one word.
std::optional<std::string> ReadSlotComment(int slot)
{
    sys_file file = Sys_FileOpenRead(COM_Format("%s/s%i.sav", com_gamedir.c_str(), slot));
    if (!file)
        return std::nullopt;

    std::array<byte, 128> bytes;
    // Only the bytes really read are taken over, and the string adds the terminating zero that
    // sscanf needs, even for a file shorter than the array.
    const std::string header(AsText(std::span(bytes).first(file.Read(bytes))));
    char comment[40] = "(no_description)";
    // The version is skipped, and 39 characters leave room for the terminator in the 40. When no
    // word follows, the preset text stays and is shown as "(no description)" after the underscores
    // are replaced.
    std::sscanf(header.c_str(), "%*i %39s", comment);
    std::ranges::replace(comment, '_', ' ');
    return comment;
}

// Shared by the load and save screens. All slots are read afresh at each opening, so a game saved
// since the last one shows up.
void OpenSlots(const menu_screen& shown)
{
    Menu_Open(shown);
    for (int slot = 0; slot < SAVE_SLOTS; slot++)
        slots[slot] = ReadSlotComment(slot);
}

void DrawSlots(const char* title)
{
    Menu_DrawTitle(title);
    for (int slot = 0; slot < SAVE_SLOTS; slot++)
        Menu_DrawAltText(LABEL_X, Menu_RowY(slot), slots[slot] ? slots[slot]->c_str() : "--- UNUSED SLOT ---");
    Menu_DrawCursor(SLOT_CURSOR_X, Menu_RowY(slot_cursor));
}

void LoadSlot()
{
    // Played at once, because menu_entersound waits for the next drawing of a menu and this one
    // may be about to close. An unused slot still sounds, but leaves the screen open.
    S_LocalSound(MENU_ENTER_SOUND);
    if (!slots[slot_cursor])
        return;
    Menu_Close();
    SCR_ShowLoadingPlaque();
    Cbuf_AddText(COM_TempFormat("load s%i\n", slot_cursor));
}

void SaveSlot()
{
    Menu_Close();
    Cbuf_AddText(COM_TempFormat("save s%i\n", slot_cursor));
}

// Both slot screens use the same keys and the same slot_cursor, so the chosen row carries over
// from one to the other; only what Enter does differs. The cursor goes round, from slot 0 up to
// slot 19.
void SlotKey(int key, void (*use_slot)())
{
    if (key == K_ENTER)
        use_slot();
    else if (key == K_ESCAPE)
        Menu_Open(SINGLE_PLAYER_SCREEN);
    else
        Menu_MoveListCursor(key, slot_cursor, SAVE_SLOTS);
}

void DrawHelp()
{
    Menu_DrawPic(0, 0, COM_TempFormat("gfx/help%i.lmp", help_page));
}

void HelpKey(int key)
{
    // Up and right turn forward, down and left back, and other keys give 0 and turn nothing. From
    // page 5 a step forward gives 6, which Menu_Wrap turns into page 0.
    const int step = key == K_UPARROW || key == K_RIGHTARROW ? 1 : key == K_DOWNARROW || key == K_LEFTARROW ? -1 : 0;
    if (key == K_ESCAPE) {
        Menu_Main_f();
    } else if (step != 0) {
        menu_entersound = true;
        help_page = Menu_Wrap(help_page, step, HELP_PAGES);
    }
}

void DrawQuit()
{
    if (screen_under_quit) {
        // The search screen moves on by itself as it is drawn.
        const auto beneath = ScopedValue(menu_state, screen_under_quit);
        menu_state->draw();
    }
    Menu_DrawMessage(QUIT_BOX_Y, *quit_message);
}

void QuitKey(int key)
{
    if (key == 'y' || key == 'Y') {
        // Only at the console does `quit` go ahead without asking.
        key_dest = key_destination::console;
        Cmd_ExecuteString("quit");
    } else if (key == 'n' || key == 'N' || key == K_ESCAPE) {
        if (screen_under_quit)
            Menu_Open(*screen_under_quit);
        else
            Menu_Close();
    }
}

}  // namespace

// Lambdas without captures turn into the plain function pointers that menu_screen holds. Screens
// are told apart by address, as in Menu_ToggleMenu_f, so each must stay a single object.
const menu_screen MAIN_SCREEN{DrawMain, [](int key) { Menu_PictureMenuKey(main_menu, key); }};
const menu_screen SINGLE_PLAYER_SCREEN{[] { Menu_DrawPictureMenu(single_player_menu); },
                                       [](int key) { Menu_PictureMenuKey(single_player_menu, key); }};
const menu_screen LOAD_SCREEN{[] { DrawSlots("gfx/p_load.lmp"); }, [](int key) { SlotKey(key, LoadSlot); }};
const menu_screen SAVE_SCREEN{[] { DrawSlots("gfx/p_save.lmp"); }, [](int key) { SlotKey(key, SaveSlot); }};
const menu_screen HELP_SCREEN{DrawHelp, HelpKey};
const menu_screen QUIT_SCREEN{DrawQuit, QuitKey};

void Menu_Main_f()
{
    // Only coming from outside is the number saved. Within the menus it is already NO_DEMO_LOOP,
    // and saving it again would lose the real one.
    if (key_dest != key_destination::menu)
        menu_saved_demonum = std::exchange(cls.demo_number, NO_DEMO_LOOP);
    Menu_Open(MAIN_SCREEN);
}

void Menu_Load_f()
{
    OpenSlots(LOAD_SCREEN);
}

void Menu_Save_f()
{
    // Without a running one-player game, or during an intermission, the command does nothing and
    // leaves the present screen alone.
    if (SV_IsActive() && cl.intermission == INTERMISSION_NONE && SV_MaxClients() == 1)
        OpenSlots(SAVE_SCREEN);
}

void Menu_Help_f()
{
    Menu_Open(HELP_SCREEN);
    help_page = 0;
}

void Menu_Quit_f()
{
    // Also while the console or the game hides it: the screen beneath would be lost.
    if (menu_state == &QUIT_SCREEN)
        return;
    screen_under_quit = key_dest == key_destination::menu ? menu_state : nullptr;
    // The remainder stays below the number of messages, so with eight of them the index runs from
    // 0 to 7.
    quit_message = &QUIT_MESSAGES[COM_Rand() % std::size(QUIT_MESSAGES)];
    Menu_Open(QUIT_SCREEN);
}
