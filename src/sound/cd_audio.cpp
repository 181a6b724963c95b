// CD music: the level's track, the `cd` command, and the `bgmvolume` switch.
#include "sound/cd_audio.h"

#include <array>
#include <numeric>

#include "core/arguments.h"
#include "core/command.h"
#include "core/console.h"
#include "core/filesystem.h"
#include "core/host_state.h"
#include "core/text.h"
#include "platform/cd_drive.h"
#include "sound/sound.h"

namespace {

// Plays disc tracks through the Sys_ calls and keeps what is known about disc and music in one
// cd_state. CDAudio_Play starts the music, called from outside or by the `cd` command, and
// CDAudio_Update polls once a frame for the track's end and for a changed volume. CDAudio_Init has
// to open the drive first. Playing, stopping, pausing and resuming do nothing while `enabled` is
// false.
constexpr int REMAP_SIZE = 100;

// In the base folder; it stands in for a drive on a machine that has none.
constexpr const char* DISC_IMAGE_NAME = "cdaudio.cue";

struct cd_state {
    bool initialized = false;
    bool enabled = false;
    bool disc_valid = false;
    bool playing = false;
    bool was_playing = false;  // it has been paused
    bool looping = false;
    int track = 0;
    int highest_track = 0;
    float volume = 0;                      // the last value of `bgmvolume` that was acted upon: 0 or 1
    std::array<byte, REMAP_SIZE> remap{};  // the disc's track for each that can be asked for
};

cd_state cd;

void ResetRemap()
{
    // Entry 0 maps to 0, which CDAudio_Play takes as a request to stop.
    std::iota(cd.remap.begin(), cd.remap.end(), 0);
}

bool CDAudio_GetDiskInfo()
{
    const std::optional<int> tracks = Sys_ReadCdTracks();
    if (!tracks)
        Con_DPrintf("CDAudio: drive not ready\n");
    else if (*tracks == 0)
        Con_DPrintf("CDAudio: no music tracks\n");
    // Only the flags are cleared here; the drive is not told to stop, so Reset stops it first.
    cd.playing = cd.was_playing = false;
    cd.highest_track = tracks.value_or(0);
    cd.disc_valid = cd.highest_track > 0;
    return cd.disc_valid;
}

bool HasDisc()
{
    // Reading the drive clears the playing flags, so it is done only while no disc is known.
    return cd.disc_valid || CDAudio_GetDiskInfo();
}

void CDAudio_Eject()
{
    CDAudio_Stop();
    if (const cd_error error = Sys_MoveCdDoor(true))
        Con_DPrintf("MCI_SET_DOOR_OPEN failed (%i)\n", error);
    cd.disc_valid = false;
}

void CDAudio_CloseDoor()
{
    if (const cd_error error = Sys_MoveCdDoor(false))
        Con_DPrintf("MCI_SET_DOOR_CLOSED failed (%i)\n", error);
}

void SwitchOff()
{
    // Must precede the change of `enabled`, since CDAudio_Stop does nothing once that is false.
    // Reset sets it to true before stopping for the same reason.
    CDAudio_Stop();
    cd.enabled = false;
}

void Reset()
{
    cd.enabled = true;
    CDAudio_Stop();
    ResetRemap();
    CDAudio_GetDiskInfo();
}

void Remap()
{
    // `cd remap 5 6` has four arguments, so this is 2: track 1 becomes 5, track 2 becomes 6 and
    // the rest keep their entries. With none given, the changed entries are listed.
    const int given = Cmd_Argc() - 2;
    for (int track = 1; track < REMAP_SIZE; track++) {
        if (track <= given)
            cd.remap[track] = static_cast<byte>(COM_Atoi(Cmd_Argv(track + 1)));
        else if (given == 0 && cd.remap[track] != track)
            Con_Printf("  %u -> %u\n", track, cd.remap[track]);
    }
}

void PrintInfo()
{
    Con_Printf("%u tracks\n", cd.highest_track);
    const char* manner = cd.looping ? "looping" : "playing";
    // Tested first, because a resume leaves was_playing set.
    if (cd.playing)
        Con_Printf("Currently %s track %u\n", manner, cd.track);
    else if (cd.was_playing)
        Con_Printf("Paused %s track %u\n", manner, cd.track);
    Con_Printf("Volume is %f\n", cd.volume);
}

struct sub_command {
    const char* name;
    command_handler run;
};

constexpr sub_command DRIVE_COMMANDS[] = {
    {"on", [] { cd.enabled = true; }}, {"off", SwitchOff}, {"reset", Reset}, {"remap", Remap},
    {"close", CDAudio_CloseDoor},
};

constexpr sub_command DISC_COMMANDS[] = {
    {"play", [] { CDAudio_Play(COM_Atoi(Cmd_Argv(2)), false); }},
    {"loop", [] { CDAudio_Play(COM_Atoi(Cmd_Argv(2)), true); }},
    {"stop", CDAudio_Stop},
    {"pause", CDAudio_Pause},
    {"resume", CDAudio_Resume},
    {"eject", CDAudio_Eject},
    {"info", PrintInfo},
};

bool RunSubCommand(std::span<const sub_command> commands)
{
    for (const sub_command& command : commands) {
        if (COM_EqualNoCase(command.name, Cmd_Argv(1))) {
            command.run();
            return true;
        }
    }
    return false;
}

void CD_f()
{
    if (Cmd_Argc() < 2) {
        Con_Printf("Usage: %s <on|off|reset|remap|close|play|loop|stop|pause|resume|eject|info>\n", Cmd_Argv(0));
        return;
    }
    // Tried before the disc is asked for, so that `cd reset` and `cd close` work with an empty
    // drive.
    if (RunSubCommand(DRIVE_COMMANDS))
        return;
    if (HasDisc())
        RunSubCommand(DISC_COMMANDS);
    else
        Con_Printf("No CD in player.\n");
}

}  // namespace

