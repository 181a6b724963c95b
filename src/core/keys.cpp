// Key events, and the bindings that turn them into commands.

#include "core/keys.h"

#include <algorithm>
#include <utility>

#include "core/command.h"
#include "core/console.h"
#include "core/file_writer.h"
#include "core/line_editor.h"
#include "core/text.h"
#include "core/zone.h"

// Turns key presses and releases into queued commands, typed characters or menu input. Key_Event
// records the state and drops auto-repeat, then passes the key to Press or Release. Press chooses
// by key_dest between the key's binding and the editor, chat or menu that has the keys; Release
// queues the ending command of a button wherever the keys go. Bindings are strings that
// key_bindings owns, so they are replaced through Key_SetBinding, which frees the old one.
key_destination key_dest = key_destination::game;
std::array<const char*, KEY_COUNT> key_bindings;
int key_lastpress;
int key_count;

namespace {

// Paired with SHIFTED by position: the character at an index here becomes the one at the same
// index there, as '1' becomes '!'. Change both together.
constexpr std::string_view UNSHIFTED = "abcdefghijklmnopqrstuvwxyz1234567890-=,./;'[]`\\";
constexpr std::string_view SHIFTED = "ABCDEFGHIJKLMNOPQRSTUVWXYZ!@#$%^&*()_+<>?:\"{}~|";
static_assert(UNSHIFTED.size() == SHIFTED.size());

constexpr int EDITING_KEYS[] = {K_ENTER, K_TAB,  K_UPARROW, K_DOWNARROW, K_LEFTARROW, K_RIGHTARROW, K_INS,       K_DEL,
                                K_PGUP,  K_PGDN, K_HOME,    K_END,       K_SHIFT,     K_MWHEELUP,   K_MWHEELDOWN};

struct key_state {
    std::array<bool, KEY_COUNT> down{};
    std::array<bool, KEY_COUNT> repeating{};  // its press has been acted on; further ones are auto-repeat
    // Follows only the shift events that Key_Event acts on, whereas down also records those that
    // it drops.
    bool shift_down = false;
};

key_state keys;

int Shifted(int key)
{
    const std::size_t position = UNSHIFTED.find(static_cast<char>(key));
    // Keys without a shifted form come back unchanged, which Release uses to tell whether there is
    // a second binding to look at.
    return position == std::string_view::npos ? key : SHIFTED[position];
}

// Such a key edits the console line, and does not run its binding, while the console has the keys.
bool IsConsoleKey(int key)
{
    // The two characters of the backquote key are left out, so its binding still runs while the
    // console takes the typing.
    if (key >= K_SPACE && key <= K_BACKSPACE)
        return key != '`' && key != '~';
    return std::find(std::begin(EDITING_KEYS), std::end(EDITING_KEYS), key) != std::end(EDITING_KEYS);
}

bool RunsItsBinding(int key)
{
    // In the game every binding runs unless the console is forced up; in a menu only the function
    // keys do. While chatting or in the quick menu none does, and the key is typed instead.
    switch (key_dest) {
    case key_destination::game: return !con.forced_up || !IsConsoleKey(key);
    case key_destination::console: return !IsConsoleKey(key);
    case key_destination::menu: return key >= K_F1 && key <= K_F12;
    default: return false;
    }
}

bool HasCommand(int key)
{
    // Covers both a key that was never bound (null) and one that was unbound (empty).
    return key_bindings[key] && *key_bindings[key];
}

// A button's command carries the key's number, by which its release is paired with its press.
bool IsButton(const char* binding)
{
    return binding && binding[0] == '+';
}

void RunBinding(int key)
{
    if (const char* binding = key_bindings[key])
        Cbuf_AddText(IsButton(binding) ? COM_TempFormat("%s %i\n", binding, key) : COM_TempFormat("%s\n", binding));
}

void ReleaseButton(const char* binding, int key)
{
    if (IsButton(binding))
        Cbuf_AddText(COM_TempFormat("-%s %i\n", binding + 1, key));
}

// Wherever the keys go by now, so that a button held while the console opens is not left down.
void Release(int key)
{
    // Press handles escape before any binding, so there is no button to end.
    if (key == K_ESCAPE)
        return;
    ReleaseButton(key_bindings[key], key);
    // Also ends a button bound to the shifted character, with the number of the key that was
    // released.
    if (Shifted(key) != key)
        ReleaseButton(key_bindings[Shifted(key)], key);
}

void PressEscape()
{
    switch (key_dest) {
    case key_destination::game:
    case key_destination::console: Menu_ToggleMenu_f(); break;
    case key_destination::chat:
    case key_destination::chat_over_console: Key_Message(K_ESCAPE); break;
    case key_destination::menu: Menu_Key(K_ESCAPE); break;
    case key_destination::quick_menu: QMenu_Modal_f(); break;
    }
}

void Type(int key)
{
    switch (key_dest) {
    case key_destination::game:
    case key_destination::console: Key_Console(key); break;
    case key_destination::chat: Key_Message(key); break;
    case key_destination::menu: Menu_Key(key); break;
    case key_destination::chat_over_console:
        Key_Message(key);
        Key_Console(key);
        break;
    case key_destination::quick_menu:
        if (Cvar_VariableValue("menu_mode") != 0)
            QMenu_Key(key);
        else
            QMenu_Modal_f();
        break;
    }
}

void Press(int key)
{
    // Only a null entry is reported; a key emptied by unbind stays silent.
    if (key >= K_MOUSE1 && !key_bindings[key])
        Con_DPrintf("%s is unbound, hit F4 to set.\n", Key_KeynumToString(key));

    // Escape is tested first, so no binding can take it over. During a demo the console keys open
    // the menu instead of running their bindings. Shift matters only for typing: bindings are
    // looked up by the unshifted key.
    if (key == K_ESCAPE)
        PressEscape();
    else if (CL_IsPlayingDemo() && IsConsoleKey(key) && key_dest == key_destination::game)
        Menu_ToggleMenu_f();
    else if (RunsItsBinding(key))
        RunBinding(key);
    else
        Type(keys.shift_down ? Shifted(key) : key);
}

// The key that the command's first argument names; -1 after saying that it names none.
int KeyArgument()
{
    const int key = Key_StringToKeynum(Cmd_Argv(1));
    if (key == -1)
        Con_Printf("\"%s\" isn't a valid key\n", Cmd_Argv(1));
    return key;
}

void Key_Bind_f()
{
    // The count includes the word bind itself, so a command of several words must be quoted to
    // arrive as one argument.
    if (Cmd_Argc() != 2 && Cmd_Argc() != 3) {
        Con_Printf("bind <key> [command] : attach a command to a key\n");
        return;
    }
    const int key = KeyArgument();
    if (key == -1)
        return;

    if (Cmd_Argc() == 3)
        Key_SetBinding(key, Cmd_Argv(2));
    else if (key_bindings[key])
        Con_Printf("\"%s\" = \"%s\"\n", Cmd_Argv(1), key_bindings[key]);
    else
        Con_Printf("\"%s\" is not bound\n", Cmd_Argv(1));
}

void Key_Unbind_f()
{
    if (Cmd_Argc() != 2)
        Con_Printf("unbind <key> : remove commands from a key\n");
    else
        Key_SetBinding(KeyArgument(), "");
}

void Key_UnbindAll_f()
{
    for (int key = 0; key < KEY_COUNT; key++) {
        // Keys that were never bound stay null and take no zone memory.
        if (key_bindings[key])
            Key_SetBinding(key, "");
    }
}

void Key_BindList_f()
{
    for (int key = 0; key < KEY_COUNT; key++) {
        if (HasCommand(key))
            Con_Printf("%s \"%s\"\n", Key_KeynumToString(key), key_bindings[key]);
    }
}

}  // namespace

