// Reading the level list.
#include "ui/level_list.h"

#include "core/console.h"
#include "core/filesystem.h"
#include "core/text.h"

namespace {

constexpr const char* LEVEL_LIST = "scripts/levels.txt";

// A list that is not one at all would print a line for each of its words, and hold the menu for minutes; past this
// many, what is left out is only counted.
constexpr int MAX_MISTAKES_SHOWN = 16;

bool IsMapName(const std::string& name)
{
    return !name.empty() &&
           COM_Lowercase(name).find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-.+/") == std::string::npos;
}

std::vector<episode_entry> ParseEpisodes(const std::string& text)
{
    const char* position = text.c_str();
    const auto next_word = [&] { return std::string((position = COM_Parse(position)) ? com_token : ""); };

    int mistakes = 0;
    const auto shown = [&mistakes] { return ++mistakes <= MAX_MISTAKES_SHOWN; };

    std::vector<episode_entry> episodes;
    for (std::string keyword = next_word(); !keyword.empty(); keyword = next_word()) {
        if (keyword == "episode") {
            episodes.push_back({.title = next_word()});
        } else if (keyword == "level" && !episodes.empty()) {
            const level_entry level{.map = next_word(), .title = next_word()};
            if (IsMapName(level.map))
                episodes.back().levels.push_back(level);
            else if (shown())
                Con_Printf("%s: \"%s\" is not a map name\n", LEVEL_LIST, level.map.c_str());
        } else if (shown()) {
            Con_Printf("%s: unexpected \"%s\"\n", LEVEL_LIST, keyword.c_str());
        }
    }
    if (mistakes > MAX_MISTAKES_SHOWN)
        Con_Printf("%s: %d more mistakes not shown\n", LEVEL_LIST, mistakes - MAX_MISTAKES_SHOWN);
    std::erase_if(episodes, [](const episode_entry& episode) { return episode.levels.empty(); });
    return episodes;
}

}  // namespace

std::vector<episode_entry> Menu_ReadEpisodes()
{
    const std::string text = COM_ReadTextFile(LEVEL_LIST, MAX_GAME_FILE_SIZE).value_or("");
    try {
        return ParseEpisodes(text);
    } catch (const std::bad_alloc&) {
        // A list within the file's bound can still name more levels than the system grants room for.
        Con_Printf("%s is too large for the memory that is free\n", LEVEL_LIST);
        return {};
    }
}

episode_entry Menu_DefaultEpisode()
{
    return {"Start", {{"start", "Start"}}};
}
