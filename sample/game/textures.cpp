// The textures of the levels, and the images that the engine's surface effects use.

#include <algorithm>

#include "sample/game/assets.h"
#include "sample/game/paint.h"

namespace {

// Courses of blocks, each course shifted by half a block, with a bevel lit from the upper left.
indexed_image Masonry(hue stone, float lightness, float block_width, float block_height)
{
    return Paint(128, 128, [=](float x, float y) {
        const float course = std::floor(y / block_height);
        // Wrapping at 128 gives a block cut by the right edge the same place in its course as its
        // other half on the left, so both get the same tone. In a course shifted by 32, x = 100
        // lands at 4.
        const float along = std::fmod(x + course * block_width / 2, 128.0f);
        const float left = std::fmod(along, block_width);
        const float top = std::fmod(y, block_height);
        // Wear runs from -0.5 to 0.5. It stains the stone and also varies the width of the shaded
        // edge, from 0.5 to 4.5 pixels, so the blocks look chipped.
        const float wear = Clouds(x, y, 32, 128) - 0.5f;
        float light = lightness + 0.14f * (Speckle(along / block_width, course, 3) - 0.5f) + 0.3f * wear;
        if (std::min(left, top) < 1)
            light = lightness - 0.28f + 0.2f * wear;
        else if (std::min(left, top) < 2)
            light += 0.1f;
        else if (std::min(block_width - left, block_height - top) < 2.5f + 4 * wear)
            light -= 0.1f;
        return Dithered(stone, light, x, y);
    });
}

uint8_t Frieze(float x, float y)
{
    // Half a pixel is added so that the first and last rows, 0 and 31, are equally far from an
    // edge, at 0.5.
    const float rim = FromGrid(y + 0.5f, 32);
    // The distance sideways plus the distance from the middle line is constant along a slanted
    // line, which makes lozenges.
    const float lozenge = FromGrid(x + 0.5f, 32) + 16 - rim;
    if (rim < 5)
        return Dithered(hue::sand, rim < 1 || rim > 4 ? 0.4f : 0.8f, x, y);
    if (lozenge < 4 || std::fabs(lozenge - 10) < 1)
        return Dithered(hue::brass, 0.85f - y / 100, x, y);
    return Dithered(hue::teal, 0.25f + 0.3f * Clouds(x, y, 16, 64), x, y);
}

uint8_t Mosaic(float x, float y)
{
    const bool joint = FromGrid(x, 8) < 1 || FromGrid(y, 8) < 1;
    // Tiles are counted from 0 to 7 and measured from their middles, as 0.5, 1.5, 2.5 or 3.5 from
    // the border. Pairs that sum to 4 form a diamond, and halves are exact in floats, so == is
    // reliable.
    const bool pale = FromGrid(std::floor(x / 8) + 0.5f, 8) + FromGrid(std::floor(y / 8) + 0.5f, 8) == 4;
    return Dithered(pale ? hue::bone : hue::teal, (joint ? 0.35f : 0.55f) + 0.2f * Speckle(x / 8, y / 8), x, y);
}

uint8_t Fluting(float x, float y)
{
    // The light grows from each groove to the ridge 4 pixels away, by up to 0.22.
    return Dithered(hue::bone, 0.5f + FromGrid(x, 8) / 18 + 0.25f * Clouds(x, y, 32, 64), x, y);
}

uint8_t Timber(float x, float y)
{
    // Multiplying x by 8 squeezes the noise into streaks along y. The number of the plank, 16
    // pixels wide, is the seed, so the grain does not run across a joint.
    const float grain = Clouds(x * 8, y, 32, 64, Truncate(x / 16));
    return Dithered(hue::wood, FromGrid(x, 16) < 1 ? 0.25f : 0.42f + 0.4f * grain, x, y);
}

uint8_t Plates(float x, float y)
{
    const float across = FromGrid(x + 0.5f, 32);
    const float down = FromGrid(y + 0.5f, 32);
    // FromGrid mirrors both axes, so a single test sets a rivet 5 pixels in from all four corners
    // of a plate.
    if (std::hypot(across - 5, down - 5) < 1.8f)
        return Shade(hue::brass, 0.9f);
    return Dithered(hue::brass, (std::min(across, down) < 1 ? 0.1f : 0.36f) + 0.3f * Clouds(x, y, 32, 64), x, y);
}

uint8_t Door(float x, float y)
{
    // The rings are centred on the left and right edges at y = 31.5, so their halves join where
    // copies of the texture meet.
    const float ring = std::hypot(FromGrid(x + 0.5f, 128), FromGrid(y + 32.5f, 128) - 64);
    if (ring < 9)
        return Shade(hue::aether, 1 - ring / 14);
    // This follows the test for the glowing core, so the rim covers only rings 9 to 13. The other
    // terms add a wider ring, an upright bar around x = 63.5 and a crossbar around y = 95.5.
    if (ring < 13 || std::fabs(ring - 30) < 3 || FromGrid(x + 64.5f, 128) < 8 || FromGrid(y + 32.5f, 128) < 10)
        return Plates(x, y);
    return Dithered(hue::jade, (FromGrid(x, 16) < 1 ? 0.15f : 0.3f) + 0.35f * Clouds(x, y, 32, 128), x, y);
}

uint8_t Rock(float x, float y)
{
    // Noise passes through 0.5 along winding lines. Within 0.03 of that value `crack` drops
    // towards 0, which darkens the rock there.
    const float crack = Fade(0, 0.03f, std::fabs(Clouds(x, y, 64, 128, 2) - 0.5f));
    return Dithered(hue::slate, 0.15f + 0.15f * crack + 0.5f * Clouds(x, y, 32, 128), x, y);
}

uint8_t Lawn(float x, float y)
{
    // Halving y makes each speck two pixels tall, like a blade of grass.
    return Shade(hue::moss, 0.2f + 0.45f * Clouds(x, y, 16, 64) + 0.2f * Speckle(x, y / 2));
}

uint8_t Snow(float x, float y)
{
    return Dithered(hue::slate, 0.8f + 0.25f * Clouds(x, y, 32, 128), x, y);
}

// The fullbright rows of the palette glow whatever the light.
indexed_image LampGlass(hue glow)
{
    return Paint(16, 16, [=](float x, float y) {
        const float inset = std::min(FromGrid(x + 0.5f, 16), FromGrid(y + 0.5f, 16));
        return inset < 1 ? Shade(hue::brass, 0.3f) : Shade(glow, 0.55f + inset / 18);
    });
}

// Bright veins wander through a darker ground.
indexed_image Ripples(hue liquid, float ground, float veins)
{
    return Paint(64, 64, [=](float x, float y) {
        // The lines where the noise is near 0.5 become veins: 0.5 gives full strength, and 0.63 or
        // 0.37 gives none.
        const float vein = 1 - Fade(0, 0.13f, std::fabs(Clouds(x, y, 16, 64, 1) - 0.5f));
        return Dithered(liquid, ground + veins * vein + 0.2f * Clouds(x, y, 32, 64), x, y);
    });
}

// Low clouds on the left, with colour 0 between them, drift in front of the overcast on the right.
uint8_t WinterSky(float x, float y)
{
    if (x >= 128)
        return Dithered(hue::slate, 0.5f + 0.55f * Clouds(x, y, 64, 128), x, y);
    const float cloud = Clouds(x, y, 32, 128, 1);
    // Thicker cloud is darker: 0.5 gives a lightness of 0.675, and 0.9 gives 0.175.
    return cloud < 0.5f ? 0 : Dithered(hue::slate, 1.3f - 1.25f * cloud, x, y);
}

uint8_t MirrorGlass(float x, float y)
{
    // One wave spans 64 pixels, the size of the image, so the sheen joins at the edges.
    return Dithered(hue::slate, 0.75f + 0.08f * std::sin((x + y) * TURN / 64), x, y);
}

// scripts/textures.txt scrolls this one.
uint8_t Conduit(float x, float y)
{
    // Shifting y by the distance from the edge bends the bands into chevrons. They repeat every 32
    // pixels, the height of the image.
    const float pulse = FromGrid(y + FromGrid(x + 0.5f, 32), 32) / 16;
    return Shade(hue::aether, 0.25f + 0.75f * pulse * pulse);
}

}  // namespace