bool CDAudio_Init()
{
    if (dedicated_mode || COM_CheckParm("-nocdaudio"))
        return false;
    if (const cd_error error = Sys_OpenCdDrive(com_basedir + "/" + DISC_IMAGE_NAME)) {
        Con_Printf("CDAudio_Init: MCI_OPEN failed (%i)\n", error);
        return false;
    }

    ResetRemap();
    cd.initialized = true;
    // Without a disc the music is off but the command is still added, so `cd reset` can switch it
    // on once a disc is in.
    cd.enabled = CDAudio_GetDiskInfo();
    if (!cd.enabled)
        Con_Printf("CDAudio_Init: No CD in player.\n");
    Cmd_AddCommand("cd", CD_f);
    Con_Printf("CD Audio Initialized\n");
    return true;
}

void CDAudio_Shutdown()
{
    if (cd.initialized)
        Sys_CloseCdDrive();
    cd = {};
}

void CDAudio_Play(int track, bool looping)
{
    if (!cd.enabled || !HasDisc())
        return;

    // A number outside the table becomes 0 and so stops the music. After `cd remap 5`, a request
    // for 1 plays track 5, and the check below is on 5, not on 1.
    track = track >= 0 && track < REMAP_SIZE ? cd.remap[track] : 0;
    if (track < 1 || track > cd.highest_track) {
        CDAudio_Stop();
        return;
    }
    if (!Sys_CdTrackIsAudio(track)) {
        Con_Printf("CDAudio: track %i is not audio\n", track);
        return;
    }
    if (cd.playing && cd.track == track)
        return;

    // Cleared before the attempt, so a failed start leaves neither a playing nor a paused track on
    // record.
    cd.playing = cd.was_playing = false;
    if (const cd_error error = Sys_PlayCdTrack(track, looping)) {
        Con_DPrintf("CDAudio: MCI_PLAY failed (%i)\n", error);
        return;
    }
    cd.looping = looping;
    cd.track = track;
    cd.playing = true;
    // The track is started and paused at once, so that switching the volume on later has something
    // to resume.
    if (cd.volume == 0)
        CDAudio_Pause();
}

void CDAudio_Stop()
{
    if (!cd.enabled || !cd.playing)
        return;
    Sys_StopCd();
    cd.playing = cd.was_playing = false;
}

void CDAudio_Pause()
{
    if (!cd.enabled || !cd.playing)
        return;
    if (const cd_error error = Sys_PauseCd(true))
        Con_DPrintf("MCI_PAUSE failed (%i)\n", error);
    cd.was_playing = true;
    cd.playing = false;
}

void CDAudio_Resume()
{
    if (!cd.enabled || !cd.disc_valid || !cd.was_playing)
        return;
    // On failure was_playing stays set, so a later resume can try again.
    if (const cd_error error = Sys_PauseCd(false))
        Con_DPrintf("CDAudio: MCI_PLAY failed (%i)\n", error);
    else
        cd.playing = true;
}

void CDAudio_Update()
{
    if (!cd.enabled)
        return;
    if (cd.playing && Sys_CdTrackEnded())
        CDAudio_Stop();

    if (bgmvolume.value == cd.volume)
        return;

    // The drive has no volume of its own, so any change switches the music off or on.
    cd.volume = cd.volume != 0 ? 0 : 1;
    // Written back so that the next frame finds both equal; otherwise a value of 0.5 would switch
    // the music every frame. Going from 1 to 0.5 thus pauses it, and the variable then reads 0.
    Cvar_SetValue(bgmvolume, cd.volume);
    if (cd.volume != 0)
        CDAudio_Resume();
    else
        CDAudio_Pause();
}
