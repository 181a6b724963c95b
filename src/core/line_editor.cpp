// The console's input line with its history and completion, and the chat line.

#include "core/line_editor.h"

#include <algorithm>

#include "core/alias.h"
#include "core/command.h"
#include "core/console.h"
#include "core/keys.h"
#include "core/text.h"
#include "platform/window.h"

// Edits the console's input line and the chat line, one key at a time. Console lines live in a
// ring: Key_Console changes the one at edit_line, and Enter queues it as a command and moves on to
// the next slot, so the earlier slots serve as history. Walking the history copies an old line
// into the one being edited and leaves the original as it was. Each line keeps the prompt as its
// first character, so the cursor stays at 1 or above and an empty line has length 1.
line_editor key_editor;
chat_line key_chat;

namespace {

constexpr std::size_t MAX_LINE_LENGTH = 255;  // with the prompt
constexpr std::size_t MAX_CHAT_LENGTH = 240;

// A listing of completions: columns of this width, and a row ends when less than the reserve is left of it.
constexpr std::size_t LISTING_COLUMN_WIDTH = 20;
constexpr int LISTING_RESERVE = 24;
constexpr int LISTING_MARGIN = 3;

// The glyphs that draw a horizontal rule.
constexpr char RULE_LEFT = 29;
constexpr char RULE_MIDDLE = 30;
constexpr char RULE_RIGHT = 31;
constexpr int RULE_LENGTH = 35;

bool IsPrintable(int key)
{
    return key >= K_SPACE && key < K_BACKSPACE;
}

int LineLength()
{
    return static_cast<int>(key_editor.Line().size());
}

int StepInHistory(int line, int step)
{
    // Adding the ring's size keeps the remainder from going negative: one step back from 0 is (0 -
    // 1 + 32) % 32 = 31.
    return (line + step + HISTORY_LINES) % HISTORY_LINES;
}

// The text must already begin with the prompt. It is cut to the limit and the cursor goes to its
// end.
void ReplaceLine(std::string text)
{
    text.resize(std::min(text.size(), MAX_LINE_LENGTH));
    key_editor.Line() = std::move(text);
    key_editor.cursor = LineLength();
}

void Submit()
{
    // The prompt is stripped from the command but kept in the echo below. Both read the line
    // before edit_line moves on.
    Cbuf_AddText(key_editor.Line().substr(1) + '\n');
    Con_Printf("%s\n", key_editor.Line().c_str());
    // The new slot is the oldest in the ring, and Key_ClearLine then empties it, so up to 31
    // earlier lines remain to be recalled.
    key_editor.history_line = key_editor.edit_line = StepInHistory(key_editor.edit_line, 1);
    Key_ClearLine();

    // The command may take a while, and without a game nothing else would show that it was taken.
    if (!CL_IsConnected())
        SCR_UpdateScreen();
}

void PrintCompletions(const std::vector<const char*>& names, const char* heading_for_one, const char* heading_for_many)
{
    if (names.empty())
        return;
    // The heading serves as the format; the one for a single name has no place for the number,
    // which is then ignored.
    Con_Printf(names.size() == 1 ? heading_for_one : heading_for_many, static_cast<int>(names.size()));

    // Rows are padded to the full width, and the console breaks them.
    const int width = std::max(VID_ScreenWidth() / CON_GLYPH_SIZE - LISTING_MARGIN, 1);
    std::string listing;
    std::string row;
    for (const std::string_view name : names) {
        // Where this name's column ends, but not beyond the row. A longer name is not cut; it
        // pushes the row further.
        const std::size_t column_end = std::min<std::size_t>(row.size() + LISTING_COLUMN_WIDTH, width);
        row += name;
        row.resize(std::max(row.size(), column_end), ' ');
        // With a width of 77 a row ends once it exceeds 77 - 24 = 53, so after three columns of
        // 20. The comparison is signed, because a narrow screen makes the limit negative; then
        // each name gets its own row.
        if (std::ssize(row) > width - LISTING_RESERVE) {
            row.resize(std::max<std::size_t>(row.size(), width), ' ');
            listing += row;
            row.clear();
        }
    }
    Con_Printf("%s%s\n\n", listing.c_str(), row.c_str());
}

void Complete()
{
    // Everything after the prompt is matched, wherever the cursor stands.
    const std::string partial = key_editor.Line().substr(1);
    if (partial.empty())
        return;
    const auto commands = Cmd_MatchingCommands(partial);
    const auto variables = Cvar_MatchingVariables(partial);
    const auto aliases = Cmd_MatchingAliases(partial);

    if (commands.size() + variables.size() > 1) {
        Con_Printf("\n%c%s%c\n", RULE_LEFT, std::string(RULE_LENGTH, RULE_MIDDLE).c_str(), RULE_RIGHT);
        PrintCompletions(commands, "1 possible command:\n", "%i possible commands:\n");
        PrintCompletions(variables, "1 possible variable:\n", "%i possible variables:\n");
        PrintCompletions(aliases, "1 possible alias:\n", "%i possible aliases:\n");
        return;
    }
    // An alias is preferred to a variable, and a variable to a command. The first name is taken,
    // with a space after it ready for an argument.
    const auto& names = !aliases.empty() ? aliases : !variables.empty() ? variables : commands;
    if (!names.empty())
        ReplaceLine(COM_Format("%c%s ", CONSOLE_PROMPT, names.front()));
}

// At the end of the line it retypes the previous line, a character at a time.
void MoveRight()
{
    const std::string& previous = key_editor.lines[StepInHistory(key_editor.edit_line, -1)];
    // Both lines carry the prompt, so the same index fits both: with "]map" typed after "]map
    // e1m1", the cursor is at 4 and the space is added.
    if (key_editor.cursor == LineLength() && std::ssize(previous) > key_editor.cursor)
        key_editor.Line() += previous[key_editor.cursor];
    key_editor.cursor = std::min(key_editor.cursor + 1, LineLength());
}

// Steps over empty lines; false when that leads back to the line being edited.
bool WalkHistory(int step)
{
    // A reference, so the walk itself moves history_line.
    int& line = key_editor.history_line;
    do {
        line = StepInHistory(line, step);
    } while (line != key_editor.edit_line && key_editor.lines[line].size() == 1);
    return line != key_editor.edit_line;
}

void ShowOlderLine()
{
    if (!WalkHistory(-1))
        key_editor.history_line = StepInHistory(key_editor.edit_line, 1);
    ReplaceLine(key_editor.lines[key_editor.history_line]);
}

void ShowNewerLine()
{
    // No older line is being shown, so there is nothing newer to go to.
    if (key_editor.history_line == key_editor.edit_line)
        return;
    if (WalkHistory(1))
        ReplaceLine(key_editor.lines[key_editor.history_line]);
    else
        key_editor.cursor = 1;
}

void ScrollTo(int backscroll)
{
    const int oldest = con.total_lines - VID_ScreenHeight() / CON_GLYPH_SIZE - 1;
    // The lower bound is applied last, so a text shorter than the screen gives 0 and not a
    // negative scroll.
    con.backscroll = std::max(std::min(backscroll, oldest), 0);
}

// Half of the rows that the console shows.
int ScrollStep()
{
    return Truncate(SCR_ConsoleTargetHeight()) / (2 * CON_GLYPH_SIZE);
}

void Paste()
{
    // The line is kept within the limit, so this subtraction cannot wrap; text beyond the room
    // left is dropped.
    const std::string text = Sys_ClipboardText().substr(0, MAX_LINE_LENGTH - key_editor.Line().size());
    key_editor.Line() += text;
    key_editor.cursor += static_cast<int>(text.size());
}

void TypeCharacter(char character)
{
    std::string& line = key_editor.Line();
    if (key_editor.cursor >= static_cast<int>(MAX_LINE_LENGTH))
        return;
    // Replacing 0 characters inserts and replacing 1 overwrites. At the end of the line there is
    // nothing to replace, so both append.
    line.replace(key_editor.cursor++, key_editor.insert_mode ? 0 : 1, 1, character);
    // Inserting into a full line pushes its last character off the end.
    line.resize(std::min(line.size(), MAX_LINE_LENGTH));
}

void EndChat()
{
    key_dest = key_destination::game;
    // The team flag is left as it was.
    key_chat.text.clear();
}

}  // namespace

