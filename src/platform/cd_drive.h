// The CD drive as a player: once started on a track it plays by itself, through the sound output.
#pragma once

#include <optional>
#include <string>

// Printed as numbers.
enum cd_error { CD_OK, CD_NO_DRIVE, CD_NO_DISC, CD_NO_OUTPUT, CD_NOT_STARTED, CD_DOOR_STUCK };

// A machine without a drive plays the disc image that the cue sheet describes.
cd_error Sys_OpenCdDrive(const std::string& cue_path);
void Sys_CloseCdDrive();

// Stops, looks at the disc afresh and returns its highest track; nothing when the drive is not ready.
std::optional<int> Sys_ReadCdTracks();

bool Sys_CdTrackIsAudio(int track);

cd_error Sys_PlayCdTrack(int track, bool looping);
cd_error Sys_PauseCd(bool paused);
void Sys_StopCd();

// True once the track has been heard to its end, or could be read no further.
bool Sys_CdTrackEnded();

cd_error Sys_MoveCdDoor(bool open);
