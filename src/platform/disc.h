// A compact disc in a drive, or an image of one. Private to this folder.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

constexpr int DISC_RATE = 44100;
constexpr int DISC_SECTOR_SAMPLES = 1176;

struct disc_source {
    std::string path;
    bool is_image = false;
};

struct disc_track {
    bool is_audio = false;
    int first_sector = 0;
    int end_sector = 0;
};

class disc {
public:
    virtual ~disc() = default;

    // Track 1 comes first.
    virtual std::vector<disc_track> Tracks() = 0;

    // Fills the span, which holds whole sectors.
    virtual bool ReadAudio(int first_sector, std::span<std::int16_t> samples) = 0;
};

// The machine's drive or, when it has none, the image of that cue sheet if it exists.
std::optional<disc_source> Disc_FindSource(const std::string& cue_path);

// Null when there is no disc that can be read.
std::unique_ptr<disc> Disc_Open(const disc_source& source);

// Opens or closes the door of a drive whose disc is not open.
bool Disc_MoveDoor(const std::string& drive_path, bool open);
