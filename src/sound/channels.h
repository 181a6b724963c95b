// The mixing channels, and what the listener hears of each. Private to this folder.
#pragma once

#include <array>

#include "sound/sound.h"

// The channels come in three ranges: ambient, dynamic, and static ones up to the total in use.
constexpr int AMBIENT_CHANNELS = 4;
constexpr int DYNAMIC_CHANNELS = 128;
constexpr int FIRST_STATIC_CHANNEL = AMBIENT_CHANNELS + DYNAMIC_CHANNELS;
constexpr int MAX_CHANNELS = 516;

constexpr int FULL_VOLUME = 255;

// A near source on one side, or merged static channels, exceed the full volume. Up to this one, the sum of all
// channels fits an int.
constexpr int LOUDEST_VOLUME = 16384;

struct channel_t {
    sfx_t* sfx = nullptr;  // null while the channel is free
    int left_volume = 0;
    int right_volume = 0;
    int end = 0;       // the sound time at which it ends or loops
    int position = 0;  // in the sound's samples
    int entity = 0;
    int entity_channel = 0;
    vec3 origin;
    float distance_multiplier = 0;  // a distance times this is 1 where the sound falls silent
    int master_volume = 0;

    bool IsAudible() const { return sfx && (left_volume != 0 || right_volume != 0); }
};

struct channel_table {
    std::array<channel_t, MAX_CHANNELS> all;
    int total = FIRST_STATIC_CHANNEL;

    std::span<channel_t> InUse() { return std::span(all).first(total); }
    std::span<channel_t> Dynamic() { return std::span(all).subspan(AMBIENT_CHANNELS, DYNAMIC_CHANNELS); }
    std::span<channel_t> Static() { return InUse().subspan(FIRST_STATIC_CHANNEL); }
};

extern channel_table channels;

void S_PrecacheAmbientSounds();

// Sets every channel's volumes for a listener at that place, whose right ear points along the vector.
void S_PlaceListener(const vec3& origin, const vec3& right);
