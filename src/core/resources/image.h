// Images in memory, the game palette, and the search for image files.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "core/cvar.h"

constexpr byte OPAQUE_ALPHA = 255;

struct rgba {
    byte red = 0;
    byte green = 0;
    byte blue = 0;
    byte alpha = 0;

    bool operator==(const rgba&) const = default;
};

inline byte_span AsBytes(std::span<const rgba> pixels)
{
    return {reinterpret_cast<const byte*>(pixels.data()), pixels.size_bytes()};
}

constexpr int PALETTE_COLORS = 256;
constexpr int PALETTE_BYTES = PALETTE_COLORS * 3;
constexpr byte TRANSPARENT_INDEX = 255;
constexpr byte FIRST_FULLBRIGHT_INDEX = 224;

// An opaque colour from a palette of RGB triples.
inline rgba PaletteEntry(byte_span palette, int index)
{
    return {palette[index * 3], palette[index * 3 + 1], palette[index * 3 + 2], OPAQUE_ALPHA};
}

// Filled by the video start-up. Every entry is opaque but TRANSPARENT_INDEX, which is all zero.
extern std::array<rgba, PALETTE_COLORS> palette_rgba;

struct image_t {
    int width = 0;
    int height = 0;
    std::vector<rgba> pixels;  // rows from top to bottom

    bool HasAlpha() const;
};

// The root folder of the image search and of texture wads. The renderer registers it.
extern cvar gl_themefolder;

// Looks for the name, without its extension, in every place and format that an image may have. A dedicated server
// finds nothing.
std::optional<image_t> loadimage(std::string_view name, bool complain);

// Each gives nothing for a file that it cannot decode; the name is for messages.
std::optional<image_t> LoadTGA(byte_span file, const char* name);
std::optional<image_t> LoadPCX(byte_span file, const char* name);
std::optional<image_t> LoadJPG(byte_span file, const char* name);
std::optional<image_t> LoadPNG(byte_span file, const char* name);
