// Changing the size of RGBA images.
#include "core/resources/resample.h"

#include <algorithm>

namespace {

// Resizes by blending neighbouring pixels in 16.16 fixed point, and halves images by averaging
// blocks of four. GL_ResampleTexture has SamplePoint choose two source rows for each output row,
// stretches those with GL_ResampleRow, then blends them. GL_MipMap works alone, inside the image's
// own storage.
constexpr int FRACTION_BITS = 16;

// A place between two source pixels or rows.
struct sample_point {
    int first;
    int second;
    int fraction;
};

sample_point SamplePoint(int index, int source_size, int scaled_size)
{
    // Going from 2 pixels to 4, the step is 32768. Index 3 gives 98304: first is 1, second is held
    // at 1 by the edge, and fraction is 32768, a half.
    const std::int64_t position = index * ((std::int64_t{source_size} << FRACTION_BITS) / scaled_size);
    const int first = static_cast<int>(position >> FRACTION_BITS);
    return {first, std::min(first + 1, source_size - 1), static_cast<int>(position & ((1 << FRACTION_BITS) - 1))};
}

rgba Blend(rgba from, rgba to, int fraction)
{
    const auto channel = [fraction](int a, int b) {
        return static_cast<byte>(a + ((b - a) * fraction >> FRACTION_BITS));
    };
    return {channel(from.red, to.red), channel(from.green, to.green), channel(from.blue, to.blue),
            channel(from.alpha, to.alpha)};
}

rgba Average(rgba a, rgba b, rgba c, rgba d)
{
    const auto channel = [&](byte rgba::*part) {
        return static_cast<byte>((a.*part + b.*part + c.*part + d.*part) / 4);
    };
    return {channel(&rgba::red), channel(&rgba::green), channel(&rgba::blue), channel(&rgba::alpha)};
}

void GL_ResampleRow(std::span<const rgba> source, std::span<rgba> scaled)
{
    const int scaled_width = static_cast<int>(scaled.size());
    for (int x = 0; x < scaled_width; x++) {
        const sample_point at = SamplePoint(x, static_cast<int>(source.size()), scaled_width);
        scaled[x] = Blend(source[at.first], source[at.second], at.fraction);
    }
}

}  // namespace

void GL_ResampleTexture(std::span<const rgba> pixels, int width, int height, image_t& scaled)
{
    scaled.pixels.assign(scaled.width * scaled.height, {});
    if (pixels.empty())
        return;

    // The two rows keep their storage between calls, so two threads must not resample at once.
    static std::vector<rgba> upper, lower;
    upper.resize(scaled.width);
    lower.resize(scaled.width);
    const auto row = [&](std::size_t y) { return pixels.subspan(y * width, width); };

    // No real row is -1, so the first pass fills both rows.
    sample_point held{-1, -1, 0};
    for (int y = 0; y < scaled.height; y++) {
        const sample_point at = SamplePoint(y, height, scaled.height);
        if (at.first != held.first) {
            // One source row further on, the old lower row is the new upper one, and only one row
            // needs stretching.
            if (at.first == held.second)
                upper.swap(lower);
            else
                GL_ResampleRow(row(at.first), upper);
            GL_ResampleRow(row(at.second), lower);
            held = at;
        }
        for (int x = 0; x < scaled.width; x++)
            scaled.pixels[y * scaled.width + x] = Blend(upper[x], lower[x], at.fraction);
    }
}

void GL_MipMap(image_t& image)
{
    const int width = std::max(image.width / 2, 1);
    const int height = std::max(image.height / 2, 1);
    // An offset of 0 on a side of one pixel counts that pixel twice instead of reading past the
    // image.
    const int right = image.width > 1 ? 1 : 0;
    const int below = image.height > 1 ? image.width : 0;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const rgba* block = &image.pixels[2 * y * image.width + 2 * x];
            // Writing in place works because a result never lands beyond the start of its own
            // block, and later blocks lie further on. The last column or row of an odd side is
            // dropped: 5 pixels become 2.
            image.pixels[y * width + x] = Average(block[0], block[right], block[below], block[below + right]);
        }
    }
    image.width = width;
    image.height = height;
    image.pixels.resize(width * height);
}
