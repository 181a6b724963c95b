// The words of the command line.
#pragma once

#include <span>
#include <string>

// The game variant: standard unless -drovan or -selvane names a mission pack.
extern bool standard_game;
extern bool drovan_game;
extern bool selvane_game;

// Keeps the first 50 words; word 0 stands for the program's name.
void COM_InitArgv(std::span<const std::string> words);

int COM_Argc();

// An empty text past the last word.
const char* COM_Argv(int index);

// The index of the first word that equals the option, or 0.
int COM_CheckParm(const char* option);
int COM_CheckParmFrom(const char* option, int first_index);

// The word after the option; null when the option is absent or is the last word.
const char* COM_ParmValue(const char* option);

// Registers `cmdline` and `path`, and builds the search path.
void COM_Init(const std::string& base_folder);
