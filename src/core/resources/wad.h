// WAD archives: gfx.wad with the 2D pictures, and the texture wads of version-30 maps.
#pragma once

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

// Converts a texture that carries its own palette. Throws damaged_data.
image_t W_TextureToRGBA(byte_span lump);
