// Pack files: many game files in one archive, with a flat directory.
#pragma once

#include <string>
#include <vector>

#include "core/filesystem.h"

struct packfile {
    std::string name;
    std::int32_t position;  // from the start of the archive's file
    std::int32_t length;
};

struct pack_archive_t {
    std::string file_name;
    std::vector<packfile> files;
    byte_span image;  // the file's bytes for a pack inside a map, else empty

    // Names are compared exactly; null when there is none such.
    const packfile* Find(std::string_view name) const;
};

// Reads the directory of the pack whose header stands at that offset. Throws damaged_data, naming the file.
std::vector<packfile> COM_ReadPackDirectory(file_stream& file, const char* file_name, int header_offset);

// Nothing when the file cannot be opened. Throws damaged_data, naming the file, for a damaged one.
std::optional<pack_archive_t> COM_LoadPackFile(const std::string& path);
