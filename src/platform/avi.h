// Writing AVI files. The work is done by a module beside the executable, which is loaded on first use.
#pragma once

#include <memory>
#include <string>

#include "platform/types.h"

// An AVI file's frame rate is counted in frames per this many seconds.
constexpr int AVI_RATE_SCALE = 100;

struct avi_settings {
    std::string path;
    std::string codec;  // the compressor's four-character code; empty for none
    int width = 0;
    int height = 0;
    int scaled_frame_rate = 0;
    int sound_rate = 0;  // 0 for a file without sound
};

class AviWriter {
public:
    virtual ~AviWriter() = default;

    // Rows of blue, green and red bytes, the bottom row first. A frame of another size than the file's is refused.
    virtual bool WriteVideoFrame(int width, int height, byte_span pixels) = 0;

    // 16-bit stereo.
    virtual bool WriteAudio(std::span<const std::int16_t> samples) = 0;

    // Writes the index and closes the file, which is not complete without this.
    virtual bool Finish() = 0;
};

struct avi_opening {
    std::unique_ptr<AviWriter> writer;
    std::string error;  // why there is no writer
};

// The file is not touched unless the compressor is known and takes the settings.
avi_opening Sys_OpenAviWriter(const avi_settings& settings);

// The module's one entry point.
extern "C" void AviModule_Open(const avi_settings& settings, avi_opening& result);
