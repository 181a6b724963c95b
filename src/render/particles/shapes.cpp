// The built-in pictures of particles, drawn from formulas.
#include "render/particles/shapes.h"

#include <algorithm>

#include "core/random.h"
#include "core/resources/texture.h"

namespace {

// Places are counted from the middle and run from -16 to 15, so the true centre of a picture lies
// at -0.5. Formulas that add 0.5 come out even on both sides.
constexpr int SHAPE_SIDE = 32;
constexpr int GLOW_SIDE = 128;
constexpr float PI = std::numbers::pi_v<float>;

// 1 at distance 0, falling evenly to 0 at the reach.
float Falloff(float distance, float reach)
{
    // The sign of the distance is dropped, so passing a radius less 13 draws a rim that fades both
    // inwards and outwards.
    return std::max(1 - std::abs(distance) / reach, 0.0f);
}

// Smooth noise from 0 to 1 that changes over about one unit; each seed has its own.
float Noise(float x, float y, int seed)
{
    const auto corner = [&](int column, int row) {
        // Unsigned arithmetic lets negative columns, rows and seeds wrap, and a corner gives the
        // same value for each cell that shares it.
        unsigned hash = column * 374761393u + row * 668265263u + seed * 2246822519u;
        hash = (hash ^ hash >> 13) * 1274126177u;
        return static_cast<float>(hash >> 24) / 255;
    };
    // The curve is level at both ends, so neighbouring cells join without a crease; 0.25 becomes
    // about 0.16.
    const auto ease = [](float part) { return part * part * (3 - 2 * part); };
    // The floor comes first because rounding towards zero would put -0.5 and 0.5 in the same cell.
    const int column = Truncate(std::floor(x));
    const int row = Truncate(std::floor(y));
    const float across = ease(x - std::floor(x));
    return std::lerp(std::lerp(corner(column, row), corner(column + 1, row), across),
                     std::lerp(corner(column, row + 1), corner(column + 1, row + 1), across), ease(y - std::floor(y)));
}

// The shapes take a place in pixels from the middle, y running down, and give a strength on any scale.

float Dot(float x, float y)
{
    constexpr float CENTER_ROW[SHAPE_SIDE] = {0,   0,   0,   6,   18,  32,  45,  63,  85,  117, 163,
                                              218, 250, 255, 255, 255, 255, 245, 205, 151, 109, 82,
                                              61,  44,  29,  11,  2,   0,   0,   0,   0,   0};
    constexpr float CORE = 14.5f;  // the column that the row is symmetrical about
    const float across = x + SHAPE_SIDE / 2 - CORE;
    // Turns the row about its core: a pixel is looked up as far along the row as it is distant
    // from the core, on its own side. At the middle, across is 1.5 and the column 16. The upper
    // limit of 30 keeps left + 1 inside the table.
    const float column = std::clamp(CORE + std::copysign(std::hypot(across, y), across), 0.0f, SHAPE_SIDE - 2.0f);
    const int left = Truncate(column);
    return std::lerp(CENTER_ROW[left], CENTER_ROW[left + 1], column - static_cast<float>(left));
}

// The seed is a template argument so that each puff is a plain function, which the table of
// formulas can point to.
template <int SEED>
float Puff(float x, float y)
{
    // A coarse layer and a finer one at half strength add up to between 0 and 1.5. The falloff
    // below reaches 0 at the outermost pixels, so no cloud is cut off by the border.
    const float clouds = Noise(x / 7, y / 7, SEED) + Noise(x / 3, y / 3, -SEED) / 2;
    return Falloff(std::hypot(x + 0.5f, y + 0.5f), 15.5f) * (0.4f + clouds);
}

float Blood(float x, float y)
{
    const float angle = std::atan2(y, x);
    // The noise is read along a circle instead of by the angle itself, so the outline, 11 to 16
    // pixels out, closes without a jump where the angle goes from pi to -pi.
    const float reach = 11 + 5 * Noise(4 * std::cos(angle), 4 * std::sin(angle), 5);
    return std::sqrt(Falloff(std::hypot(x, y), reach)) * (1 + Noise(x / 3, y / 3, 6));
}

float Bubble(float x, float y)
{
    const float radius = std::hypot(x, y);
    // With y running down, the larger highlight is at the upper left and the smaller at the lower
    // right.
    const float highlights = std::max(Falloff(std::hypot(x + 5, y + 6), 4), Falloff(std::hypot(x - 6, y - 5), 3));
    return std::max({radius < 13 ? 0.25f : 0.0f, 0.75f * Falloff(radius - 13, 2.5f), highlights});
}

// The distance to the nearest of that many rays from the middle.
float FromRays(float x, float y, int rays)
{
    // The remainder is the angle to the nearest ray, and its sine times the radius is the distance
    // across. With 8 rays, 45 degrees apart, a point at 50 degrees and radius 10 is about 0.9
    // away. The result can be negative, which Falloff ignores.
    return std::hypot(x, y) * std::sin(std::remainder(std::atan2(y, x), 2 * PI / static_cast<float>(rays)));
}

float Snowflake(float x, float y)
{
    const float radius = std::hypot(x, y);
    return std::max(Falloff(FromRays(x, y, 8), 2) * std::sqrt(Falloff(radius, 16)), Falloff(radius, 7));
}

float Rain(float x, float)
{
    return Falloff(x + 0.5f, 3.5f);
}

float Flare(float x, float y)
{
    const float radius = std::hypot(x, y);
    const float glow = Falloff(radius, 15);
    // The middle reaches 1.6, which is allowed because R_MakeParticleShape scales by the strongest
    // pixel.
    return glow * glow + 0.6f * glow * Falloff(FromRays(x, y, 4), 1.5f) + 0.12f * Falloff(radius - 12, 1.5f);
}

// An S of two three-quarter circles, one the other turned over, and a bar through it.
float Money(float x, float y)
{
    const auto hook = [](float right, float down) {
        // The circle of radius 5.5 passes through the middle of the picture, so the hook and its
        // turned copy meet there. The quarter to the lower right is left open.
        return right > 0 && down > -6 ? 0 : Falloff(std::hypot(right, down + 5.5f) - 5.5f, 2.5f);
    };
    const float bar = std::abs(y) < 15 ? Falloff(x, 1.75f) : 0;
    // The cap makes the core of each stroke equally opaque once the picture is scaled, with a soft
    // edge left around it.
    return std::min(std::max({hook(x, y), hook(-x, -y), bar}), 0.7f);
}

float Flame(float x, float y)
{
    const auto tongue = [&](float middle, float tip) {
        // Runs from 0 at the tip to 1 at y = 7 and back to 0 at y = 15. It sets the tongue's width
        // and strength, and draws the side tongues in towards the middle.
        const float down = Falloff(y - 7, y < 7 ? 7 - tip : 8);
        return Falloff(x - middle * (1 - down / 2) + 1.5f * std::sin(y / 3), 1 + 8 * down) * std::sqrt(down);
    };
    return std::max({tongue(0, -15), tongue(-9, -7), tongue(9, -10)}) * (1.5f + Noise(x / 3, y / 5, 7));
}

float Ring(float x, float y)
{
    return Falloff(std::hypot(x, y) - 14, 2);
}

float Focus(float x, float y)
{
    const float along = Falloff(y - 8, y < 8 ? 23 : 7);
    return Falloff(x, 1 + 5 * along) * std::sqrt(along);
}

// A formula may use its own scale, since its strongest pixel is given the peak alpha.
struct shape_formula {
    float (*strength)(float x, float y);
    float peak_alpha;
};

// In the order of particle_shape.
constexpr shape_formula SHAPE_FORMULAS[] = {
    {Dot, 255},       {Puff<1>, 203}, {Puff<2>, 203}, {Puff<3>, 203}, {Puff<4>, 203}, {Blood, 165}, {Bubble, 246},
    {Snowflake, 254}, {Rain, 130},    {Flare, 223},   {Money, 255},   {Flame, 239},   {Ring, 255},  {Focus, 137},
};

// The formula takes a place from the middle; what it gives is cut to its low byte.
template <typename Formula>
image_t WhiteSquare(int side, Formula alpha)
{
    image_t image{side, side};
    // Rows are the outer loop because Speckled finds a pixel at y * GLOW_SIDE + x.
    for (int y = -side / 2; y < side / 2; y++)
        for (int x = -side / 2; x < side / 2; x++)
            image.pixels.push_back({255, 255, 255, static_cast<byte>(alpha(x, y))});
    return image;
}

int WholeDistance(int x, int y)
{
    return Truncate(std::sqrt(x * x + y * y));
}

image_t Speckled(image_t image)
{
    constexpr int SPECKS = 128;
    constexpr int REACH = 3;
    constexpr int STRENGTH = 5;
    for (int speck = 0; speck < SPECKS; speck++) {
        // Keeps the speck inside the picture: x is 3 to 124, and the offsets of -3 to 2 reach 0 to
        // 126.
        const int x = REACH + COM_Rand() % (GLOW_SIDE - 2 * REACH);
        const int y = REACH + COM_Rand() % (GLOW_SIDE - 2 * REACH);
        for (int down = -REACH; down < REACH; down++)
            for (int right = -REACH; right < REACH; right++)
                image.pixels[(y + down) * GLOW_SIDE + x + right].alpha += STRENGTH - WholeDistance(right, down);
    }
    return image;
}

}  // namespace

