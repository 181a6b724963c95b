// The player set-up screen: host name, player name and colours.
#include <algorithm>

#include "client/variables.h"
#include "core/command.h"
#include "core/text.h"
#include "net/net.h"
#include "ui/menu_drawing.h"
#include "ui/menu_screen.h"

namespace {

// Edits copies of the host name, the player name and the two colours, and hands on only what was
// changed. Menu_Setup_f fills at_opening from the variables and copies it to chosen; Key alters
// chosen, Draw shows it, and Accept compares the two. Escape leaves without Accept, so the edits
// have no effect. The order of the rows matters: the first two index the names, and the colour
// rows follow them.
enum { HOST_NAME_ROW, NAME_ROW, SHIRT_ROW, PANTS_ROW, ACCEPT_ROW, ROW_COUNT };

constexpr int ROW_Y[ROW_COUNT] = {40, 56, 80, 104, 140};
constexpr const char* LABELS[] = {"Hostname", "Your name", "Shirt color", "Pants color"};
constexpr int CURSOR_X = 56;
constexpr int FIELD_X = 168;
constexpr int MAX_NAME_LENGTH = 15;
constexpr int PLAYER_COLORS = 14;

struct choices {
    std::array<std::string, 2> names;  // by row
    std::array<int, 2> colors{};       // shirt, pants
};

choices at_opening;
choices chosen;
int cursor = ACCEPT_ROW;

std::string FieldText(const cvar& variable)
{
    // The name later goes between quotes in a command line, where a quote would end the argument
    // early and a newline would end the command.
    std::string text = variable.string;
    std::erase_if(text, [](char character) { return character == '"' || character == '\n'; });
    return text.substr(0, MAX_NAME_LENGTH);
}

// A name that was too long for its field stays as it is unless the field was edited.
void Accept()
{
    if (chosen.names[NAME_ROW] != at_opening.names[NAME_ROW])
        Cbuf_AddText(COM_TempFormat("name \"%s\"\n", chosen.names[NAME_ROW].c_str()));
    if (chosen.names[HOST_NAME_ROW] != at_opening.names[HOST_NAME_ROW])
        Cvar_Set(hostname, chosen.names[HOST_NAME_ROW]);
    if (chosen.colors != at_opening.colors)
        Cbuf_AddText(COM_TempFormat("color %i %i\n", chosen.colors[0], chosen.colors[1]));
    Menu_Open(MULTIPLAYER_SCREEN);
}

void Draw()
{
    Menu_DrawPlaqueAndTitle(MULTIPLAYER_TITLE);
    for (int row = 0; row < ACCEPT_ROW; row++)
        Menu_DrawAltText(CURSOR_X + GLYPH_SIZE, ROW_Y[row], LABELS[row]);
    for (const int row : {HOST_NAME_ROW, NAME_ROW})
        Menu_DrawField(FIELD_X, ROW_Y[row], MAX_NAME_LENGTH + 1, chosen.names[row]);
    Menu_DrawField(CURSOR_X + 2 * GLYPH_SIZE, ROW_Y[ACCEPT_ROW], 14, "Accept Changes");

    Menu_DrawPic(160, 64, "gfx/bigbox.lmp");
    Menu_DrawPlayer(172, 72, chosen.colors[0], chosen.colors[1]);

    Menu_DrawCursor(CURSOR_X, ROW_Y[cursor]);
    if (cursor <= NAME_ROW)
        Menu_DrawTextCursor(FIELD_X, ROW_Y[cursor], chosen.names[cursor]);
}

void Key(int key)
{
    if (Menu_MoveCursor(key, cursor, ROW_COUNT))
        return;

    if (key == K_ESCAPE) {
        Menu_Open(MULTIPLAYER_SCREEN);
    } else if (cursor <= NAME_ROW) {
        Menu_EditField(key, chosen.names[cursor], MAX_NAME_LENGTH);
    } else if (cursor == ACCEPT_ROW && key == K_ENTER) {
        // Enter is tested here before Menu_ChangeStep sees the key, so that on this row it
        // accepts.
        Accept();
    } else if (const int step = Menu_ChangeStep(key)) {
        S_LocalSound(MENU_CHANGE_SOUND);
        if (cursor != ACCEPT_ROW) {
            // The pants row gives 3 - 2 = 1, the second colour.
            int& color = chosen.colors[cursor - SHIRT_ROW];
            color = Menu_Wrap(color, step, PLAYER_COLORS);
        }
    }
}

}  // namespace

const menu_screen SETUP_SCREEN{Draw, Key};

void Menu_Setup_f()
{
    Menu_Open(SETUP_SCREEN);
    const auto usable = [](int color) { return std::clamp(color, 0, PLAYER_COLORS - 1); };
    // The shirt is in the bits above the lowest four and the pants in those four: 79 gives shirt 4
    // and pants 15, which is clamped to 13. Clamping before the copy keeps it from counting as a
    // change.
    at_opening = {{FieldText(hostname), FieldText(cl_name)},
                  {usable(cl_color.Int() >> 4), usable(cl_color.Int() & 15)}};
    chosen = at_opening;
}
