// Sound: start-up, the table of known sounds, the update of every frame, and the commands.
#include "sound/sound.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>

#include "client/capture.h"
#include "client/input.h"
#include "core/arguments.h"
#include "core/command.h"
#include "core/console.h"
#include "core/hunk.h"
#include "core/text.h"
#include "sound/channels.h"
#include "sound/mixer.h"
#include "sound/music.h"
#include "sound/output.h"
#include "sound/variables.h"
#include "sound/wav.h"

namespace {

// Starts and stops sound, keeps the table that turns names into sfx_t handles, and drives the
// mixing. S_Update places the listener and then calls S_Mix, which feeds the music, paints up to
// the time the sound clock gives and submits the result; S_ExtraUpdate runs the same mix without
// moving the listener. sound_output is the shared sign that sound runs, and most entry points
// return early when it is null. S_Init must come first, since it registers the variables, opens
// the output and allocates the table.
constexpr int MAX_SFX = 4096;

// With less memory than this, sounds are kept in 8 bits.
constexpr std::size_t SMALL_HEAP_BYTES = 8 * 1024 * 1024;

// The entries are allocated once by S_Init and never move, and names are only added. That is why a
// pointer to an entry can serve as a lasting handle.
struct sound_table {
    std::span<sfx_t> entries;
    int count = 0;

    std::span<sfx_t> Known() const { return entries.first(count); }
};

sound_table sounds;

// A server chooses the names, so one that the table cannot take is only refused.
sfx_t* S_FindName(const char* name)
{
    // The longest name, 254 characters, still fits with its terminator in the 256 bytes of
    // sfx_t::name.
    if (std::strlen(name) > MAX_SOUND_NAME) {
        Con_Printf("Sound name too long: %s\n", name);
        return nullptr;
    }
    for (sfx_t& sfx : sounds.Known()) {
        if (std::strcmp(sfx.name, name) == 0)
            return &sfx;
    }
    if (sounds.count == MAX_SFX) {
        Con_Printf("S_FindName: out of sfx_t\n");
        return nullptr;
    }
    sfx_t& added = sounds.entries[sounds.count++];
    COM_StrCopy(added.name, name);
    return &added;
}

// Each sound gets an entity number of its own, so that it replaces none.
void PlayAtListener(int& next_entity, std::string name, float loudness, float attenuation)
{
    // Any dot counts as an extension: "misc/talk" becomes "misc/talk.wav", while "a.b" is left as
    // it is.
    if (name.find('.') == name.npos)
        name += ".wav";
    S_StartSound(next_entity++, 0, S_PrecacheSound(name.c_str()), listener_origin, loudness, attenuation);
}

void S_Play_f()
{
    // The counter is static, so numbers go on rising from one command to the next.
    static int next_entity = 345;
    for (int word = 1; word < Cmd_Argc(); word++)
        PlayAtListener(next_entity, Cmd_Argv(word), 1, 1);
}

void S_Play2_f()
{
    static int next_entity = 345;
    for (int word = 1; word < Cmd_Argc(); word++)
        PlayAtListener(next_entity, Cmd_Argv(word), 1, 0);
}

// The words are taken in pairs: "playvol a 0.5 b 1" plays a at half loudness and b at full.
void S_PlayVol_f()
{
    static int next_entity = 543;
    for (int word = 1; word < Cmd_Argc(); word += 2)
        PlayAtListener(next_entity, Cmd_Argv(word), COM_Atof(Cmd_Argv(word + 1)), 1);
}

void S_StopSound_f()
{
    S_StopAllSounds(true);
}

void S_SoundList_f()
{
    int total = 0;
    for (sfx_t& sfx : sounds.Known()) {
        // Cache_Check does not load anything, so sounds whose samples are not resident are left
        // out of the list and the total.
        const auto* data = static_cast<const sfxdata_t*>(Cache_Check(sfx.cache));
        if (!data)
            continue;
        const int size = data->length * data->width;
        total += size;
        Con_Printf("%c(%2db) %6i : %s\n", data->loop_start == NO_LOOP ? ' ' : 'L', data->width * 8, size, sfx.name);
    }
    Con_Printf("Total resident: %i\n", total);
}

void S_SoundInfo_f()
{
    if (!sound_output) {
        Con_Printf("sound system not started\n");
        return;
    }
    const dma_t& output = *sound_output;
    // Prints 1 for two channels and 0 for one.
    Con_Printf("%5d stereo\n", output.channels - 1);
    Con_Printf("%5d samples\n", output.samples);
    Con_Printf("%5d samplepos\n", output.sample_position);
    Con_Printf("%5d samplebits\n", output.sample_bits);
    Con_Printf("%5d submission_chunk\n", output.submission_chunk);
    Con_Printf("%5d speed\n", output.speed);
    // Shows 0 for the direct output, whose memory belongs to the device.
    Con_Printf("0x%" PRIxPTR " dma buffer\n", reinterpret_cast<std::uintptr_t>(output.buffer.data()));
    Con_Printf("%5d total_channels\n", channels.total);
}

// Gives no result: callers look at sound_output afterwards.
void S_Startup()
{
    if (COM_CheckParm("-simsound"))
        SNDDMA_InitFake();
    else
        SNDDMA_Init();
}

bool CanMix()
{
    return sound_output && !SNDDMA_IsBlocked();
}

void S_Mix()
{
    if (!CanMix())
        return;
    // This comes before painting, because the buffer to be painted may belong to the lost device.
    // If no device can be had, the output is closed and opened anew, and mixing resumes with a
    // later call.
    if (!SNDDMA_RestoreDevice()) {
        Con_Printf("S_TransferStereo16: DS: couldn't restore buffer\n");
        S_Shutdown();
        S_Startup();
        return;
    }
    S_UpdateMusic();
    S_PaintChannels(S_GetSoundtime());
    // Submitting comes last, since it hands over the blocks that painting has just filled and then
    // silences them.
    SNDDMA_Submit();
}

}  // namespace

