// The dedicated server's text console: standard input and output, and a copy of the screen for the console link.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Starts reading standard input, be it a terminal, a pipe or a file.
void Terminal_Open();

// True while a person at a terminal could press Enter.
bool Terminal_IsInteractive();

void Terminal_Write(std::string_view text);

// The next line that is complete, cut at 255 characters; it may be empty. Never waits.
std::optional<std::string> Sys_ConsoleInput();

// The rest serves the console link, and may be called from its thread.

// Takes the text as if it were typed.
void Terminal_Type(std::string_view text);

// Whole rows of the screen, padded to 80 columns; nothing when the first is not on it or the range is reversed.
std::optional<std::string> Terminal_ReadRows(int first, int last);

int Terminal_RowCount();

// A count beyond the largest screen is lowered to that; false for one below 1.
bool Terminal_SetRowCount(int rows);