std::vector<named_image> MapTextures()
{
    // The images are painted afresh on every call. A size that matches the period of the noise
    // lets a texture join its own copies.
    return {
        {"ashlar", Masonry(hue::sand, 0.66f, 64, 32)},
        {"plinth", Masonry(hue::clay, 0.5f, 32, 16)},
        {"paving", Masonry(hue::bone, 0.56f, 64, 64)},
        {"basalt", Masonry(hue::slate, 0.48f, 64, 32)},
        {"frieze", Paint(64, 32, Frieze)},
        {"mosaic", Paint(64, 64, Mosaic)},
        {"fluting", Paint(64, 64, Fluting)},
        {"timber", Paint(64, 64, Timber)},
        {"plates", Paint(64, 64, Plates)},
        {"door", Paint(128, 128, Door)},
        {"rock", Paint(128, 128, Rock)},
        {"lawn", Paint(64, 64, Lawn)},
        {"drift", Paint(128, 128, Snow)},
        {"lamp_warm", LampGlass(hue::fire)},
        {"lamp_cold", LampGlass(hue::aether)},
        {"conduit", Paint(32, 32, Conduit)},
        {"mirror", Paint(64, 64, MirrorGlass)},
        {"*water", Ripples(hue::teal, 0.35f, 0.2f)},
        {"*lava", Ripples(hue::fire, 0.1f, 0.5f)},
        {"*teleport", Ripples(hue::violet, 0.3f, 0.5f)},
        {"skysnow", Paint(256, 128, WinterSky)},
    };
}

void AddEffectImages(game_files& files)
{
    // The light that plays on underwater walls. It multiplies them twice over, so middle grey changes nothing.
    files.push_back({"textures/shiny.pcx", WritePcx(Ripples(hue::grey, 0.38f, 0.2f), SamplePalette())});

    const rgba_image crosshair = Paint(32, 32, [](float x, float y) {
        const float radius = std::hypot(x - 15.5f, y - 15.5f);
        // The larger opacity wins: a dot fading out at radius 2.5, or a ring at radius 11 that is
        // gone 1.4 pixels to either side. TrueColor clamps the values outside 0 to 1.
        return TrueColor({1, 1, 1}, std::max(2.5f - radius, 1.4f - std::fabs(radius - 11)));
    });
    files.push_back({"gfx/crosshair.tga", WriteTga(crosshair)});
}
