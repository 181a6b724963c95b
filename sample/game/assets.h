// The parts of Lanternfall, the sample game. Each adds its files to the list, named from the game folder.
#pragma once

#include "sample/writers/map.h"

using game_files = std::vector<named_file>;

void AddStatusBar(game_files& files);
void AddMenuPictures(game_files& files);
void AddModels(game_files& files);
void AddSounds(game_files& files);
void AddMusic(game_files& files);
void AddEffectImages(game_files& files);
void AddMountains(game_files& files);
void AddTour(game_files& files, const map_source& court);

std::vector<named_image> MapTextures();

map_source CourtLevel();
map_source SummitLevel();
