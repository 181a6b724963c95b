// Generates the sample game: make_sample_game SOURCE_FOLDER GAME_FOLDER

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "sample/compiler/compiler.h"
#include "sample/game/assets.h"

namespace {

namespace fs = std::filesystem;

// The engine keeps a player's settings in these, so only a missing one is supplied.
bool BelongsToThePlayer(std::string_view name)
{
    return name == "config.cfg" || name == "scripts/startup.txt";
}

std::string ReadText(const fs::path& path)
{
    // Binary mode hands the bytes over unchanged, where text mode would translate line endings on
    // some platforms.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(file), {}};
}

void AddHandWrittenFiles(game_files& files, const fs::path& folder)
{
    // Names are taken relative to the folder, so config.cfg in its top level becomes plain
    // "config.cfg", the form that BelongsToThePlayer compares.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files.push_back({entry.path().lexically_relative(folder).string(), TextBytes(ReadText(entry.path()))});
    }
}

// Every program starts with the declarations of what the engine offers; svhud.dat, which is never run, has no more.
void AddGameLogic(game_files& files, const fs::path& rules)
{
    const std::string engine = rules / "engine";
    files.push_back({"progs.dat", CompileGameLogic(ReadLogicSources({engine, rules})).FileBytes()});
    files.push_back({"svhud.dat", CompileGameLogic(ReadLogicSources({engine})).FileBytes()});
    // Each name is both a folder of the rules and the stem of the output: rules/fx becomes fx.dat.
    for (std::string name : {"clogic", "fx", "clhud", "conproc"})
        files.push_back({name + ".dat", CompileGameLogic(ReadLogicSources({engine, rules / name})).FileBytes()});
}

void AddLevels(game_files& files)
{
    const map_source court = CourtLevel();
    // The court is built once because two files come from the result, and its source is kept for
    // AddTour below.
    const built_map start = BuildMap(court);
    files.push_back({"maps/start.bsp", start.bsp});
    files.push_back({"maps/start.lit", start.lit});
    files.push_back({"maps/summit.bsp", BuildMap(SummitLevel()).bsp});
    files.push_back({"textures/lanternfall.wad", WriteWad3(MapTextures(), SamplePalette())});
    AddTour(files, court);
}

game_files MakeGame(const fs::path& source)
{
    game_files files = {{"gfx/palette.lmp", WritePalette(SamplePalette())}, {"gfx/colormap.lmp", WriteColorMap()}};
    AddHandWrittenFiles(files, source / "data");
    AddGameLogic(files, source / "rules");
    // The list is one array of function pointers, so a new generator must take game_files& and
    // return nothing, like the rest.
    for (auto add :
         {AddStatusBar, AddMenuPictures, AddModels, AddSounds, AddMusic, AddEffectImages, AddMountains, AddLevels})
        add(files);
    return files;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: make_sample_game SOURCE_FOLDER GAME_FOLDER\n", stderr);
        return 2;
    }
    try {
        // MakeGame returns the whole set in memory before the loop saves its first file. An
        // exception thrown while reading, compiling or drawing therefore reaches the handler below
        // before any SaveFile call here.
        for (const auto& [name, bytes] : MakeGame(argv[1])) {
            const fs::path path = fs::path(argv[2]) / name;
            if (!BelongsToThePlayer(name) || !fs::exists(path))
                SaveFile(path.string(), bytes);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_sample_game: %s\n", error.what());
        // A failed run returns 1, while a wrong number of arguments returns 2.
        return 1;
    }
    return 0;
}
