// Console scripts, run by a client with or without a level. None may end more than the game: no fatal error passes.
// A script is also the text file that printtxt finds loose in the game folder, the locations that loadloc reads, and
// the level list of the menus.

#include <algorithm>

#include "core/command.h"
#include "core/cvar.h"
#include "tests/fuzz/harness.h"

namespace {

// They draw hundreds of views and take no arguments.
constexpr std::string_view SLOW_COMMANDS[] = {"timerefresh", "matrix_effect"};

// A script that begins so is run by a player who stands in a level.
constexpr std::string_view IN_A_LEVEL = " ";

void AddScripts(std::vector<file_bytes>& seeds, const std::vector<const char*>& names, const char* arguments,
                std::size_t lines_each)
{
    for (std::size_t line = 0; line < names.size(); line++) {
        if (line % lines_each == 0)
            seeds.push_back(TextBytes(IN_A_LEVEL));
        if (std::find(std::begin(SLOW_COMMANDS), std::end(SLOW_COMMANDS), names[line]) != std::end(SLOW_COMMANDS))
            continue;
        const std::string text = std::string(names[line]) + arguments;
        seeds.back().insert(seeds.back().end(), text.begin(), text.end());
    }
}

std::vector<file_bytes> Start(test_engine& engine)
{
    StartGame(engine);
    std::vector seeds{
        TextBytes("alias a \"echo $fov 'b'; wait; a\" // c\nset d 1;bind x a;a;exec default.cfg;playdemo tour"),
        TextBytes("record e room;wait 3;save e;stop;load e;changelevel room;say $location;playdemo e"),
        TextBytes("printtxt input\n\ta\tbc\td\r\n\r\r" + std::string(300, 'e') + "\tf\r"),
        TextBytes("loadloc input\n8 16 24 the pool\n-8 0\t16 a\r\nqmenu dmmaps\nepisode a level room \"b\"")};
    AddScripts(seeds, Cmd_MatchingCommands(""), " temp1 2 3\n", 24);
    AddScripts(seeds, Cmd_MatchingCommands(""), " 1\n", 24);
    AddScripts(seeds, Cvar_MatchingVariables(""), " 2\n", 48);
    return seeds;
}

void RunScript(test_engine& engine, byte_span input)
{
    engine.folder.Write("input.cfg", input);
    for (const std::string& name :
         {std::string(SCRATCH_FOLDER) + "input.txt", std::string("locs/input.loc"), std::string("scripts/levels.txt")})
        engine.folder.Write(name, input);
    if (AsText(input).starts_with(IN_A_LEVEL))
        EnterRoom();
    Attempt([] {
        Cbuf_AddText("exec input.cfg\n");
        RunFrames(4);
    });
    ResetGame(engine);
    RunCommands("unbindall");
}

const bool registered = RegisterFuzzTarget({"console", Start, RunScript});

}  // namespace
