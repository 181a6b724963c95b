// Compact discs on libcdio.
#include "platform/disc.h"

#ifdef HAVE_LIBCDIO

#include <cdio/cdio.h>
#include <cdio/logging.h>

#include "platform/files.h"

namespace {

// Reads audio CDs through libcdio, from a drive or from a cue sheet image. Disc_FindSource picks
// the source, and Disc_Open turns it into an object that owns the libcdio handle until it is
// destroyed. The caller then takes sector numbers from Tracks and passes them to ReadAudio.
// Without HAVE_LIBCDIO the same functions report that there is no disc.
class cdio_disc : public disc {
public:
    explicit cdio_disc(CdIo_t* opened) : handle(opened, cdio_destroy) {}

    std::vector<disc_track> Tracks() override
    {
        std::vector<disc_track> tracks;
        const track_t last = cdio_get_last_track_num(handle.get());
        // On failure the last track number is an invalid value above CDIO_CD_MAX_TRACKS, so the
        // first test leaves the list empty.
        for (track_t track = 1; last <= CDIO_CD_MAX_TRACKS && track <= last; track++) {
            // The end is exclusive: a track whose last sector is 299 gets 300, and end minus first
            // is its length.
            tracks.push_back({.is_audio = cdio_get_track_format(handle.get(), track) == TRACK_FORMAT_AUDIO,
                              .first_sector = cdio_get_track_lsn(handle.get(), track),
                              .end_sector = cdio_get_track_last_lsn(handle.get(), track) + 1});
        }
        return tracks;
    }

    bool ReadAudio(int first_sector, std::span<std::int16_t> samples) override
    {
        // 2352 samples make 2 sectors; the division drops a partial sector, which would stay
        // unfilled.
        const auto sectors = static_cast<std::uint32_t>(samples.size() / DISC_SECTOR_SAMPLES);
        return cdio_read_audio_sectors(handle.get(), samples.data(), first_sector, sectors) == DRIVER_OP_SUCCESS;
    }

private:
    std::unique_ptr<CdIo_t, void (*)(CdIo_t*)> handle;
};

}  // namespace

std::optional<disc_source> Disc_FindSource(const std::string& cue_path)
{
    // The library's own handler ends the process on an error.
    cdio_log_set_handler([](cdio_log_level_t, const char*) {});

    const std::unique_ptr<char*, void (*)(char**)> drives(cdio_get_devices(DRIVER_DEVICE), cdio_free_device_list);
    // A null entry ends the list, so a list without drives has a null first element. The path is
    // copied before the list is freed.
    if (drives && *drives)
        return disc_source{.path = *drives};
    if (Sys_FileExists(cue_path))
        return disc_source{.path = Sys_ResolvePath(cue_path), .is_image = true};
    return std::nullopt;
}

std::unique_ptr<disc> Disc_Open(const disc_source& source)
{
    CdIo_t* opened = cdio_open(source.path.c_str(), source.is_image ? DRIVER_BINCUE : DRIVER_DEVICE);
    return opened ? std::make_unique<cdio_disc>(opened) : nullptr;
}

bool Disc_MoveDoor(const std::string& drive_path, bool open)
{
    const char* path = drive_path.c_str();
    return (open ? cdio_eject_media_drive(path) : cdio_close_tray(path, nullptr)) == DRIVER_OP_SUCCESS;
}

#else

std::optional<disc_source> Disc_FindSource(const std::string&)
{
    return std::nullopt;
}

std::unique_ptr<disc> Disc_Open(const disc_source&)
{
    return nullptr;
}

bool Disc_MoveDoor(const std::string&, bool)
{
    return false;
}

#endif