void Key_ClearLine()
{
    ReplaceLine({CONSOLE_PROMPT});
}

void Key_Console(int key)
{
    switch (key) {
    case K_ENTER: Submit(); break;
    case K_TAB: Complete(); break;
    // Stops at 1, just after the prompt.
    case K_LEFTARROW: key_editor.cursor = std::max(key_editor.cursor - 1, 1); break;
    case K_RIGHTARROW: MoveRight(); break;
    case K_BACKSPACE:
        // At 1 the character before the cursor is the prompt, which must stay.
        if (key_editor.cursor > 1)
            key_editor.Line().erase(--key_editor.cursor, 1);
        break;
    // At the end of the line this erases nothing.
    case K_DEL: key_editor.Line().erase(key_editor.cursor, 1); break;
    case K_INS: key_editor.insert_mode = !key_editor.insert_mode; break;
    case K_UPARROW: ShowOlderLine(); break;
    case K_DOWNARROW: ShowNewerLine(); break;
    case K_PGUP:
    case K_MWHEELUP: ScrollTo(con.backscroll + ScrollStep()); break;
    case K_PGDN:
    case K_MWHEELDOWN: ScrollTo(con.backscroll - ScrollStep()); break;
    // More than can be scrolled, which ScrollTo cuts down to the oldest full screen.
    case K_HOME: ScrollTo(con.total_lines); break;
    case K_END: ScrollTo(0); break;
    default:
        // Tested before the printable keys, or the letter would be typed. Both cases count, as
        // shift may be down as well. Other keys that are not printable do nothing.
        if ((key == 'v' || key == 'V') && Key_IsDown(K_CTRL))
            Paste();
        else if (IsPrintable(key))
            TypeCharacter(static_cast<char>(key));
    }
}

void Key_Message(int key)
{
    if (key == K_ENTER) {
        // The quotes keep the message together as one argument. It is queued before EndChat clears
        // the text.
        Cbuf_AddText(COM_TempFormat("%s \"%s\"\n", key_chat.team ? "say_team" : "say", key_chat.text.c_str()));
        EndChat();
    } else if (key == K_ESCAPE) {
        EndChat();
    } else if (key == K_BACKSPACE && !key_chat.text.empty()) {
        key_chat.text.pop_back();
    } else if (IsPrintable(key) && key_chat.text.size() < MAX_CHAT_LENGTH) {
        key_chat.text += static_cast<char>(key);
    }
}
