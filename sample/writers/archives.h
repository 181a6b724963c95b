// Files that hold other files: packs, and WADs of both kinds.
#pragma once

#include "sample/writers/images.h"

struct named_file {
    std::string name;
    file_bytes bytes;
};

// `start` is where the pack will lie in its file: offsets of a pack inside a map count from the map's first byte.
file_bytes WritePack(const std::vector<named_file>& files, int start = 0);

struct wad2_lump {
    std::string name;
    indexed_image image;
    bool bare = false;  // pixels without a size in front, as the console font is stored
};

file_bytes WriteWad2(const std::vector<wad2_lump>& lumps);

struct named_image {
    std::string name;
    indexed_image image;
};

file_bytes WriteWad3(const std::vector<named_image>& textures, const color_palette& palette);
