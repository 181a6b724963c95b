// Images in memory, and the files that hold them: pictures, mip textures, TGA and PCX.
#pragma once

#include <array>

#include "sample/writers/bytes.h"

struct rgba_color {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;

    bool operator==(const rgba_color&) const = default;
};

// Rows run from top to bottom. `indexed_image(16, 16, 7)` is a square of palette colour 7.
template <typename Pixel>
struct image_of {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;

    image_of() = default;
    image_of(int columns, int rows, Pixel fill = {})
        : width(columns), height(rows), pixels(static_cast<size_t>(columns * rows), fill)
    {
    }

    Pixel& At(int x, int y) { return pixels[static_cast<size_t>(y * width + x)]; }
    const Pixel& At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

using indexed_image = image_of<uint8_t>;
using rgba_image = image_of<rgba_color>;
using color_palette = std::array<rgba_color, 256>;

// gfx/palette.lmp
file_bytes WritePalette(const color_palette& palette);

// A 2D picture: a .lmp file, or a picture lump of a WAD2 file.
file_bytes WritePicture(const indexed_image& image);

// A texture with its four mip levels. With a palette it is the kind that WAD3 files and version-30 maps hold.
file_bytes WriteMipTexture(std::string_view name, const indexed_image& image, const color_palette* palette = nullptr);

struct tga_options {
    bool alpha = true;  // 32 bits a pixel, else 24
    bool run_length = false;
};

file_bytes WriteTga(const rgba_image& image, tga_options options = {});

// Rows are padded to an even number of bytes, as paint programs write them.
file_bytes WritePcx(const indexed_image& image, const color_palette& palette);
