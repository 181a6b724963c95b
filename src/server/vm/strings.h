// String values: byte offsets from a progset's string area to a text anywhere in the heap block. Those in entity fields
// always count from the area of progs.dat, so that every progset and the engine read the same text there.
#pragma once

#include "server/vm/progset.h"

constexpr int RESULT_TEXT_SIZE = 128;
constexpr int PARM_TEXT_SIZE = 200;
constexpr int FILE_BUFFER_SIZE = 0x81300;

// The engine's texts that game logic can see, and which therefore lie in the hunk.
struct shared_texts {
    char temporary[RESULT_TEXT_SIZE];
    char concatenation[RESULT_TEXT_SIZE];
    char parms[MAX_PARMS][PARM_TEXT_SIZE];
    char file_buffer[FILE_BUFFER_SIZE + 1];
};

extern shared_texts* pr_texts;

// Null when the value designates no text.
const char* PR_FindText(const progset_t& progset, string_t value);

// The same, where that is a program error.
const char* PR_Text(const progset_t& progset, string_t value);

bool PR_IsHeapText(const char* text);

// Level memory keeps each text once: texts there never change, so a text that is asked for again is the copy kept
// already. A new one takes level memory, and running out of it is fatal.
const char* PR_KeepLevelText(std::string_view text);

// True when the text is kept already or level memory has room for it.
bool PR_CanKeepLevelText(std::string_view text);

// Forgets the kept texts. To be called whenever level memory is released.
void PR_ForgetLevelTexts();
string_t PR_TextValue(const progset_t& progset, const char* heap_text);

// The value by which one progset knows a text of another.
inline string_t PR_ConvertString(string_t value, const progset_t& from, const progset_t& to)
{
    if (value == string_t::none)
        return value;
    return static_cast<string_t>(static_cast<std::int64_t>(value) + (from.strings - to.strings));
}
