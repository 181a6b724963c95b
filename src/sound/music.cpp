// Module music on libmikmod, which renders into a stream of its own beside the effects.
#include "sound/music.h"

#include <mikmod.h>

#include <algorithm>
#include <array>
#include <utility>

#include "core/command.h"
#include "core/console.h"
#include "core/filesystem.h"
#include "core/text.h"
#include "platform/audio.h"
#include "sound/output.h"
#include "sound/variables.h"

namespace {

constexpr int MUSIC_RATE = 44100;
constexpr int MAX_VOICES = 128;
constexpr int LIBRARY_FULL_VOLUME = 128;

constexpr int RENDER_FRAMES = 256;
constexpr int AHEAD_FRAMES = MUSIC_RATE / 4;

struct music_state {
    bool library_started = false;
    bool stream_open = false;
    MODULE* module = nullptr;
    std::string name;  // what is played once the module is no longer playing
};

music_state music;

void ApplyVolume()
{
    Player_SetVolume(static_cast<SWORD>(Truncate(std::clamp(smodvolume.value, 0.0f, 1.0f) * LIBRARY_FULL_VOLUME)));
}

void FreeModule()
{
    Player_Stop();
    Player_Free(std::exchange(music.module, nullptr));
}

// A missing file is passed over in silence. One that cannot be used is said once, and no more is played: the module is
// read again only while it plays.
bool LoadModule(const std::string& name)
{
    const std::optional<std::string> path = COM_GamePath("soundtrack/" + name);
    std::optional<file_stream> file = path ? COM_OpenPath(*path) : std::nullopt;
    if (!file || !music.library_started)
        return false;

    const std::optional<std::vector<byte>> image = COM_ReadRestOrRefuse(*file, *path);
    if (!image)
        return false;
    music.module = Player_LoadMem(AsText(*image).data(), Truncate(std::ssize(*image)), MAX_VOICES, false);
    if (!music.module) {
        Con_Printf("Couldn't load %s: %s\n", path->c_str(), MikMod_strerror(MikMod_errno));
        return false;
    }
    music.name = name;
    return true;
}

void Render()
{
    std::array<std::int16_t, RENDER_FRAMES * AUDIO_CHANNELS> samples;
    while (music.stream_open && Player_Active() &&
           Sys_QueuedAudioFrames(audio_stream::music) + RENDER_FRAMES <= AHEAD_FRAMES) {
        VC_WriteBytes(reinterpret_cast<SBYTE*>(samples.data()), sizeof samples);
        Sys_QueueAudio(audio_stream::music, samples);
    }
}

// What is queued of the module before plays on, so that one which has ended joins its own beginning.
void PlayModule(const std::string name)
{
    FreeModule();
    Con_Printf("name is %s/soundtrack/%s\n", com_gamedir.c_str(), name.c_str());
    if (!LoadModule(name) && (name == smodname.string || !LoadModule(smodname.string)))
        return;

    Con_Printf("%s", music.module->songname ? music.module->songname : "");
    if (!music.stream_open) {
        const audio_request request{.rate = MUSIC_RATE, .buffer_frames = AHEAD_FRAMES};
        music.stream_open = Sys_OpenAudioStream(audio_stream::music, request) == audio_result::opened;
    }
    Player_Start(music.module);
    ApplyVolume();

    // One without any pattern would otherwise be loaded again every frame.
    if (!Player_Active())
        FreeModule();
    Render();
}

}  // namespace

void S_InitMusic()
{
    // This driver opens no device, and leaves the rendering to VC_WriteBytes.
    MikMod_RegisterDriver(&drv_nos);
    MikMod_RegisterAllLoaders();
    md_mixfreq = MUSIC_RATE;
    md_mode = DMODE_16BITS | DMODE_STEREO | DMODE_SOFT_MUSIC | DMODE_INTERP;
    music.library_started = MikMod_Init("") == 0;
    if (!music.library_started)
        Con_Printf("Could not initialize mikmod, reason: %s\n", MikMod_strerror(MikMod_errno));
}

void S_ShutdownMusic()
{
    if (music.library_started) {
        FreeModule();
        MikMod_Exit();
    }
    Sys_CloseAudioStream(audio_stream::music);
    music = {};
}

void S_UpdateMusic()
{
    if (!music.module)
        return;
    if (Player_Active())
        Render();
    else
        PlayModule(music.name);
}

void S_StopMod()
{
    if (!music.module)
        return;
    Player_Stop();
    Sys_DropQueuedAudio(audio_stream::music);
}

void S_PlayMod_f()
{
    if (!sound_output)
        return;
    S_StopMod();
    PlayModule(Cmd_Argv(1));
}

void S_SetModVolume_f()
{
    Cvar_SetValue(smodvolume, std::clamp(COM_Atof(Cmd_Argv(1)), 0.0f, 1.0f));
    if (music.module)
        ApplyVolume();
}

void S_ResetMod_f()
{
    music.name.clear();
    S_StopMod();
}

void S_StopMod_f()
{
    Cvar_Set(smodname, "");
    S_ResetMod_f();
}
