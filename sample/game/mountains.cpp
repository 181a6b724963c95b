// The view from the summit: a heightmap terrain with its two textures, and a sky box.

#include <algorithm>

#include "sample/game/assets.h"
#include "sample/game/paint.h"

namespace {

constexpr int GRID = 514;
constexpr int SKY_SIZE = 256;  // the size whose edge texels the engine trims to hide the seams
constexpr vec3 TO_SUN = {-0.78f, 0.52f, 0.35f};
constexpr vec3 HAZE = {0.86f, 0.66f, 0.6f};

struct sky_face {
    const char* suffix;
    vec3 corner;  // of the image's upper left
    vec3 across;
    vec3 down;
};

constexpr sky_face SKY_FACES[] = {
    {"ft", {1, 1, 1}, {0, -2, 0}, {0, 0, -2}}, {"bk", {-1, -1, 1}, {0, 2, 0}, {0, 0, -2}},
    {"rt", {-1, 1, 1}, {2, 0, 0}, {0, 0, -2}}, {"lf", {1, -1, 1}, {-2, 0, 0}, {0, 0, -2}},
    {"up", {-1, -1, 1}, {2, 0, 0}, {0, 2, 0}}, {"dn", {-1, 1, -1}, {2, 0, 0}, {0, -2, 0}},
};

// From 0 in the middle of the grid to 1 at its sides.
float Remoteness(float x, float y)
{
    return std::hypot(x - GRID / 2.0f, y - GRID / 2.0f) / (GRID / 2.0f);
}

// A ring of peaks around a valley. The valley keeps the terrain well clear of the terrace that players walk on.
uint8_t Height(float x, float y)
{
    const float ridges = 1.1f - 3 * std::hypot(Clouds(x, y, 64, 1024, 5) - 0.5f, 0.05f);
    const float ring = Fade(0.3f, 0.75f, Remoteness(x, y)) * Fade(1.15f, 0.85f, Remoteness(x, y));
    const float height = (0.15f + 0.85f * ring) * (0.3f + 0.4f * ridges + 0.35f * Clouds(x, y, 128, 1024, 6));
    return static_cast<uint8_t>(std::clamp(height, 0.0f, 1.0f) * UINT8_MAX);
}

// The engine does not light terrain, so sunlight and haze are painted on.
rgba_color Ground(const indexed_image& heights, float column, float row)
{
    const auto height = [&](int x, int y) {
        return static_cast<float>(
            heights.At(std::min(Truncate(column) + y, GRID - 1), std::min(Truncate(row) + x, GRID - 1)));
    };
    const vec3 normal = VectorNormalized({height(0, 0) - height(3, 0), height(0, 0) - height(0, 3), 5});
    const float snow = Fade(0.8f, 1.1f, normal.z + height(0, 0) / 400 + 0.1f * Speckle(column, row));
    const vec3 light =
        VectorLerp({0.52f, 0.56f, 0.76f}, {1.05f, 0.92f, 0.82f}, Fade(0, 0.8f, DotProduct(normal, TO_SUN)));
    return TrueColor(VectorLerp(light * (0.42f + 0.55f * snow), HAZE, 0.1f + 0.45f * Fade(150, 20, height(0, 0))));
}

rgba_color Sky(const vec3& direction)
{
    const float glow = Fade(0.6f, 1, DotProduct(direction, VectorNormalized(TO_SUN)));
    const float height = std::max(direction.z, 0.0f);
    const float cloud = Clouds(direction.x / (height + 0.2f) * 40, direction.y / (height + 0.2f) * 90, 64, 1024, 7);
    const vec3 clear = VectorLerp(HAZE, {0.16f, 0.24f, 0.52f}, Fade(0, 0.7f, height));
    const vec3 clouded = VectorLerp(clear, {0.95f, 0.76f, 0.7f}, Fade(0.5f, 0.8f, cloud) * Fade(0, 0.2f, height));
    return TrueColor(clouded + vec3{0.4f, 0.28f, 0.08f} * (glow * glow * glow));
}

}  // namespace

void AddMountains(game_files& files)
{
    // In the file and in the texture alike, a row runs along the world's y.
    const indexed_image heights = Paint(GRID, GRID, [](float y, float x) { return Height(x, y); });
    const rgba_image ground = Paint(512, 512, [&](float column, float row) { return Ground(heights, column, row); });
    const indexed_image detail =
        Paint(64, 64, [](float x, float y) { return Dithered(hue::grey, 0.42f + 0.16f * Clouds(x, y, 8, 64), x, y); });
    files.push_back({"maps/summit.raw", heights.pixels});
    files.push_back({"terra/terra_summit.tga", WriteTga(ground, {.alpha = false})});
    files.push_back({"terra/detail_summit.pcx", WritePcx(detail, SamplePalette())});

    for (const sky_face& face : SKY_FACES) {
        const rgba_image image = Paint(SKY_SIZE, SKY_SIZE, [&](float x, float y) {
            return Sky(VectorNormalized(face.corner + (face.across * x + face.down * y) / (SKY_SIZE - 1)));
        });
        files.push_back({std::string("gfx/env/dawn") + face.suffix + ".tga", WriteTga(image, {.alpha = false})});
    }
}
