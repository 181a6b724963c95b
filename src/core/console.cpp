// The console: the one sink for the engine's text, and the ring of rows in which a client keeps it.

#include "core/console.h"

#include <algorithm>
#include <string>

#include "core/arguments.h"
#include "core/command.h"
#include "core/file_writer.h"
#include "core/filesystem.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/keys.h"
#include "core/line_editor.h"
#include "core/scope_exit.h"
#include "core/text.h"
#include "platform/terminal.h"

// Formats the engine's text and deals it out: Con_Printf sends it to a dedicated server's
// terminal, to the debug log while that is on, and otherwise to the ring once the console is
// initialized. Con_Print wraps text at words, and PutCharacter writes it into the bottom line.
// They share `con`, whose line numbers grow while Row folds them into the ring. Row divides by
// total_lines, so Con_CheckResize must have set the width before anything is written.
console_state con;
cvar con_notifytime{.name = "con_notifytime", .string = "3"};

namespace {

constexpr int CON_TEXT_SIZE = 65535;
constexpr int MAX_PRINT_SIZE = 65536;
constexpr int MARGIN_COLUMNS = 2;
constexpr int WIDTH_WITHOUT_VIDEO = 78;
constexpr int LAST_DUMP_NUMBER = 9998;

void Blank(std::span<char> text)
{
    std::fill(text.begin(), text.end(), ' ');
}

// A view that is scrolled back moves up with each new line and so keeps showing the same text. The
// row is blanked because it may still hold the ring's oldest line.
void Con_Linefeed()
{
    if (con.backscroll)
        con.backscroll++;
    con.column = 0;
    con.current++;
    Blank(con.Row(con.current));
}

// Keeps the newest lines, each cut or padded to the new width.
void Rewrap(int width)
{
    // The old state needs its own copy of the characters, since both spans would otherwise lead to
    // the memory that Blank wipes below.
    std::string old_text(con.text.begin(), con.text.end());
    console_state old = con;
    old.text = old_text;

    con.line_width = width;
    con.total_lines = CON_TEXT_SIZE / width;
    // Numbering restarts with a full ring, so that `current - age` stays at 0 or above in the
    // loop. Width 78 gives 65535 / 78 = 840 lines, the last numbered 839.
    con.current = con.total_lines - 1;
    con.column = con.column < width ? con.column : 0;
    con.backscroll = 0;
    Blank(con.text);

    for (int age = 0; age < std::min(old.total_lines, con.total_lines); age++) {
        // Adding total_lines keeps the number from going negative and selects the same row. On the
        // first call the old ring has no lines, so the loop is skipped and nothing is divided by
        // 0.
        const auto kept = old.Row(old.current - age + old.total_lines).first(std::min(old.line_width, width));
        std::copy(kept.begin(), kept.end(), con.Row(con.current - age).begin());
    }
    Con_ClearNotify();
}

// A word that would fit on a row of its own is not split.
bool WordMustWrap(std::string_view rest)
{
    // The search stops at one row's length, and a word that reaches it is not moved. At width 78
    // and column 75, a word of 5 wraps because 80 > 78; at column 73 it fits.
    const std::string_view start = rest.substr(0, con.line_width);
    const auto length = std::find_if(start.begin(), start.end(), COM_IsSeparator) - start.begin();
    return length < con.line_width && con.column + length > con.line_width;
}

void PutCharacter(char character, int highlight)
{
    // A carriage return takes effect at the next character: stepping back lets the line feed below
    // arrive at the same line number and blank it.
    if (std::exchange(con.carriage_return, character == '\r'))
        con.current--;
    // A line begins with its first character, not with the newline before it, so text that ends in
    // a newline leaves no empty row at the bottom.
    if (con.column == 0) {
        Con_Linefeed();
        con.times[con.current % CON_NOTIFY_LINES] = static_cast<float>(host_state.real_time);
    }

    if (character == '\n' || character == '\r') {
        con.column = 0;
    } else {
        con.Row(con.current)[con.column] = static_cast<char>(character | highlight);
        con.column = (con.column + 1) % con.line_width;
    }
}

void BeginChat(key_destination destination, bool team)
{
    key_dest = destination;
    key_chat.team = team;
}

void Con_MessageMode_f()
{
    if (CL_IsConnected())
        BeginChat(key_destination::chat, false);
}

void Con_MessageMode2_f()
{
    if (CL_IsConnected())
        BeginChat(key_destination::chat, true);
}

void Con_MessageMode3_f()
{
    BeginChat(key_destination::chat_over_console, true);
}

void Con_Clear_f()
{
    Blank(con.text);
}

std::string FreeDumpPath()
{
    for (int number = 0;; number++) {
        std::string path = COM_Format("%s/condump%5.5d.txt", com_gamedir.c_str(), number);
        // The last number is returned even when its file exists, which is what ends the search.
        if (number == LAST_DUMP_NUMBER || !Sys_FileExists(path))
            return path;
    }
}

void Con_Dump_f()
{
    const std::string path = FreeDumpPath();
    replacement_file dump(path);

    bool text_has_begun = false;
    for (int line = std::max(con.current - con.total_lines + 1, 0); line <= con.current; line++) {
        std::string text(con.Row(line).begin(), con.Row(line).end());
        // For a row of blanks the search gives npos, and npos + 1 is 0, so the whole text is
        // erased. Such rows are skipped only until the first one with text.
        text.erase(text.find_last_not_of(' ') + 1);
        for (char& character : text)
            character = static_cast<char>(character & (CON_HIGHLIGHT - 1));
        text_has_begun |= !text.empty();
        if (text_has_begun)
            dump.Write(AsBytes(text + '\n'));
    }

    if (dump.Commit())
        Con_Printf("Dumped console text to %s.\n", path.c_str());
    else
        Con_Printf("ERROR: couldn't open file.\n");
}

void Con_Debug_f()
{
    con.debug_log = !con.debug_log;
    Con_Printf(con.debug_log ? "Debug log on.\n" : "Debug log off.\n");
}

}  // namespace