image_t R_MakeParticleShape(particle_shape shape)
{
    const shape_formula& formula = SHAPE_FORMULAS[static_cast<int>(shape)];
    const auto strength = [&](int x, int y) { return formula.strength(static_cast<float>(x), static_cast<float>(y)); };
    float strongest = 0;
    // A first pass finds the divisor for the second. The formulas draw no random numbers, so both
    // passes see the same strengths; a flare's 1.6 becomes alpha 223. A formula must be above 0
    // somewhere.
    for (int y = -SHAPE_SIDE / 2; y < SHAPE_SIDE / 2; y++)
        for (int x = -SHAPE_SIDE / 2; x < SHAPE_SIDE / 2; x++)
            strongest = std::max(strongest, strength(x, y));
    return WhiteSquare(SHAPE_SIDE,
                       [&](int x, int y) { return std::lround(strength(x, y) / strongest * formula.peak_alpha); });
}

void R_MakeGlowTextures()
{
    // The three formulas stay within a byte: spot is held at 0 from distance 63 on, cloud runs
    // from 180 down to 0 at the corner, and band from 128 down to 0.
    const auto spot = [](int x, int y) { return std::max(255 - WholeDistance(x, y) * 256 / 63, 0); };
    const auto cloud = [](int x, int y) { return (90 - WholeDistance(x, y)) * 2; };
    const auto band = [](int, int y) { return (GLOW_SIDE / 2 - std::abs(y)) * 2; };
    GL_LoadTexture("particlezz", WhiteSquare(GLOW_SIDE, spot), true, true);
    GL_LoadTexture("smoke_part", Speckled(WhiteSquare(GLOW_SIDE, cloud)), false, true);
    GL_LoadTexture("trail_part", Speckled(WhiteSquare(GLOW_SIDE, band)), false, true);
}
