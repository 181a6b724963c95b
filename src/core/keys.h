// Key events, and the bindings that turn them into commands. Mouse and joystick buttons are keys too.
#pragma once

#include <array>
#include <string_view>

class replacement_file;

// A printable key is its unshifted ASCII character.
enum key_code {
    K_TAB = 9,
    K_ENTER = 13,
    K_ESCAPE = 27,
    K_SPACE = 32,
    K_BACKSPACE = 127,
    K_UPARROW,
    K_DOWNARROW,
    K_LEFTARROW,
    K_RIGHTARROW,
    K_ALT,
    K_CTRL,
    K_SHIFT,
    K_F1,
    K_F12 = K_F1 + 11,
    K_INS,
    K_DEL,
    K_PGDN,
    K_PGUP,
    K_HOME,
    K_END,
    K_NUMLOCK,
    K_KP_SLASH,
    K_KP_STAR,
    K_KP_MINUS,
    K_KP_HOME,
    K_KP_UPARROW,
    K_KP_PGUP,
    K_KP_PLUS,
    K_KP_LEFTARROW,
    K_KP_5,
    K_KP_RIGHTARROW,
    K_KP_END,
    K_KP_DOWNARROW,
    K_KP_PGDN,
    K_KP_ENTER,
    K_KP_INS,
    K_KP_DEL,
    K_MOUSE1 = 200,
    K_MOUSE2,
    K_MOUSE3,
    K_JOY1,
    K_AUX1 = K_JOY1 + 4,
    K_AUX32 = K_AUX1 + 31,
    K_MWHEELUP,
    K_MWHEELDOWN,
    K_MOUSE4 = 244,
    K_MOUSE10 = K_MOUSE4 + 6,
    K_PRINTSCR = 253,
    K_PAUSE = 255,
};

constexpr int KEY_COUNT = 256;

enum class key_destination { game, console, chat, menu, chat_over_console, quick_menu };
extern key_destination key_dest;

// Null for a key that was never bound, empty for one that was unbound.
extern std::array<const char*, KEY_COUNT> key_bindings;

// Every event sets key_lastpress and adds one to key_count, and does nothing more while that stays at or below 0.
// A modal prompt sets key_count to -1 in order to have the next key to itself.
extern int key_lastpress;
extern int key_count;

void Key_Init();
void Key_Event(int key, bool down);
bool Key_IsDown(int key);
void Key_ClearStates();

// -1 for a text that names no key.
int Key_StringToKeynum(std::string_view name);

// Valid until the next call.
const char* Key_KeynumToString(int key);

// The key's name as one word of a command line: also for the keys that the tokenizer would otherwise swallow.
const char* Key_CommandWord(int key);

void Key_SetBinding(int key, std::string_view command);
void Key_WriteBindings(replacement_file& config);