void Con_Init()
{
    // The ring needs its memory before Con_CheckResize can lay out rows. `initialized` is set
    // last, so what is printed before that, the greeting included, does not enter the ring.
    con = {.text = Hunk_AllocArray<char>(CON_TEXT_SIZE, "context"), .debug_log = COM_CheckParm("-condebug") != 0};
    Con_CheckResize();
    Con_Printf("Console initialized.\n");

    Cvar_RegisterVariable(&con_notifytime);
    Cmd_AddCommands({
        {"toggleconsole", Con_ToggleConsole_f},
        {"messagemode", Con_MessageMode_f},
        {"messagemode2", Con_MessageMode2_f},
        {"messagemode3", Con_MessageMode3_f},
        {"clear", Con_Clear_f},
        {"condump", Con_Dump_f},
        {"condebug", Con_Debug_f},
    });
    con.initialized = true;
}

void Con_CheckResize()
{
    // A screen 640 pixels wide gives 640 / 8 - 2 = 78 columns. A width of 0 gives -2 and so the
    // fallback.
    const int columns = std::min(VID_ScreenWidth() / CON_GLYPH_SIZE - MARGIN_COLUMNS, CON_TEXT_SIZE);
    const int width = columns < 1 ? WIDTH_WITHOUT_VIDEO : columns;
    if (width != con.line_width)
        Rewrap(width);
}

void Con_ClearNotify()
{
    con.times = {};
}

void Con_ToggleConsole_f()
{
    if (key_dest != key_destination::console) {
        key_dest = key_destination::console;
    } else if (CL_IsConnected()) {
        key_dest = key_destination::game;
        Key_ClearLine();
    } else {
        Menu_Main_f();
    }
    SCR_HideLoadingPlaque();
    Con_ClearNotify();
}

void Con_Print(std::string_view text)
{
    const bool highlighted = text.starts_with(CHAT_MARK) || text.starts_with(HIGHLIGHT_MARK);
    if (text.starts_with(CHAT_MARK))
        S_LocalSound("misc/talk.wav");

    text.remove_prefix(highlighted);
    for (std::size_t i = 0; i < text.size(); i++) {
        if ((i == 0 || COM_IsSeparator(text[i - 1])) && WordMustWrap(text.substr(i)))
            con.column = 0;
        PutCharacter(text[i], highlighted ? CON_HIGHLIGHT : 0);
    }
}

void Con_DebugLog(std::string_view text)
{
    // Opened and closed every time, so that the log survives a crash.
    Sys_FileOpenAppend(SV_IsActive() ? "vantorel_server.log" : "vantorel_client.log").Write(AsBytes(text));
}

void Sys_Printf(const char* format, ...)
{
    if (!dedicated_mode)
        return;
    FORMAT_ARGUMENTS(text, MAX_TEXT_SIZE, format);
    Terminal_Write(text);
}

void Con_Printf(const char* format, ...)
{
    FORMAT_ARGUMENTS(text, MAX_PRINT_SIZE, format);
    Sys_Printf("%s", text);
    if (con.debug_log)
        Con_DebugLog(text);
    if (con.initialized && !dedicated_mode)
        Con_Print(text);
}

void Con_DPrintf(const char* format, ...)
{
    if (!developer.Enabled())
        return;
    FORMAT_ARGUMENTS(text, MAX_PRINT_SIZE, format);
    Con_Printf("%s", text);
}

void Con_PrintfNoUpdate(const char* format, ...)
{
    FORMAT_ARGUMENTS(text, MAX_TEXT_SIZE, format);
    const auto no_updates = ScopedValue(screen_updates_disabled, true);
    Con_Printf("%s", text);
}
