// The dedicated server's text console: standard input and output, and a copy of the screen for the console link.

#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>

namespace {

constexpr std::size_t MAX_LINE_LENGTH = 255;
constexpr int TERMINAL_COLUMNS = 80;
constexpr int MAX_ROWS = 500;
constexpr char ESCAPE = 0x1b;

// Standard input is read once for each round of lines taken, and this much at most, so that an endless pipe neither
// holds up the frame nor floods the command buffer.
constexpr std::size_t READ_SIZE = 4096;

// A line in the making. The keyboard and the link each have their own, so that their characters never mix.
struct partial_line {
    std::string text;
    bool after_return = false;
};

struct terminal_state {
    std::mutex lock;

    bool input_open = false;
    bool read_this_round = false;
    partial_line from_input;
    partial_line from_link;
    std::deque<std::string> lines;

    int row_count = 0;             // 0 while no link needs the screen
    std::deque<std::string> rows;  // from the top down to the cursor's
};

terminal_state terminal;

void TakeCharacter(partial_line& line, char character)
{
    const bool ends_crlf = std::exchange(line.after_return, character == '\r') && character == '\n';
    if (ends_crlf)
        return;
    if (character == '\r' || character == '\n')
        terminal.lines.push_back(std::exchange(line.text, {}));
    else if (character == '\b' && !line.text.empty())
        line.text.pop_back();
    else if (character >= ' ' && line.text.size() < MAX_LINE_LENGTH)
        line.text += character;
}

// Reading a terminal from the background would stop the process.
bool InBackground()
{
    const pid_t foreground = tcgetpgrp(STDIN_FILENO);
    return foreground > 0 && foreground != getpgrp();
}

void ReadInput()
{
    pollfd input{.fd = STDIN_FILENO, .events = POLLIN};
    if (!terminal.input_open || poll(&input, 1, 0) <= 0 || InBackground())
        return;

    char text[READ_SIZE];
    const ssize_t length = read(STDIN_FILENO, text, sizeof text);
    for (ssize_t i = 0; i < length; i++)
        TakeCharacter(terminal.from_input, text[i]);

    if (length == 0 || (length < 0 && errno != EINTR && errno != EAGAIN)) {
        terminal.input_open = false;
        if (!terminal.from_input.text.empty())
            TakeCharacter(terminal.from_input, '\n');
    }
}

void ScrollToFit()
{
    while (std::ssize(terminal.rows) > terminal.row_count)
        terminal.rows.pop_front();
}

void Show(std::string_view text)
{
    // Names and chat come from strangers, and an escape sequence would be a command to the operator's terminal.
    for (const char character : text) {
        if (character != ESCAPE)
            std::putchar(character);
    }
    std::fflush(stdout);

    if (terminal.row_count == 0)
        return;
    for (const char character : text) {
        if (character == '\n' || (character >= ' ' && terminal.rows.back().size() == TERMINAL_COLUMNS))
            terminal.rows.emplace_back();
        if (character >= ' ')
            terminal.rows.back() += character;
    }
    ScrollToFit();
}

}  // namespace

void Terminal_Open()
{
    // Were the descriptor closed, the next file to be opened would take its number.
    terminal.input_open = fcntl(STDIN_FILENO, F_GETFD) != -1;
}

bool Terminal_IsInteractive()
{
    return terminal.input_open && isatty(STDIN_FILENO) && !InBackground();
}

void Terminal_Write(std::string_view text)
{
    const std::lock_guard guard(terminal.lock);
    Show(text);
}

std::optional<std::string> Sys_ConsoleInput()
{
    const std::lock_guard guard(terminal.lock);
    if (!std::exchange(terminal.read_this_round, true))
        ReadInput();

    if (terminal.lines.empty()) {
        terminal.read_this_round = false;
        return std::nullopt;
    }
    std::string line = std::move(terminal.lines.front());
    terminal.lines.pop_front();
    return line;
}

void Terminal_Type(std::string_view text)
{
    const std::lock_guard guard(terminal.lock);
    std::string echo(text);
    std::replace(echo.begin(), echo.end(), '\r', '\n');
    Show(echo);
    for (const char character : text)
        TakeCharacter(terminal.from_link, character);
}

std::optional<std::string> Terminal_ReadRows(int first, int last)
{
    const std::lock_guard guard(terminal.lock);
    if (first < 0 || first >= terminal.row_count || last < first)
        return std::nullopt;

    std::string text;
    for (int row = first; row <= std::min(last, terminal.row_count - 1); row++) {
        std::string padded = row < std::ssize(terminal.rows) ? terminal.rows[row] : "";
        padded.resize(TERMINAL_COLUMNS, ' ');
        text += padded;
    }
    return text;
}

int Terminal_RowCount()
{
    const std::lock_guard guard(terminal.lock);
    return terminal.row_count;
}

bool Terminal_SetRowCount(int rows)
{
    const std::lock_guard guard(terminal.lock);
    if (rows < 1)
        return false;
    terminal.row_count = std::min(rows, MAX_ROWS);
    if (terminal.rows.empty())
        terminal.rows.emplace_back();
    ScrollToFit();
    return true;
}
