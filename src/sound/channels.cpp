// Starting and stopping sounds on channels, and placing them around the listener.
#include "sound/channels.h"

#include <algorithm>

#include "client/state.h"
#include "core/console.h"
#include "core/host_state.h"
#include "core/random.h"
#include "core/resources/model.h"
#include "render/variables.h"
#include "server/trace.h"
#include "sound/mixer.h"
#include "sound/music.h"
#include "sound/output.h"
#include "sound/variables.h"
#include "sound/wav.h"

// Decides which channel a sound takes and how loudly each ear hears it; the mixer then paints the
// audible ones. S_StartSound takes over a dynamic channel, S_StaticSound adds one at the end of
// the table, and the ambient channels follow the leaf that the listener is in. S_PlaceListener
// works out the volumes afresh, so a merge of static channels lasts only until its next call. Ends
// are counted on the clock of sound_clock's painted time.
channel_table channels;
vec3 listener_origin;

namespace {

// Where a sound of attenuation 1 falls silent.
constexpr float NOMINAL_CLIP_DISTANCE = 1500;
// Static sounds give their attenuation in 64ths: 64 falls silent at 1500 units, 128 at 750.
constexpr float STATIC_ATTENUATION_UNIT = 64;

constexpr int NEVER_REPLACED = 0;
constexpr int ANY_ENTITY_CHANNEL = -1;

constexpr float QUIETEST_AMBIENT_VOLUME = 8;
constexpr double MAX_COPY_OFFSET_SECONDS = 0.1;

struct ambient_sound {
    const char* name = nullptr;
    sfx_t* sfx = nullptr;
    float level = 0;  // the channel's volume with its fraction, without which it could not fade in at high frame rates
};

// The remaining entries have no name, so their sfx stays null and their channels silent.
std::array<ambient_sound, AMBIENT_CHANNELS> ambient_sounds{{{"ambience/water1.wav"}, {"ambience/wind2.wav"}}};
static_assert(AMBIENT_CHANNELS == AMBIENT_KINDS);

vec3 listener_right;

int ToVolume(float value)
{
    return std::clamp(Truncate(value), 0, LOUDEST_VOLUME);
}

void S_Spatialize(channel_t& channel)
{
    if (channel.entity == cl.viewentity) {
        channel.left_volume = channel.right_volume = channel.master_volume;
        return;
    }

    vec3 direction = channel.origin - listener_origin;
    float distance = VectorNormalize(direction) * channel.distance_multiplier;
    const bool in_earshot = distance < 1;
    // Past earshot the sound is silent anyway, which saves the trace. A blocked line counts as
    // twice the distance: 375 units straight ahead with attenuation 1, a master volume of 255
    // gives 127 in each ear instead of 191.
    if (in_earshot && sound_block.Enabled() && TraceLine(channel.origin, listener_origin).fraction != 1)
        distance *= 2;

    const float pan = sound_output->channels == 1 ? 0 : DotProduct(listener_right, direction);
    const auto master = static_cast<float>(channel.master_volume);
    // Pan runs from -1 to 1. A source directly to the right doubles the right ear and silences the
    // left.
    channel.right_volume = ToVolume(master * ((1 - distance) * (1 + pan)));
    channel.left_volume = ToVolume(master * ((1 - distance) * (1 - pan)));
}

// The entity's own channel when it is to be replaced, else the one closest to its end. The player's sounds give way
// only to the player's.
channel_t* S_PickChannel(int entity, int entity_channel)
{
    channel_t* best = nullptr;
    for (channel_t& channel : channels.Dynamic()) {
        if (entity_channel != NEVER_REPLACED && channel.entity == entity &&
            (channel.entity_channel == entity_channel || entity_channel == ANY_ENTITY_CHANNEL))
            return &channel;
        const bool is_protected = channel.sfx && channel.entity == cl.viewentity && entity != cl.viewentity;
        // Stopped channels have an end of 0 and finished ones an end that has passed, so free
        // channels go before those still playing.
        if (!is_protected && (!best || channel.end < best->end))
            best = &channel;
    }
    // Null when every dynamic channel holds a sound of the player and the new one is not the
    // player's.
    return best;
}

// Two copies that start together would sound like one at twice the volume.
void OffsetFromCopy(channel_t& started)
{
    const auto is_copy = [&](const channel_t& other) {
        return &other != &started && other.sfx == started.sfx && other.position == 0;
    };
    if (std::ranges::none_of(channels.Dynamic(), is_copy))
        return;

    const int length = started.end - sound_clock.painted_time;
    // At least one sample is left to play: at an output rate of 11025 the skip is at most 1101,
    // but for a sound of 500 samples at most 499.
    const int skip = std::min(COM_Rand() % Truncate(MAX_COPY_OFFSET_SECONDS * S_OutputRate()), length - 1);
    started.position += skip;
    started.end -= skip;
}

void S_UpdateAmbientSounds()
{
    if (!cl.worldmodel)
        return;

    const bsp_leaf_t* leaf = Mod_PointInLeaf(listener_origin, cl.worldmodel);
    const float step = ambient_fade.value * static_cast<float>(host_state.frame_interval);
    for (int kind = 0; kind < AMBIENT_CHANNELS; kind++) {
        channel_t& channel = channels.all[kind];
        if (!leaf || !ambient_level.Enabled()) {
            // The level is kept, so the fade goes on from there when ambient sound comes back.
            channel.sfx = nullptr;
            continue;
        }

        ambient_sound& ambient = ambient_sounds[kind];
        float target = ambient_level.value * leaf->ambient_levels[kind];
        if (target < QUIETEST_AMBIENT_VOLUME)
            target = 0;
        // Moves by at most one step and stops at the target: from 95 towards 100 with a step of 10
        // gives 100, not 105.
        ambient.level =
            ambient.level < target ? std::min(ambient.level + step, target) : std::max(ambient.level - step, target);
        channel.sfx = ambient.sfx;
        channel.left_volume = channel.right_volume = channel.master_volume = ToVolume(ambient.level);
    }
}

// All static channels of one sound are heard through the first of them, so that it is painted once.
void MergeStaticChannels()
{
    const std::span<channel_t> statics = channels.Static();
    channel_t* target = nullptr;
    for (channel_t& channel : statics) {
        if (!channel.IsAudible())
            continue;
        // The search always succeeds, as the channel itself is among the statics. It may find one
        // that is out of earshot, which then carries the sum. Neighbours with the same sound skip
        // the search.
        if (!target || target->sfx != channel.sfx)
            target = &*std::ranges::find(statics, channel.sfx, &channel_t::sfx);
        if (target == &channel)
            continue;
        target->left_volume = std::min(target->left_volume + channel.left_volume, LOUDEST_VOLUME);
        target->right_volume = std::min(target->right_volume + channel.right_volume, LOUDEST_VOLUME);
        channel.left_volume = channel.right_volume = 0;
    }
}

}  // namespace

