// The words of the command line.

#include "core/arguments.h"

#include <algorithm>
#include <vector>

#include "core/command.h"
#include "core/cvar.h"
#include "core/filesystem.h"
#include "core/text.h"

// Holds the program's command line, both as words and as one joined text, and derives the game
// variant from it. COM_InitArgv has to run first, since the lookups search the words it stores and
// COM_Init publishes its joined text as `cmdline`. COM_CheckParm and COM_ParmValue both rest on
// COM_CheckParmFrom.
bool standard_game = true;
bool drovan_game;
bool selvane_game;

namespace {

constexpr std::size_t MAX_WORDS = 50;

// What -safe stands for: the plainest video, and no network, sound, disc, joystick or mouse.
constexpr const char* SAFE_OPTIONS[] = {"-stdvid", "-nolan",   "-nosound", "-nocdaudio",
                                        "-nojoy",  "-nomouse", "-dibonly"};

std::vector<std::string> arguments;
std::string command_line;

cvar cmdline{.name = "cmdline", .string = "0", .server = true};

}  // namespace

void COM_InitArgv(std::span<const std::string> words)
{
    // The limit applies to the words given; the options that -safe adds may take the list past it.
    words = words.first(std::min(words.size(), MAX_WORDS));
    arguments.assign(words.begin(), words.end());

    // Joined before -safe is expanded, so the text shows -safe but not the options it adds.
    command_line.clear();
    for (const std::string& word : words)
        command_line += word + ' ';
    command_line.resize(std::min<std::size_t>(command_line.size(), MAX_TEXT_SIZE - 1));

    if (COM_CheckParm("-safe"))
        arguments.insert(arguments.end(), std::begin(SAFE_OPTIONS), std::end(SAFE_OPTIONS));

    drovan_game = COM_CheckParm("-drovan");
    selvane_game = COM_CheckParm("-selvane");
    standard_game = !drovan_game && !selvane_game;
}

int COM_Argc()
{
    return static_cast<int>(arguments.size());
}

const char* COM_Argv(int index)
{
    return index >= 0 && index < COM_Argc() ? arguments[index].c_str() : "";
}

int COM_CheckParmFrom(const char* option, int first_index)
{
    for (int index = first_index; index < COM_Argc(); index++) {
        if (arguments[index] == option)
            return index;
    }
    // 0 can mean "absent" because word 0 is the program's name; a search should therefore start at
    // 1 or later.
    return 0;
}

int COM_CheckParm(const char* option)
{
    return COM_CheckParmFrom(option, 1);
}

const char* COM_ParmValue(const char* option)
{
    const int index = COM_CheckParm(option);
    // For the words "prog", "-game", "foo", the option "-game" is at 1 and 2 < 3, so "foo" is
    // returned. The next word is taken even if it is an option itself.
    return index && index + 1 < COM_Argc() ? COM_Argv(index + 1) : nullptr;
}

void COM_Init(const std::string& base_folder)
{
    Cvar_RegisterVariable(&cmdline);
    Cmd_AddCommand("path", COM_Path_f);
    COM_InitFilesystem(base_folder);
    Cvar_Set(cmdline, command_line);
}
