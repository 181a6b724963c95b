// The console: the one sink for the engine's text, and the ring of rows in which a client keeps it.
#pragma once

#include <array>

#include "core/cvar.h"
#include "platform/types.h"

constexpr int CON_NOTIFY_LINES = 8;

// The width and height of a character on screen, in pixels.
constexpr int CON_GLYPH_SIZE = 8;

// Set in a character, it selects the highlighted half of the font.
constexpr int CON_HIGHLIGHT = 128;

// As the first byte of a text, both highlight it; the first also plays the chat sound.
constexpr char CHAT_MARK = 1;
constexpr char HIGHLIGHT_MARK = 2;

// Lines are numbered without limit; the ring keeps the last total_lines of them.
struct console_state {
    std::span<char> text;
    int line_width = 0;
    int total_lines = 0;
    int current = 0;                              // the bottom line
    int column = 0;                               // where the next character goes
    int backscroll = 0;                           // how many lines the view stands above the bottom
    std::array<float, CON_NOTIFY_LINES> times{};  // when each recent line began, by line number; 0 for none
    bool forced_up = false;                       // no level is on screen, so the console takes the keys
    bool initialized = false;
    bool debug_log = false;
    bool carriage_return = false;  // the next character replaces the bottom line

    // A line of the ring, padded with blanks. The number must not be negative.
    std::span<char> Row(int line) const { return text.subspan(line % total_lines * line_width, line_width); }
};

extern console_state con;
extern cvar con_notifytime;

void Con_Init();

// Adapts the ring to the width of the screen.
void Con_CheckResize();

void Con_ClearNotify();
void Con_ToggleConsole_f();

// To the dedicated server's terminal, the debug log and the ring.
void Con_Printf(const char* format, ...) PRINTF_FORMAT(1, 2);

// The same, only while `developer` is set.
void Con_DPrintf(const char* format, ...) PRINTF_FORMAT(1, 2);

// The same, with screen updates held off.
void Con_PrintfNoUpdate(const char* format, ...) PRINTF_FORMAT(1, 2);

// To the ring only.
void Con_Print(std::string_view text);

// To the log file only, whether or not logging is on.
void Con_DebugLog(std::string_view text);

// To the dedicated server's terminal only.
void Sys_Printf(const char* format, ...) PRINTF_FORMAT(1, 2);
