// Changing the size of RGBA images.
#pragma once

#include "core/resources/image.h"

// Linear resampling into `scaled`, whose width and height say what is wanted. An empty source gives transparent black.
void GL_ResampleTexture(std::span<const rgba> pixels, int width, int height, image_t& scaled);

// Halves the image in place by averaging; a side of one pixel stays.
void GL_MipMap(image_t& image);
