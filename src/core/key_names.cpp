// The names by which scripts and menus know the keys.

#include <string>

#include "core/keys.h"
#include "core/text.h"

namespace {

// Translates between key numbers and the names used in scripts and menus. Irregular names stand in
// one table and numbered runs such as F1 to F12 in another; NameOf searches both to turn a key
// into a name. The way back compares a text with the first table, then with the names that NameOf
// builds for a range of keys. Single characters stand for themselves. Some results lie in static
// buffers, so a caller that keeps one must copy it.
struct key_name {
    const char* name;
    int key;
};

// A key with several names prints as its first.
constexpr key_name KEY_NAMES[] = {
    {"TAB", K_TAB},
    {"ENTER", K_ENTER},
    {"ESCAPE", K_ESCAPE},
    {"SPACE", K_SPACE},
    {"BACKSPACE", K_BACKSPACE},
    {"UPARROW", K_UPARROW},
    {"DOWNARROW", K_DOWNARROW},
    {"LEFTARROW", K_LEFTARROW},
    {"RIGHTARROW", K_RIGHTARROW},
    {"ALT", K_ALT},
    {"CTRL", K_CTRL},
    {"SHIFT", K_SHIFT},
    {"INS", K_INS},
    {"DEL", K_DEL},
    {"PGDN", K_PGDN},
    {"PGUP", K_PGUP},
    {"HOME", K_HOME},
    {"END", K_END},
    {"NUMLOCK", K_NUMLOCK},
    {"KP_NUMLCK", K_NUMLOCK},
    {"KP_NUMLOCK", K_NUMLOCK},
    {"KP_SLASH", K_KP_SLASH},
    {"KP_DIVIDE", K_KP_SLASH},
    {"KP_STAR", K_KP_STAR},
    {"KP_MULTIPLY", K_KP_STAR},
    {"KP_MINUS", K_KP_MINUS},
    {"KP_HOME", K_KP_HOME},
    {"KP_7", K_KP_HOME},
    {"KP_UPARROW", K_KP_UPARROW},
    {"KP_8", K_KP_UPARROW},
    {"KP_PGUP", K_KP_PGUP},
    {"KP_9", K_KP_PGUP},
    {"KP_PLUS", K_KP_PLUS},
    {"KP_LEFTARROW", K_KP_LEFTARROW},
    {"KP_4", K_KP_LEFTARROW},
    {"KP_5", K_KP_5},
    {"KP_RIGHTARROW", K_KP_RIGHTARROW},
    {"KP_6", K_KP_RIGHTARROW},
    {"KP_END", K_KP_END},
    {"KP_1", K_KP_END},
    {"KP_DOWNARROW", K_KP_DOWNARROW},
    {"KP_2", K_KP_DOWNARROW},
    {"KP_PGDN", K_KP_PGDN},
    {"KP_3", K_KP_PGDN},
    {"KP_INS", K_KP_INS},
    {"KP_0", K_KP_INS},
    {"KP_DEL", K_KP_DEL},
    {"KP_DOT", K_KP_DEL},
    {"KP_ENTER", K_KP_ENTER},
    {"PRINTSCR", K_PRINTSCR},
    {"PAUSE", K_PAUSE},
    {"MWHEELUP", K_MWHEELUP},
    {"MWHEELDOWN", K_MWHEELDOWN},
    {"SEMICOLON", ';'},
    {"DOUBLEQUOTE", '"'},
};

// Runs of keys whose names are a stem and a rising number.
struct numbered_keys {
    const char* stem;
    int first_number;
    int first_key;
    // Inclusive.
    int last_key;
};

// MOUSE needs two runs because K_MOUSE3 is 202 and K_MOUSE4 is 244. JOY ends just below K_AUX1,
// which gives JOY1 to JOY4.
constexpr numbered_keys NUMBERED_KEYS[] = {
    {.stem = "F", .first_number = 1, .first_key = K_F1, .last_key = K_F12},
    {.stem = "MOUSE", .first_number = 1, .first_key = K_MOUSE1, .last_key = K_MOUSE3},
    {.stem = "MOUSE", .first_number = 4, .first_key = K_MOUSE4, .last_key = K_MOUSE10},
    {.stem = "JOY", .first_number = 1, .first_key = K_JOY1, .last_key = K_AUX1 - 1},
    {.stem = "AUX", .first_number = 1, .first_key = K_AUX1, .last_key = K_AUX32},
};

// Null for a key that has none.
const char* NameOf(int key)
{
    for (const key_name& entry : KEY_NAMES) {
        if (entry.key == key)
            return entry.name;
    }
    for (const numbered_keys& run : NUMBERED_KEYS) {
        if (key >= run.first_key && key <= run.last_key) {
            // Shared by all numbered keys: asking for a second one overwrites the first name.
            static char name[16];
            // For key 246 in the run from K_MOUSE4 = 244, the number is 4 + 246 - 244 = 6, so the
            // name is MOUSE6.
            std::snprintf(name, sizeof name, "%s%i", run.stem, run.first_number + key - run.first_key);
            return name;
        }
    }
    return nullptr;
}

}  // namespace

int Key_StringToKeynum(std::string_view name)
{
    // A single character is its own key number, with its case kept. The cast to byte keeps
    // characters above 127 from turning into negative numbers, since callers index arrays with the
    // result.
    if (name.size() == 1)
        return static_cast<byte>(name[0]);
    for (const key_name& entry : KEY_NAMES) {
        if (COM_EqualNoCase(entry.name, name))
            return entry.key;
    }
    // The range from K_F1 to K_MOUSE10 spans all the numbered runs; a new run outside it would
    // print but not be found by name.
    for (int key = K_F1; key <= K_MOUSE10; key++) {
        if (const char* known = NameOf(key); known && COM_EqualNoCase(known, name))
            return key;
    }
    return -1;
}

const char* Key_KeynumToString(int key)
{
    if (key == -1)
        return "<KEY NOT FOUND>";
    // Printable characters are returned before the table is consulted, so a semicolon shows as
    // itself here, while Key_CommandWord gives SEMICOLON.
    if (key > K_SPACE && key < K_BACKSPACE) {
        static char character[2];
        character[0] = static_cast<char>(key);
        return character;
    }
    const char* name = NameOf(key);
    return name ? name : "<UNKNOWN KEYNUM>";
}

const char* Key_CommandWord(int key)
{
    // The table comes first here, so a semicolon or a double quote is written as a word and cannot
    // split or end the command it stands in.
    const char* name = NameOf(key);
    return name ? name : COM_TempFormat("%s", COM_QuoteIfNeeded(std::string(1, static_cast<char>(key))).c_str());
}
