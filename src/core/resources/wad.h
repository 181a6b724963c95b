// WAD archives: gfx.wad with the 2D pictures, and the texture wads of version-30 maps.
#pragma once

#include <string>

#include "core/resources/image.h"

// Loads the picture wad for the rest of the run. Any fault in it is fatal.
void W_LoadWadFile(const char* file_name);

// The bytes of a lump of the picture wad. Case is ignored, only 16 characters count, and a missing lump is fatal.
byte_span W_GetLumpName(std::string_view name);

struct wad_picture {
    int width = 0;
    int height = 0;
    byte_span pixels;  // palette indexes, rows from top to bottom
};

// Reads a picture lump, or a file of the same layout. Throws damaged_data.
wad_picture W_ReadPicture(byte_span lump);

// Registers the lumps of a texture wad for the rest of the run; they replace earlier ones of the same names.
void W_LoadTextureWadFile(const std::string& file_name, bool complain);

// Nothing when no registered wad has a sound texture of that name.
std::optional<image_t> W_GetTexture(std::string_view name);

// A texture as maps and texture wads store it.
struct mip_texture {
    std::string name;
    int width = 0;
    int height = 0;
    byte_span levels;  // from its first level to the end of the data; empty when the pixels are kept elsewhere

    // The first level's palette indexes. Throws damaged_data.
    byte_span Pixels() const;
};

// Both throw damaged_data. The second is for a texture that carries its own palette.
mip_texture W_ReadMipTexture(byte_span lump);
image_t W_TextureToRGBA(const mip_texture& texture);
