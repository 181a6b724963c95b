// Pack files: many game files in one archive, with a flat directory.

#include "core/pack.h"

#include <algorithm>

#include "core/byte_reader.h"
#include "core/console.h"

namespace {

// Reads the directory of an archive into a list of names and ranges, and finds entries in it by
// name. COM_LoadPackFile opens the file and leaves the checking to COM_ReadPackDirectory, which
// tests the header first, then the directory's size, then each entry. A pack is handed out only
// when all of its entries lie inside the file.
constexpr std::string_view PACK_MAGIC = "PACK";
constexpr int HEADER_SIZE = 12;
constexpr int ENTRY_SIZE = 64;
constexpr int PACK_NAME_SIZE = 56;
constexpr int MAX_FILES_IN_PACK = 2048;

// Short where the file ends, and empty for an offset outside it.
std::vector<byte> ReadAt(file_stream& file, std::int64_t offset, int size)
{
    std::vector<byte> bytes(size);
    bytes.resize(file.Seek(offset) ? file.Read(bytes) : 0);
    return bytes;
}

packfile ReadDirectoryEntry(byte_reader& in)
{
    // The initialisers run in order and so follow the stored layout: 56 bytes of name and two
    // 4-byte numbers make the 64 of an entry.
    return {.name = std::string(in.FixedString(PACK_NAME_SIZE)), .position = in.Int32(), .length = in.Int32()};
}

}  // namespace

const packfile* pack_archive_t::Find(std::string_view name) const
{
    // Among entries of the same name the first wins. The result points into files and lasts only
    // while that vector is unchanged.
    const auto found =
        std::find_if(files.begin(), files.end(), [&](const packfile& file) { return file.name == name; });
    return found == files.end() ? nullptr : &*found;
}

std::vector<packfile> COM_ReadPackDirectory(file_stream& file, const char* file_name, int header_offset)
{
    const std::vector<byte> header_bytes = ReadAt(file, header_offset, HEADER_SIZE);
    byte_reader header(header_bytes);
    if (header.Size() < HEADER_SIZE || header.FixedString(PACK_MAGIC.size()) != PACK_MAGIC)
        Damaged("%s is not a packfile", file_name);
    const int directory_offset = header.Int32();
    // The header gives the directory's size in bytes, so 640 means 10 entries. A remainder is
    // ignored.
    const int count = header.Int32() / ENTRY_SIZE;
    // This has to precede the multiplication by ENTRY_SIZE below, which it keeps to at most 131072
    // bytes.
    if (count < 0 || count > MAX_FILES_IN_PACK)
        Damaged("%s has %i files", file_name, count);

    const std::vector<byte> directory_bytes = ReadAt(file, directory_offset, count * ENTRY_SIZE);
    byte_reader directory(directory_bytes);
    if (directory.Size() < count * ENTRY_SIZE)
        Damaged("%s has its directory outside the file", file_name);

    std::vector<packfile> files;
    while (directory.Remaining() > 0) {
        const packfile& entry = files.emplace_back(ReadDirectoryEntry(directory));
        // Subtracting avoids a sum that could pass 32 bits. In a file of 1000 bytes, an entry at
        // 900 may be 100 long.
        if (entry.position < 0 || entry.length < 0 || entry.length > file.Length() - entry.position)
            Damaged("%s has %s outside the file", file_name, entry.name.c_str());
    }
    return files;
}

std::optional<pack_archive_t> COM_LoadPackFile(const std::string& path)
{
    auto file = COM_OpenPath(path);
    if (!file)
        return std::nullopt;

    pack_archive_t pack{.file_name = path, .files = COM_ReadPackDirectory(*file, path.c_str(), 0)};
    Con_Printf("Added packfile %s (%i files)\n", path.c_str(), static_cast<int>(pack.files.size()));
    return pack;
}
