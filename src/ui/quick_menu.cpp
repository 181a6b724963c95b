// The quick menu's variables, commands, drawing and keys.
#include "ui/quick_menu.h"

#include <cmath>
#include <string>

#include "core/command.h"
#include "core/keys.h"
#include "render/draw.h"
#include "render/font.h"
#include "ui/automap.h"
#include "ui/presets.h"
#include "ui/screen_pictures.h"

// Keeps a small menu in console variables, so that commands, scripts and presets can build it and
// the drawing and key code simply read it back. Adding an item raises menu_items and fills the
// pair of that number; moving changes menu_select, and executing queues the selected pair's
// command. Whether the menu is on (menu_mode) and whether it receives the keys (key_dest) are
// separate states: QMenu_Modal_f switches the second alone, and QMenu_Close_f resets both.
// QMenu_Init registers the variables and commands that the rest works through.
cvar menu_mode{.name = "menu_mode", .string = "0"};
cvar menu_select{.name = "menu_select", .string = "0"};
cvar menu_items{.name = "menu_items", .string = "0"};
cvar menu_image{.name = "menu_image", .string = "gfx/menu.tga"};

namespace {

// All but the first grow with menu_scale.
constexpr float TITLE_Y = 20;
// At the default scale of 2 the text starts at 65, rows are 12 apart, the mark stands 8 to the
// left and the text is drawn at size 8.
constexpr float LEFT_EDGE = 32.5f;
constexpr float ROW_HEIGHT = 6;
constexpr float MARK_OFFSET = 4;
constexpr float TEXT_SCALE = 4;

constexpr vec3 TITLE_COLOR{0.5f, 1, 0.5f};
constexpr vec3 ITEM_COLOR{0.4f, 1, 0.4f};
constexpr const char* SELECTION_MARK = "\x8d";
constexpr std::size_t MAX_SHOWN_LENGTH = 100;

cvar menu_scale{.name = "menu_scale", .string = "2"};

// The title, then the items.
quick_menu_item items[QUICK_MENU_ITEMS + 1] = {
    {{"menu_0"}, {"xmenu_0"}}, {{"menu_1"}, {"xmenu_1"}}, {{"menu_2"}, {"xmenu_2"}}, {{"menu_3"}, {"xmenu_3"}},
    {{"menu_4"}, {"xmenu_4"}}, {{"menu_5"}, {"xmenu_5"}}, {{"menu_6"}, {"xmenu_6"}}, {{"menu_7"}, {"xmenu_7"}},
    {{"menu_8"}, {"xmenu_8"}}, {{"menu_9"}, {"xmenu_9"}},
};

bool IsItem(int number)
{
    return number >= 1 && number <= QUICK_MENU_ITEMS;
}

void QMenu_Up_f()
{
    // Wraps from the first item to the last. With no items it gives 0, and QMenu_Down_f gives 1;
    // QMenu_Exec_f refuses both.
    Cvar_SetValue(menu_select, menu_select.value - 1 < 1 ? menu_items.value : menu_select.value - 1);
}

void QMenu_Down_f()
{
    Cvar_SetValue(menu_select, menu_select.value + 1 > menu_items.value ? 1 : menu_select.value + 1);
}

void QMenu_Big_f()
{
    Cvar_SetValue(menu_scale, menu_scale.value + 1);
}

void QMenu_Small_f()
{
    // At a scale of 1 or less nothing changes, so whole scales stop at 1.
    if (menu_scale.value > 1)
        Cvar_SetValue(menu_scale, menu_scale.value - 1);
}

void QMenu_Exec_f()
{
    // The selection and the count are variables that anyone can set from the console, so the
    // number is checked against the array as well as against the count.
    if (menu_mode.Enabled() && menu_select.value <= menu_items.value && IsItem(menu_select.Int()))
        Cbuf_AddText(std::string(items[menu_select.Int()].command.string) + "\n");
}

void QMenu_AddItem_f()
{
    QMenu_AddItem(Cmd_Argv(1), Cmd_Argv(2));
}

void QMenu_ModalPreset_f()
{
    // QMenu_f reads the same command line, so the argument of qmenumode names the preset. The menu
    // then takes the keys, whatever the name led to.
    QMenu_f();
    key_dest = key_destination::quick_menu;
}

void QMenu_Close_f()
{
    key_dest = key_destination::game;
    Cvar_Set(menu_mode, "0");
}

void DrawText(float x, float y, std::string_view text, const vec3& color)
{
    Draw_ScaledColorString(Truncate(x), Truncate(y), text.substr(0, MAX_SHOWN_LENGTH),
                           Truncate(TEXT_SCALE * menu_scale.value), color);
}

}  // namespace