void S_Init()
{
    Con_Printf("\nSound Initialization\n");
    // Returning here leaves sound_output null and the sound commands unregistered.
    if (COM_CheckParm("-nosound"))
        return;

    Cmd_AddCommands({
        {"play", S_Play_f},
        {"play2", S_Play2_f},
        {"playvol", S_PlayVol_f},
        {"stopsound", S_StopSound_f},
        {"soundlist", S_SoundList_f},
        {"soundinfo", S_SoundInfo_f},
        {"playmod", S_PlayMod_f},
        {"setmodvolume", S_SetModVolume_f},
        {"resetmod", S_ResetMod_f},
        {"stopmod", S_StopMod_f},
    });
    // Registered before S_InitMusic, and before loadas8bit may be set below.
    S_RegisterVariables();
    S_InitMusic();
    if (Hunk_Heap().size() < SMALL_HEAP_BYTES) {
        Cvar_Set(loadas8bit, "1");
        Con_Printf("loading all sounds as 8bit\n");
    }

    S_Startup();
    S_InitScaletable();
    sounds = {.entries = Hunk_AllocArray<sfx_t>(MAX_SFX, "sfx_t")};
    if (sound_output)
        Con_Printf("Sound sampling rate: %i\n", S_OutputRate());
    // Precaching needs both the table and the output rate, as samples are converted to that rate
    // when loaded.
    S_PrecacheAmbientSounds();
    S_StopAllSounds(true);
}

void S_Shutdown()
{
    S_ShutdownMusic();
    SNDDMA_Shutdown();
}

// The result of loading is ignored, so a missing or damaged file still yields a handle. With
// precache off, the name is entered but no samples are read here.
sfx_t* S_PrecacheSound(const char* name)
{
    if (!sound_output || nosound.Enabled())
        return nullptr;
    sfx_t* sfx = S_FindName(name);
    if (sfx && precache.Enabled())
        S_LoadSound(*sfx);
    return sfx;
}

// A name not yet known is entered in the table, but its samples are not loaded.
void S_TouchSound(const char* name)
{
    if (sfx_t* sfx = sound_output ? S_FindName(name) : nullptr)
        Cache_Check(sfx->cache);
}

// The loop mark sits with the cached samples and not in sfx_t, so they are loaded first if need
// be.
void S_RemoveLoop(sfx_t* sfx)
{
    if (sfxdata_t* data = sfx && sound_output ? S_LoadSound(*sfx) : nullptr)
        data->loop_start = NO_LOOP;
}

void S_PrecacheBegin() {}

void S_PrecacheEnd() {}

// Only the direction of the right ear matters to two loudspeakers.
void S_Update(const vec3& origin, const vec3&, const vec3& right, const vec3&)
{
    if (!CanMix())
        return;
    S_PlaceListener(origin, right);
    if (snd_show.Enabled())
        Con_Printf("----(%i)----\n", static_cast<int>(std::ranges::count_if(channels.InUse(), &channel_t::IsAudible)));
    S_Mix();
}

// The mouse is sampled even when mixing is not wanted. During a capture only S_Update mixes, once
// a frame.
void S_ExtraUpdate()
{
    IN_Accumulate();
    if (!Capture_Active() && !snd_noextraupdate.Enabled())
        S_Mix();
}
