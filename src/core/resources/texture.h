// The texture manager: gives images their OpenGL texture objects, and uploads each image only once.
#pragma once

#include "core/resources/bsp.h"
#include "core/resources/image.h"

// The internal formats of textures, as component counts.
constexpr int TEXTURE_FORMAT_SOLID = 3;
constexpr int TEXTURE_FORMAT_ALPHA = 4;

constexpr int INDEXED_PIXEL_BYTES = 1;
constexpr int RGBA_PIXEL_BYTES = 4;

// The renderer takes numbers for textures of its own by advancing it.
extern int next_texture_number;

// The longest side of an upload. The 2D start-up registers it.
extern cvar gl_max_size;

// What stands in for a missing map texture.
extern bsp_texture_t checker_texture;
void R_InitCheckerTexture();

// The number of the texture with that identifier and those pixels. When it is new it is uploaded and left bound,
// except on a dedicated server, which only hands out the number. Memory that the upload cannot have throws
// std::bad_alloc, and leaves nothing recorded under the identifier.
int GL_LoadTexture(std::string_view identifier, int width, int height, byte_span pixels, bool mipmap, bool alpha,
                   int bytes_per_pixel);
int GL_LoadTexture(std::string_view identifier, const image_t& image, bool mipmap, bool alpha);

// The texture of the image that loadimage finds, or 0. An image too large for the memory that is free is left out, as
// a damaged one is, after a message that names it.
int GL_LoadImageTexture(std::string_view name, bool complain, bool mipmap);

// The same, mipmapped, for the first of the names that has an image.
int GL_LoadFirstImageTexture(std::initializer_list<std::string_view> names, bool complain);

// The `gl_texturemode` and `resetTextures` commands.
void GL_TextureMode_f();
void GL_ResetTextures_f();

// The checker's pixels as a texture.
int GL_LoadCheckerTexture();

// An overlay that holds only the fullbright colours among the palette indexes; 0 when there are none.
int GL_LoadFullbrightTexture(std::string_view name, int width, int height, byte_span indexes);