void S_PrecacheAmbientSounds()
{
    for (ambient_sound& ambient : ambient_sounds) {
        if (ambient.name)
            ambient.sfx = S_PrecacheSound(ambient.name);
    }
}

void S_PlaceListener(const vec3& origin, const vec3& right)
{
    listener_origin = origin;
    listener_right = right;
    S_UpdateAmbientSounds();
    // The ambient channels have no place and got their volumes above.
    for (channel_t& channel : channels.InUse().subspan(AMBIENT_CHANNELS)) {
        if (channel.sfx)
            S_Spatialize(channel);
    }
    // Adds up the volumes that the loop has just set, so it comes last.
    MergeStaticChannels();
}

void S_StartSound(int entity, int entity_channel, sfx_t* sfx, const vec3& origin, float loudness, float attenuation)
{
    if (!sound_output || !sfx || nosound.Enabled())
        return;
    channel_t* channel = S_PickChannel(entity, entity_channel);
    if (!channel)
        return;

    *channel = {.entity = entity,
                .entity_channel = entity_channel,
                .origin = origin,
                .distance_multiplier = attenuation / NOMINAL_CLIP_DISTANCE,
                .master_volume = ToVolume(loudness * FULL_VOLUME)};
    // The channel's sfx is still null here, so each return below leaves it free. A sound too far
    // away to hear is dropped for good, even if the listener comes nearer.
    S_Spatialize(*channel);
    if (channel->left_volume == 0 && channel->right_volume == 0)
        return;
    const sfxdata_t* data = S_LoadSound(*sfx);
    if (!data)
        return;

    channel->sfx = sfx;
    channel->end = sound_clock.painted_time + data->length;
    OffsetFromCopy(*channel);
}

void S_StopSound(int entity, int entity_channel)
{
    for (channel_t& channel : channels.Dynamic()) {
        if (channel.entity == entity && channel.entity_channel == entity_channel) {
            channel.end = 0;
            channel.sfx = nullptr;
            return;
        }
    }
}

// Loudness is used as a volume as it stands, where S_StartSound multiplies it by 255. The channel
// stays in the total until S_StopAllSounds resets the table.
void S_StaticSound(sfx_t* sfx, const vec3& origin, float loudness, float attenuation)
{
    if (!sound_output || !sfx)
        return;
    if (channels.total == MAX_CHANNELS) {
        Con_Printf("total_channels == MAX_CHANNELS\n");
        return;
    }

    channel_t& channel = channels.all[channels.total++];
    const sfxdata_t* data = S_LoadSound(*sfx);
    if (!data)
        return;
    if (data->loop_start == NO_LOOP) {
        Con_Printf("Sound %s not looped\n", sfx->name);
        return;
    }

    channel = {.sfx = sfx,
               .end = sound_clock.painted_time + data->length,
               .origin = origin,
               .distance_multiplier = attenuation / STATIC_ATTENUATION_UNIT / NOMINAL_CLIP_DISTANCE,
               .master_volume = ToVolume(loudness)};
    S_Spatialize(channel);
}

void S_StopAllSounds(bool clear_buffer)
{
    if (!sound_output)
        return;
    S_StopMod();
    // Also sets the total back, which drops the static channels; they have to be started anew.
    channels = {};
    for (ambient_sound& ambient : ambient_sounds)
        ambient.level = 0;
    if (clear_buffer)
        S_ClearBuffer();
}

void S_LocalSound(const char* name)
{
    if (!sound_output || nosound.Enabled())
        return;
    // Started as the player's own entity, the sound gets its full volume in both ears, so the
    // empty origin does not matter.
    if (sfx_t* sfx = S_PrecacheSound(name))
        S_StartSound(cl.viewentity, ANY_ENTITY_CHANNEL, sfx, {}, 1, 1);
    else
        Con_Printf("S_LocalSound: can't cache %s\n", name);
}
