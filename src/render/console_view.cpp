// Drawing the console: its scrollback and input line, and the notify and chat lines over the game.
#include <algorithm>

#include "core/console.h"
#include "core/host_state.h"
#include "core/keys.h"
#include "core/line_editor.h"
#include "render/draw.h"
#include "render/font.h"
#include "render/screen_layers.h"

namespace {

// In the ring, "&r" takes one more character with it.
constexpr int RESET_ESCAPE_LENGTH = 3;

// Below the scrollback: the input line and the version.
constexpr int FOOTER_HEIGHT = 2 * GLYPH_SIZE;

// While scrolled back: a blank row and a row of carets.
constexpr int MARKER_ROWS = 2;
constexpr int MARKER_SPACING = 4;

constexpr char OVERWRITE_CURSOR = 11;
constexpr char INSERT_CURSOR = static_cast<char>(141);

// A colour lasts from one row into the next.
void DrawRow(glyph_batch& batch, int line, int y)
{
    const std::span<const char> row = con.Row(line);
    std::string_view rest(row.data(), row.size());
    for (int x = GLYPH_SIZE; !rest.empty(); x += GLYPH_SIZE) {
        // An escape takes no column: its characters are dropped and the one after it is drawn in
        // the same turn, so x counts glyphs and not bytes. The size test keeps remove_prefix
        // within the row; an escape cut short by the row's end is drawn as plain text.
        if (rest.starts_with("&f") && rest.size() >= COLOR_ESCAPE_LENGTH) {
            batch.ColorFromEscape(rest);
            rest.remove_prefix(COLOR_ESCAPE_LENGTH);
        } else if (rest.starts_with("&r") && rest.size() >= RESET_ESCAPE_LENGTH) {
            batch.Color(COLOR_WHITE);
            rest.remove_prefix(RESET_ESCAPE_LENGTH);
        }
        // An escape may have used up the row, and front() must not be called on an empty view.
        if (rest.empty())
            return;
        // A space needs no glyph but still takes its column.
        if (rest.front() != ' ')
            batch.ShadowedGlyph(x, y, rest.front());
        rest.remove_prefix(1);
    }
}

// Returns the y below them.
int DrawRecentLines()
{
    glyph_batch batch;
    int y = 0;
    // With current at 1 and more than two notify lines, the loop starts at 0; a negative line
    // would give a negative index into con.times.
    for (int line = std::max(con.current - CON_NOTIFY_LINES + 1, 0); line <= con.current; line++) {
        const float started = con.times[line % CON_NOTIFY_LINES];
        // A time of 0 keeps a line from being shown. Only a line that is drawn moves y, so those
        // that have expired leave no gap.
        if (started != 0 && host_state.real_time - started <= con_notifytime.value) {
            DrawRow(batch, line, y);
            y += GLYPH_SIZE;
        }
    }
    return y;
}

void DrawChatLine(int y)
{
    const std::string_view prompt = key_dest == key_destination::chat_over_console ? "] "
                                    : key_chat.team                                ? "say_team:"
                                                                                   : "say:";
    Draw_ColorString(GLYPH_SIZE, y, prompt);

    const glyph_batch batch;
    // The prompt starts in column 1 and is followed by one blank column: "say:" fills columns 1 to
    // 4, and the text starts in column 6.
    int x = GLYPH_SIZE * (static_cast<int>(prompt.size()) + 2);
    for (const char character : key_chat.text) {
        batch.ShadowedGlyph(x, y, character);
        x += GLYPH_SIZE;
    }
    batch.ShadowedGlyph(x, y, TEXT_CURSOR_GLYPH + Draw_BlinkPhase());
}

void DrawScrollback(int height)
{
    const int rows = height / GLYPH_SIZE;
    const int last_line = con.current - (con.backscroll != 0 ? MARKER_ROWS : 0);

    glyph_batch batch;
    // The remainder goes above the first row, so that the last row ends exactly at the height. If
    // glyphs were 8 pixels high, a height of 100 would give 12 rows from y 4.
    int y = height % GLYPH_SIZE;
    for (int line = con.current - rows + 1; line <= last_line; line++, y += GLYPH_SIZE)
        DrawRow(batch, std::max(line - con.backscroll, 0), y);

    // The last row may have left its own colour in the batch.
    batch.Color(COLOR_WHITE);
    for (int column = 0; con.backscroll != 0 && column < con.line_width; column += MARKER_SPACING)
        batch.ShadowedGlyph(GLYPH_SIZE * (column + 1), y + GLYPH_SIZE, '^');
}

void Con_DrawInput(int y)
{
    if (key_dest != key_destination::console && !con.forced_up)
        return;

    // Kept from frame to frame for its storage.
    static std::string line;
    line = key_editor.Line();
    const int cursor = key_editor.cursor;
    // The cursor can stand past the last character, so the line is padded until there is a
    // character at its place to replace.
    if (std::ssize(line) <= cursor)
        line.resize(cursor + 1, ' ');
    if (Draw_BlinkPhase() != 0)
        line[cursor] = key_editor.insert_mode ? INSERT_CURSOR : OVERWRITE_CURSOR;

    // Once the cursor passes the right edge the line slides left to keep it in the last column.
    // With a width of 38 and the cursor at 40, columns 3 to 40 are shown.
    const int first_column = std::max(cursor - con.line_width + 1, 0);
    Draw_ColorString(GLYPH_SIZE, y, std::string_view(line).substr(first_column, con.line_width));
}

}  // namespace

void Con_DrawNotify()
{
    const int y = DrawRecentLines();
    if (key_dest == key_destination::chat || key_dest == key_destination::chat_over_console)
        DrawChatLine(y);
}

void Con_DrawConsole(int lines)
{
    if (lines <= 0)
        return;
    // The background comes first, as the text is drawn over it. The scrollback's height is also
    // the y at which the input line starts.
    Draw_ConsoleBack(lines);
    DrawScrollback(lines - FOOTER_HEIGHT);
    Con_DrawInput(lines - FOOTER_HEIGHT);
}
