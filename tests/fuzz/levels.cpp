// Entity text and saved games, given to the rules of the sample game.

#include "core/text.h"
#include "server/server.h"
#include "tests/fuzz/harness.h"

namespace {

// On a dedicated server, whatever ends the game ends the process: that is the first.
constexpr std::string_view ACCEPTED[] = {"Host_Error:"};

constexpr int FRAMES = 4;

// The map with other entities: the first row of its directory is made to point at them.
file_bytes WithEntities(file_bytes map, byte_span text)
{
    constexpr int OFFSET_FIELD = 4, LENGTH_FIELD = 8;
    PatchInt32(map, OFFSET_FIELD, static_cast<int>(map.size()));
    PatchInt32(map, LENGTH_FIELD, static_cast<int>(text.size()));
    map.insert(map.end(), text.begin(), text.end());
    return map;
}

std::vector<file_bytes> StartEntities(test_engine& engine)
{
    StartGame(engine, {"-dedicated", "2"});
    std::vector<file_bytes> seeds;
    for (const char* classname : {"func_door", "func_lift", "func_rotating", "item_health", "trigger_teleport",
                                  "monster_warden", "light_flame", "light_fluoro", "func_water", "env_sprite"}) {
        seeds.push_back(TextBytes(COM_Format(R"({ "classname" "worldspawn" "fog" "1 1 1 1" "message" "a\nb" }
{ "classname" "%s" "model" "*1" "origin" "0 0 30" "angle" "90" "spawnflags" "1" "speed" "9" "travel" "0 0 9" }
{ "classname" "info_player_start" "move_type" "6" "solid" "2" "velocity" "9 0 0" "maxs" "9 9 9" "origin" "0 0 50"
"think" "light" "next_think" "1.3" "enemy" "3" "targetname" "a" })",
                                             classname)));
    }
    return seeds;
}

void SpawnEntities(test_engine& engine, byte_span input)
{
    static const file_bytes map = BuildMap(SmallMap()).bsp;
    engine.folder.Write("maps/input.bsp", WithEntities(map, input));
    Attempt(
        [] {
            RunCommands("map input");
            RunFrames(FRAMES);
        },
        ACCEPTED);
    ResetGame(engine);
}

const std::string SAVED_GAME = std::string(SCRATCH_FOLDER) + "input.sav";

std::vector<file_bytes> StartSavedGames(test_engine& engine)
{
    StartGame(engine);
    EnterRoom();
    RunCommands("save input");
    const file_bytes saved = TextBytes(engine.folder.Read(SAVED_GAME));
    ResetGame(engine);
    return {saved};
}

// On a client, which then signs on and takes over the saved player.
void LoadGame(test_engine& engine, byte_span input)
{
    engine.folder.Write(SAVED_GAME, input);
    Attempt([] {
        RunCommands("load input");
        for (int frame = 0; frame < 2 * FRAMES && sv.active; frame++)
            RunFrames(1);
    });
    ResetGame(engine);
}

const bool registered = RegisterFuzzTarget({"entities", StartEntities, SpawnEntities}) &&
                        RegisterFuzzTarget({"saved_game", StartSavedGames, LoadGame});

}  // namespace
