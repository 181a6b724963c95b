// The command buffer: queued command text, and its splitting into lines.

#include <algorithm>

#include "core/command.h"
#include "core/console.h"
#include "core/message.h"
#include "core/text.h"

namespace {

// A line that sets off more aliases and scripts than this without waiting is taken to be calling itself.
constexpr int MAX_INSERTIONS = 4096;

// Commands that append commands could keep one frame going for ever; what is beyond this waits for the next.
constexpr int MAX_LINES_PER_FRAME = 65536;

// The text of an alias or script that has not run to its end.
struct insertion {
    std::size_t text_hash;
    int size_behind;  // how much inserted text is left once it has
};

struct command_buffer_state {
    sizebuf text;
    int wait_count = 0;  // while positive, every line run is the last of its frame

    int inserted_size = 0;        // how much of the text's front was put there by aliases and scripts
    std::vector<insertion> open;  // outermost first
    int insertions = 0;           // since none was open
};

command_buffer_state command_buffer;

std::span<char> WaitingText()
{
    return {reinterpret_cast<char*>(command_buffer.text.data), static_cast<std::size_t>(command_buffer.text.cursize)};
}

bool Append(std::string_view text)
{
    if (std::ssize(text) >= command_buffer.text.Room()) {
        Con_Printf("Cbuf_AddText: overflow\n");
        return false;
    }
    SZ_Write(command_buffer.text, AsBytes(text));
    return true;
}

void RemoveFront(int size)
{
    const std::span<char> text = WaitingText();
    size = std::clamp(size, 0, command_buffer.text.cursize);
    std::copy(text.begin() + size, text.end(), text.begin());
    command_buffer.text.cursize -= size;
    command_buffer.inserted_size = std::max(command_buffer.inserted_size - size, 0);
}

bool CommentBeginsAt(std::string_view text, std::size_t position)
{
    return text.substr(position).starts_with("//") && (position == 0 || COM_IsSeparator(text[position - 1]));
}

// A line ends at a semicolon or line end outside quotes; a line end inside them becomes a blank, unless they were
// opened in a comment. Of double quotes and apostrophes, only the kind that comes first on the line counts.
int MeasureLine(std::span<char> text)
{
    char quote = 0;
    bool quoted = false;
    bool in_comment = false;
    int length = 0;
    for (char& character : text) {
        in_comment |= !quoted && CommentBeginsAt({text.data(), text.size()}, length);
        if (!quote && (character == '"' || character == '\''))
            quote = character;
        if (quote && character == quote)
            quoted = !quoted;

        if ((character == ';' && !quoted) || (character == '\n' && (!quoted || in_comment)))
            break;
        if (character == '\n')
            character = ' ';
        length++;
    }
    return length;
}

// A line whose quotes run on past the end of an inserted text finishes that text and eats into the one around it, so
// texts may finish out of order.
void ForgetFinishedInsertions()
{
    std::erase_if(command_buffer.open,
                  [](const insertion& text) { return text.size_behind >= command_buffer.inserted_size; });
    if (command_buffer.open.empty())
        command_buffer.insertions = 0;
}

// Drops the outermost alias or script that is open more than once, so that whatever called it goes on.
void StopRunaway(const char* line)
{
    Con_Printf("Stopped at \"%s\": an alias or script calls itself without a wait\n", line);
    ForgetFinishedInsertions();
    auto& open = command_buffer.open;
    const auto repeated = std::find_if(open.begin(), open.end(), [&](const insertion& outer) {
        return std::count_if(open.begin(), open.end(),
                             [&](const insertion& other) { return other.text_hash == outer.text_hash; }) > 1;
    });
    RemoveFront(command_buffer.inserted_size - (repeated == open.end() ? 0 : repeated->size_behind));
    command_buffer.insertions = 0;
}

void ExecuteNextLine()
{
    ForgetFinishedInsertions();

    char line[MAX_TEXT_SIZE];
    const int length = MeasureLine(WaitingText());
    COM_StrCopy(line, {WaitingText().data(), static_cast<std::size_t>(length)});
    RemoveFront(length + 1);
    Cmd_ExecuteString(line);

    if (command_buffer.insertions > MAX_INSERTIONS)
        StopRunaway(line);
}

}  // namespace

void Cbuf_Init()
{
    command_buffer = {};
    SZ_Alloc(command_buffer.text, COMMAND_BUFFER_SIZE);
}

void Cbuf_AddText(std::string_view text)
{
    Append(text);
}

void Cbuf_InsertText(std::string_view text)
{
    // The record's room is taken first, so that memory that runs out leaves the buffer as it was.
    std::vector<insertion>& open = command_buffer.open;
    if (open.size() == open.capacity())
        open.reserve(2 * open.size() + 1);
    if (!Append(text))
        return;
    const std::span<char> waiting = WaitingText();
    std::rotate(waiting.begin(), waiting.end() - std::ssize(text), waiting.end());
    open.push_back({std::hash<std::string_view>()(text), command_buffer.inserted_size});
    command_buffer.inserted_size += static_cast<int>(text.size());
    command_buffer.insertions++;
}

void Cbuf_Clear()
{
    SZ_Clear(command_buffer.text);
    command_buffer = {.text = command_buffer.text};
}

void Cbuf_Execute()
{
    for (int lines = 0; command_buffer.text.cursize > 0 && lines < MAX_LINES_PER_FRAME; lines++) {
        ExecuteNextLine();
        if (command_buffer.wait_count > 0) {
            command_buffer.wait_count--;
            command_buffer.open.clear();
            return;
        }
    }
}

void Cmd_Wait_f()
{
    command_buffer.wait_count = std::max(Truncate(COM_Atof(Cmd_Argv(1))), 1);
}