void QMenu_Init()
{
    for (quick_menu_item& item : items)
        Cvar_RegisterVariable(&item.text);
    Cvar_RegisterVariables({&menu_select, &menu_mode, &menu_items, &menu_scale, &menu_image});
    for (quick_menu_item& item : items)
        Cvar_RegisterVariable(&item.command);
    Cvar_RegisterVariable(&minimap);

    Cmd_AddCommands({
        {"menu_up", QMenu_Up_f},
        {"menu_down", QMenu_Down_f},
        {"menu_big", QMenu_Big_f},
        {"menu_small", QMenu_Small_f},
        {"menu_exec", QMenu_Exec_f},
        {"menu_clear", QMenu_Clear_f},
        {"additem", QMenu_AddItem_f},
        {"qmodal", QMenu_Modal_f},
        {"qmenumode", QMenu_ModalPreset_f},
        {"qclose", QMenu_Close_f},
        {"runautomap", AM_RunAutomap_f},
        {"wpstart", WP_Start_f},
        {"loadhud", HUD_Load_f},
        {"unloadhud", HUD_Unload_f},
        {"listhud", HUD_List_f},
        {"qmenu", QMenu_f},
    });
}

const quick_menu_item& QMenu_ItemCvars(int number)
{
    return items[IsItem(number) ? number : 0];
}

void QMenu_SetItem(int number, const char* text, const char* command)
{
    Cvar_Set(QMenu_ItemCvars(number).text, text);
    Cvar_Set(QMenu_ItemCvars(number).command, command);
}

void QMenu_AddItem(const char* text, const char* command)
{
    // The count is raised first, because its new value is the number of the item to fill.
    Cvar_Set(menu_items, std::to_string(Truncate(menu_items.value + 1)));
    QMenu_SetItem(menu_items.Int(), text, command);
}

void QMenu_Clear_f()
{
    // The loop starts at 0 to include the title. The count and the selection stay as they are;
    // StartMenu resets those itself.
    for (int number = 0; number <= QUICK_MENU_ITEMS; number++)
        QMenu_SetItem(number, "", "");
}

void QMenu_Modal_f()
{
    key_dest = key_dest == key_destination::quick_menu ? key_destination::game : key_destination::quick_menu;
}

void QMenu_Draw()
{
    if (key_dest == key_destination::quick_menu && !CL_IsPlayingDemo())
        Draw_DarkenScreen();

    // Each row is placed on a whole pixel below the one before, so that a fractional scale adds up row by row.
    const float scale = menu_scale.value;
    const float row = ROW_HEIGHT * scale;
    const float x = std::trunc(LEFT_EDGE * scale);
    float y = TITLE_Y;
    DrawText(x, y, items[0].text.string, TITLE_COLOR);
    // Leaves one row empty under the title: at scale 2 the title is at 20 and item 1 at 44.
    y = std::trunc(y + row);
    // Goes through all nine rows whatever menu_items says, so an item left over from before would
    // show unless it was cleared.
    for (int number = 1; number <= QUICK_MENU_ITEMS; number++) {
        y = std::trunc(y + row);
        DrawText(x, y, items[number].text.string, ITEM_COLOR);
    }

    // The selection is placed in one step, and so falls a pixel or two off its item at a fractional scale.
    if (menu_select.Enabled()) {
        // The added 1 accounts for the empty row. At scale 1.25 a row is 7.5, which puts item 1 at
        // 34 but its selection at 35.
        const float selected_y = std::trunc(row * (menu_select.value + 1) + TITLE_Y);
        const int selected = menu_select.Int();
        // The item's own text is drawn a second time in white over the first; a number outside 1
        // to 9 has no text to repeat.
        DrawText(x, selected_y, IsItem(selected) ? items[selected].text.string : "", COLOR_WHITE);
        DrawText(x - MARK_OFFSET * scale, selected_y, SELECTION_MARK, COLOR_WHITE);
    }
}

void QMenu_Key(int key)
{
    switch (key) {
    case K_ENTER: QMenu_Exec_f(); break;
    case K_ESCAPE:
    case K_SPACE: QMenu_Close_f(); break;
    case K_UPARROW:
    case K_RIGHTARROW: QMenu_Up_f(); break;
    case K_DOWNARROW:
    case K_LEFTARROW: QMenu_Down_f(); break;
    default: break;
    }
}
