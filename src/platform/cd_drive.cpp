// The CD player: a thread reads sectors into the sound output, since a drive can take seconds to answer.
#include "platform/cd_drive.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <system_error>
#include <thread>

#include "platform/audio.h"
#include "platform/disc.h"

namespace {

// Plays audio tracks by having a reader thread copy sectors from the disc into the CD sound
// stream. Sys_OpenCdDrive finds the source, Sys_ReadCdTracks opens the disc and lists its tracks,
// and Sys_PlayCdTrack opens the stream and starts the reader. The disc is replaced or dropped only
// after Sys_StopCd has joined that thread. The reader reports its end through the atomic all_read.
constexpr int SECTORS_AT_ONCE = 8;
// As many frames as are played in one second, which is how long a drive may stall before the sound
// breaks off.
constexpr int READ_AHEAD_FRAMES = DISC_RATE;
constexpr std::chrono::milliseconds FULL_QUEUE_WAIT{10};

struct drive_state {
    std::optional<disc_source> source;
    bool image_ejected = false;
    std::unique_ptr<disc> medium;  // the reader's alone while it runs
    std::vector<disc_track> tracks;
    std::atomic<bool> all_read = false;
    // Declared last, so it is destroyed first: the thread is stopped and joined while the disc and
    // the track list still exist.
    std::jthread reader;
};

// Made on first use, so that at exit its thread ends before the sound output goes.
drive_state& Drive()
{
    static drive_state drive;
    return drive;
}

bool ReadTrackOnce(const std::stop_token& stop, const disc_track& track)
{
    std::array<std::int16_t, SECTORS_AT_ONCE * DISC_SECTOR_SAMPLES> buffer{};
    for (int sector = track.first_sector; sector < track.end_sector; sector += SECTORS_AT_ONCE) {
        // The last block may be shorter: 20 sectors are read as 8, 8 and 4.
        const int count = std::min(SECTORS_AT_ONCE, track.end_sector - sector);
        const std::span samples = std::span(buffer).first(count * DISC_SECTOR_SAMPLES);
        if (stop.stop_requested() || !Drive().medium->ReadAudio(sector, samples))
            return false;
        // A full queue refuses the whole block, so the same samples are offered again until they
        // fit or a stop is asked for.
        while (!Sys_QueueAudio(audio_stream::cd, samples) && !stop.stop_requested())
            std::this_thread::sleep_for(FULL_QUEUE_WAIT);
    }
    // False for an empty track, which would otherwise make a looping ReadTrack spin without end.
    return track.first_sector < track.end_sector;
}

void ReadTrack(const std::stop_token& stop, disc_track track, bool looping)
{
    while (ReadTrackOnce(stop, track) && looping)
        continue;
    Drive().all_read = true;
}

void ReleaseDisc()
{
    Sys_StopCd();
    Drive().medium.reset();
    Drive().tracks.clear();
}

}  // namespace

cd_error Sys_OpenCdDrive(const std::string& cue_path)
{
    Drive().source = Disc_FindSource(cue_path);
    return Drive().source ? CD_OK : CD_NO_DRIVE;
}

void Sys_CloseCdDrive()
{
    ReleaseDisc();
    Drive().source.reset();
}

std::optional<int> Sys_ReadCdTracks()
{
    ReleaseDisc();
    drive_state& drive = Drive();
    if (drive.source && !drive.image_ejected)
        drive.medium = Disc_Open(*drive.source);
    if (!drive.medium)
        return std::nullopt;
    drive.tracks = drive.medium->Tracks();
    return static_cast<int>(drive.tracks.size());
}

bool Sys_CdTrackIsAudio(int track)
{
    // Tracks count from 1. The list is empty until a disc has been read, so the answer is then
    // false.
    return track >= 1 && track <= std::ssize(Drive().tracks) && Drive().tracks[track - 1].is_audio;
}

cd_error Sys_PlayCdTrack(int track, bool looping)
{
    Sys_StopCd();
    if (!Sys_CdTrackIsAudio(track))
        return CD_NO_DISC;
    const audio_request request{.rate = DISC_RATE, .buffer_frames = READ_AHEAD_FRAMES};
    if (Sys_OpenAudioStream(audio_stream::cd, request) != audio_result::opened)
        return CD_NO_OUTPUT;

    drive_state& drive = Drive();
    // Cleared before the thread starts; clearing it afterwards could wipe out the end of a very
    // short track.
    drive.all_read = false;
    try {
        drive.reader = std::jthread(ReadTrack, drive.tracks[track - 1], looping);
    } catch (const std::system_error&) {
        // The system has no thread to spare for the reader: the track is not played.
        Sys_CloseAudioStream(audio_stream::cd);
        return CD_NO_OUTPUT;
    }
    return CD_OK;
}

cd_error Sys_PauseCd(bool paused)
{
    // The reader stays joinable after its track has been read, so the queued rest can still be
    // paused.
    if (!Drive().reader.joinable())
        return CD_NOT_STARTED;
    Sys_PauseAudioStream(audio_stream::cd, paused);
    return CD_OK;
}

void Sys_StopCd()
{
    // Assigning an empty jthread asks the old one to stop and waits for it, so nothing is queued
    // once the stream is closed. The wait lasts as long as a read in progress.
    Drive().reader = {};
    Sys_CloseAudioStream(audio_stream::cd);
}

bool Sys_CdTrackEnded()
{
    // Reading ends ahead of the sound, so the queue must have run empty too.
    return Drive().all_read && Sys_QueuedAudioFrames(audio_stream::cd) == 0;
}

cd_error Sys_MoveCdDoor(bool open)
{
    drive_state& drive = Drive();
    if (!drive.source)
        return CD_NO_DRIVE;
    if (open)
        ReleaseDisc();
    if (!drive.source->is_image)
        return Disc_MoveDoor(drive.source->path, open) ? CD_OK : CD_DOOR_STUCK;
    // An image has no door, so the flag stands in for it and makes Sys_ReadCdTracks find no disc.
    drive.image_ejected = open;
    return CD_OK;
}
