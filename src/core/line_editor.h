// The console's input line with its history and completion, and the chat line.
#pragma once

#include <array>
#include <string>

constexpr int HISTORY_LINES = 32;
constexpr char CONSOLE_PROMPT = ']';

struct line_editor {
    line_editor() { lines.fill(std::string(1, CONSOLE_PROMPT)); }

    std::array<std::string, HISTORY_LINES> lines;  // a ring; every line begins with the prompt
    int edit_line = 0;
    int history_line = 0;  // the line shown while walking the history
    int cursor = 1;
    bool insert_mode = false;

    std::string& Line() { return lines[edit_line]; }
};

struct chat_line {
    std::string text;
    bool team = false;
};

extern line_editor key_editor;
extern chat_line key_chat;

void Key_Console(int key);
void Key_ClearLine();
void Key_Message(int key);
