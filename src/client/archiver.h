// Packed demos, which the game folder's own archiver unpacks while the engine keeps running frames.
#pragma once

#include <optional>
#include <string>

#include "core/filesystem.h"

bool CL_IsPackedDemo(std::string_view name);

enum class unpack_status { idle, running, done, failed };

struct unpack_result {
    unpack_status status = unpack_status::idle;
    std::optional<file_stream> demo;  // when done
    std::string demo_path;            // when done
};

// Starts the archiver, unless the demo lies beside the archive already. A failure has been reported.
unpack_result CL_PlayDZipDemo(std::string name);

// Looks after the archiver; done or failed is answered once. What it unpacks for nobody is removed.
unpack_result CL_PollDZip();

// The unpacked demo is no longer wanted. It is removed now, or as soon as the archiver has ended.
void CL_RemoveDZipOutput();
