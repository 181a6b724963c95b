// The words that the recipes of particle effects are written in.
#pragma once

#include "client/state.h"
#include "core/random.h"
#include "core/resources/hull.h"
#include "render/particles/effects.h"
#include "render/particles/particle.h"
#include "render/particles/particles.h"

constexpr rgba WHITE{255, 255, 255};
constexpr rgba BLACK{0, 0, 0};
constexpr rgba SMOKE_GREY{187, 187, 187};
constexpr rgba SPARK_ORANGE{255, 200, 100};
constexpr rgba FLAME_ORANGE{227, 151, 79};
constexpr rgba FLAME_BLUE{79, 151, 227};

// The life of what is made anew in every frame.
constexpr float ONE_FRAME = 0.01f;

// Adds that many particles, or as many as there is room for. The recipe may take the index of the one it makes.
template <typename Recipe>
void Spawn(int count, Recipe recipe)
{
    for (int index = 0; index < count && R_CanAddParticle(); index++) {
        if constexpr (std::is_invocable_v<Recipe, int>)
            R_AddParticle(recipe(index));
        else
            R_AddParticle(recipe());
    }
}

// The client time that many seconds from now.
inline float After(float seconds)
{
    return static_cast<float>(cl.time + seconds);
}

// A random number with only the mask's bits: 0 to 7 for 7, but 0 or 32 for 32.
inline float Bits(int mask)
{
    return static_cast<float>(COM_Rand() & mask);
}

inline float Between(float low, float high)
{
    return low + COM_RandomFloat(high - low);
}

// From 0 to limit - 1, and the limit itself once in 32768 draws.
inline int Below(int limit)
{
    return COM_Rand() * limit / COM_RAND_MAX;
}

inline bool Coin()
{
    return COM_Rand() & 1;
}

// Bits(mask) - offset on every axis.
inline vec3 Jitter(int mask, float offset)
{
    return {Bits(mask) - offset, Bits(mask) - offset, Bits(mask) - offset};
}

// The same on x and y, with the given z.
inline vec3 FlatJitter(int mask, float offset, float z = 0)
{
    return {Bits(mask) - offset, Bits(mask) - offset, z};
}

// Anywhere within that reach on every axis.
inline vec3 Within(float reach)
{
    return {Between(-reach, reach), Between(-reach, reach), Between(-reach, reach)};
}

// The same on x and y, with the given z.
inline vec3 FlatWithin(float reach, float z)
{
    return {Between(-reach, reach), Between(-reach, reach), z};
}

// The index wraps.
inline rgba Palette(int first, int offset = 0)
{
    return palette_rgba[static_cast<byte>(static_cast<unsigned>(first) + offset)];
}

// Each channel is cut to its low byte.
inline rgba ColorOf(const vec3& color)
{
    const auto channel = [](float value) { return static_cast<byte>(Truncate(value)); };
    return {channel(color.x), channel(color.y), channel(color.z)};
}

inline rgba Dimmed(rgba color, float factor)
{
    return ColorOf({color.red * factor, color.green * factor, color.blue * factor});
}

inline int SmokeTexture()
{
    return R_PickParticleTexture(texture_class::smoke);
}

inline int FireTexture()
{
    return R_PickParticleTexture(texture_class::fire);
}

// The usual size half of the time, else one of the two others.
inline float FlameSize(float large, float larger, float usual)
{
    return Coin() ? usual : Coin() ? larger : large;
}

// The size of what a source of that intensity gives off.
inline float SourceSize(float intensity)
{
    const float size = FlameSize(10, 15, 7) * intensity;
    return size < 255 ? size + 5 : size;
}

// A random offset on x and y of up to about that reach; it is even only for one less than a power of two.
inline vec3 SourceScatter(int reach, float z)
{
    return FlatJitter(static_cast<int>(2u * reach + 1), static_cast<float>(reach), z);
}

// Sky counts as liquid here, and rock does not.
inline bool InLiquid(const vec3& point)
{
    const int contents = R_ParticleContents(point);
    return contents != CONTENTS_EMPTY && contents != CONTENTS_SOLID;
}

// The spark itself, or in a liquid the bubble that it makes there.
particle_t SparkOrBubble(particle_t spark, bool in_liquid);

// A black speck that is thrown out, falls and bounces.
particle_t SmokeDebris(const vec3& origin, particle_step sheds);

// Lets an entity's timed effects emit once in a hundredth of a second.
bool TakeEffectTurn(clentity_t& entity);

// Calls `puff` at the entity and, when it has moved on all three axes, at three more points back to its trail point.
void PuffAlongTrail(const clentity_t& entity, void (*puff)(const vec3& point));
