// Turning a map's entity text into the level's entities.
#pragma once

// Runs each entity's spawn function, while the server is loading. The first block is the world. Entities that are not
// meant for the level's skill, or for deathmatch, are dropped. Text that is not made of blocks, or that needs more
// memory than is free, ends the game, with a message that names the file it came from.
void ED_LoadFromFile(const char* text, const char* file_name);
