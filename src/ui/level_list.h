// The game's episodes and levels, from scripts/levels.txt.
#pragma once

#include <string>
#include <vector>

struct level_entry {
    std::string map;  // safe as a word of a command
    std::string title;
};

struct episode_entry {
    std::string title;
    std::vector<level_entry> levels;
};

// Those that the file lists with at least one level; none when it is missing.
std::vector<episode_entry> Menu_ReadEpisodes();

// What stands in for them then.
episode_entry Menu_DefaultEpisode();
