// The key-binding screen.
#include "core/text.h"
#include "ui/menu_drawing.h"
#include "ui/menu_screen.h"

namespace {

// Lists commands with the keys bound to them and lets the player change those. Key works in two
// modes, told apart by grabbing: normally it moves through BINDINGS, and Enter sets the flag,
// after which the next key goes to Grab, which clears it again. Draw looks the bindings up each
// time, so nothing needs refreshing after a change.
constexpr int FIRST_BINDING_ROW = 2;
constexpr int CURSOR_X = 146;
constexpr int KEYS_X = 156;
constexpr int NO_KEY = -1;
constexpr int CONSOLE_KEY = '`';

struct binding_row {
    const char* command;
    const char* label;
};

constexpr binding_row BINDINGS[] = {
    {"+attack", "attack"},
    {"impulse 10", "change weapon"},
    {"+jump", "jump / swim up"},
    {"+forward", "walk forward"},
    {"+back", "backpedal"},
    {"+moveleft", "step left"},
    {"+moveright", "step right"},
    {"+left", " turn left"},
    {"+right", " turn right"},
    {"+speed", " run"},
    {"+strafe", " sidestep"},
    {"+lookup", " look up"},
    {"+lookdown", " look down"},
    {"centerview", " center view"},
    {"+mlook", " mouse look"},
    {"+klook", " keyboard look"},
    {"+moveup", "swim up"},
    {"+movedown", "swim down"},
    {"toggle mod_focus", " flashlight"},
    {"messagemode3", " fast command"},
    {"toggleviewmode", " toggleviewmodes"},
    {"i 100", "*add zorbot"},
    {"i 102", "*del zorbot"},
    {"menu main", "*main localmenu"},
    {"menu_up", "*menu up"},
    {"menu_down", "*menu down"},
    {"menu_exec", "*menu exec"},
    {"screenshot", " screenshot"},
};

int cursor = 0;
bool grabbing = false;

// A binding that only begins with the command counts too.
bool IsBoundTo(int key, const char* command)
{
    // The null test comes first because a string view must not be made from a null pointer. As
    // only the beginning is compared, "impulse 10" also claims a key bound to "impulse 101".
    return key_bindings[key] && std::string_view(key_bindings[key]).starts_with(command);
}

std::array<int, 2> Menu_FindKeysForCommand(const char* command)
{
    std::array<int, 2> keys{NO_KEY, NO_KEY};
    std::size_t found = 0;
    // Stops at the second match, so of three bound keys the two with the lowest numbers are
    // returned.
    for (int key = 0; key < KEY_COUNT && found < keys.size(); key++) {
        if (IsBoundTo(key, command))
            keys[found++] = key;
    }
    return keys;
}

void Menu_UnbindCommand(const char* command)
{
    // Goes through all the keys, not just the two that the screen shows, so a third binding is
    // cleared as well.
    for (int key = 0; key < KEY_COUNT; key++) {
        if (IsBoundTo(key, command))
            Key_SetBinding(key, "");
    }
}

std::string KeyNames(const char* command)
{
    const auto [first, second] = Menu_FindKeysForCommand(command);
    // The result is filled from the front, so an empty first place means that no key is bound.
    if (first == NO_KEY)
        return "???";
    // Copied into a string before the second call, so the first name holds even if both calls use
    // the same buffer.
    const std::string name = Key_KeynumToString(first);
    return second == NO_KEY ? name : name + " or " + Key_KeynumToString(second);
}

void Draw()
{
    Menu_DrawTitle(CUSTOMIZE_TITLE);
    if (grabbing)
        Menu_DrawAltText(12, FIRST_ROW_Y, "Press a key or button for this action");
    else
        Menu_DrawAltText(18, FIRST_ROW_Y, "Enter to change, backspace to clear");

    // The first binding stands on row 2, below the hint; the cursor further down adds the same
    // offset.
    for (int row = FIRST_BINDING_ROW; const binding_row& binding : BINDINGS) {
        const int y = Menu_RowY(row++);
        Menu_DrawAltText(LABEL_X, y, binding.label);
        Menu_DrawAltText(KEYS_X, y, KeyNames(binding.command));
    }

    const int cursor_y = Menu_RowY(FIRST_BINDING_ROW + cursor);
    if (grabbing)
        Menu_DrawChar(CURSOR_X, cursor_y, '=');
    else
        Menu_DrawCursor(CURSOR_X, cursor_y);
}

// Key 0 is what every key without a number arrives as.
void Grab(int key, const char* command)
{
    S_LocalSound(MENU_MOVE_SOUND);
    // Escape, the console key and key 0 leave the bindings as they are, but they still end the
    // wait.
    if (key != K_ESCAPE && key != CONSOLE_KEY && key != 0)
        Key_SetBinding(key, command);
    grabbing = false;
}

void Key(int key)
{
    const char* command = BINDINGS[cursor].command;
    // Tested before the keys with a meaning of their own, so that Enter or Backspace can itself be
    // bound while the screen waits for a key.
    if (grabbing) {
        Grab(key, command);
    } else if (key == K_ESCAPE) {
        Menu_Open(OPTIONS_SCREEN);
    } else if (key == K_ENTER) {
        S_LocalSound(MENU_ENTER_SOUND);
        // A second key found means that both places are taken, so they are cleared to make room.
        // This happens before the new key is known: pressing Escape next leaves the command with
        // no key.
        if (Menu_FindKeysForCommand(command)[1] != NO_KEY)
            Menu_UnbindCommand(command);
        grabbing = true;
    } else if (key == K_BACKSPACE || key == K_DEL) {
        S_LocalSound(MENU_ENTER_SOUND);
        Menu_UnbindCommand(command);
    } else {
        Menu_MoveListCursor(key, cursor, std::size(BINDINGS));
    }
}

}  // namespace

const menu_screen KEYS_SCREEN{Draw, Key};