void Key_Init()
{
    keys = {};
    key_editor = {};
    Cmd_AddCommands({
        {"bind", Key_Bind_f},
        {"unbind", Key_Unbind_f},
        {"bindlist", Key_BindList_f},
        {"unbindall", Key_UnbindAll_f},
    });
}

void Key_Event(int key, bool down)
{
    // Recorded before the early returns below, so Key_IsDown is right even for events that go no
    // further.
    keys.down[key] = down;
    if (!down)
        keys.repeating[key] = false;

    key_lastpress = key;
    // From -1 the count becomes 0 and the event stops here, leaving its key in key_lastpress; the
    // next event makes it 1 and is handled as usual.
    if (++key_count <= 0)
        return;

    // The exchange marks the press and returns the former mark: the first press finds false and
    // passes, later ones find true and are dropped. Backspace and pause pass each time.
    if (down && std::exchange(keys.repeating[key], true) && key != K_BACKSPACE && key != K_PAUSE)
        return;
    if (key == K_SHIFT)
        keys.shift_down = down;

    if (down)
        Press(key);
    else
        Release(key);
}

bool Key_IsDown(int key)
{
    return keys.down[key];
}

void Key_ClearStates()
{
    // Forgets the held keys without queuing the ending commands of their buttons.
    keys = {};
}

void Key_SetBinding(int key, std::string_view command)
{
    // When the zone lacks room, the old binding stays in force.
    if (key == -1 || !Z_HasRoom(command.size()))
        return;
    // The copy is made before the old string is freed, so the command may point into the old
    // binding.
    if (const char* old_binding = std::exchange(key_bindings[key], COM_CopyString(command)))
        Z_Free(old_binding);
}

void Key_WriteBindings(replacement_file& config)
{
    for (int key = 0; key < KEY_COUNT; key++) {
        if (HasCommand(key))
            config.Printf("bind %s %s\n", Key_CommandWord(key), COM_QuoteText(key_bindings[key]).c_str());
    }
}
