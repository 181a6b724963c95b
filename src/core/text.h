// Texts: formatting, comparing, numbers, tokens and file names.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/types.h"

// The buffer of one formatted message, token or command line, its NUL included.
constexpr int MAX_TEXT_SIZE = 1024;

// Formats into the next of 8 rotating buffers of MAX_TEXT_SIZE; longer text is cut.
const char* COM_TempFormat(const char* format, ...) PRINTF_FORMAT(1, 2);

// Formats a text of any length.
std::string COM_Format(const char* format, ...) PRINTF_FORMAT(1, 2);
std::string COM_FormatList(const char* format, va_list arguments) PRINTF_FORMAT(1, 0);

// In a printf-style routine, declares `char text[size]` and formats the routine's arguments into it.
#define FORMAT_ARGUMENTS(text, size, format)              \
    char text[size];                                      \
    va_list text##_arguments;                             \
    va_start(text##_arguments, format);                   \
    std::vsnprintf(text, size, format, text##_arguments); \
    va_end(text##_arguments)

// Copies as much as fits, and always a NUL.
void COM_StrCopy(std::span<char> destination, std::string_view source);

// Letter case is ASCII case throughout.
bool COM_EqualNoCase(std::string_view a, std::string_view b);
bool COM_StartsWithNoCase(std::string_view text, std::string_view prefix);
std::string COM_Lowercase(std::string_view text);

// Blanks, control characters and bytes of 128 and above all separate words.
constexpr bool COM_IsSeparator(char character)
{
    return character <= ' ';
}

// An optional minus, then decimal digits, "0x" and hexadecimal digits, or an apostrophe and a character.
int COM_Atoi(std::string_view text);

// The same after any separators, with a decimal point but no exponent.
float COM_Atof(std::string_view text);

// The last token that COM_Parse read.
extern char com_token[MAX_TEXT_SIZE];

// Reads a word, a quoted text or one of { } ( ) ' : into com_token, skipping // comments. Returns the position after
// it, or null when the text is null or holds no further token.
const char* COM_Parse(const char* text);

// Takes the first line off the text and returns it without its LF or CRLF.
std::string_view COM_TakeLine(std::string_view& text);

// Replaces every tab by blanks up to the next multiple of 8 columns, for a text that starts at that column.
std::string COM_ExpandTabs(std::string_view text, std::size_t first_column = 0);

// What follows the last slash or backslash.
std::string_view COM_SkipPath(std::string_view path);

// What precedes the first dot.
std::string COM_StripExtension(std::string_view name);

// Up to 7 characters after the first dot.
std::string_view COM_FileExtension(std::string_view name);

// The name between the last slash and the last dot, or "?model?" when there is none.
std::string COM_FileBase(std::string_view path);

// The path, with the extension (".cfg") added when its last component has no dot.
std::string COM_DefaultExtension(std::string_view path, std::string_view extension);

// The text in double quotes, such that a command line gives it back as its last word. A text that holds a double
// quote itself stands bare where it can; otherwise its quotes become apostrophes.
std::string COM_QuoteText(std::string_view text);

// The same, but a text that is one plain word stays as it is.
std::string COM_QuoteIfNeeded(std::string_view text);
