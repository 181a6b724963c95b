// Reading game data through the search path: game folders and pack files, the newest first.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/files.h"

// The folder that holds the game folders.
extern std::string com_basedir;

// The game folder added last, where every written file goes.
extern std::string com_gamedir;

// What -game named; empty without that option.
extern std::string com_gamename;

void COM_InitFilesystem(const std::string& default_base_folder);
void COM_Path_f();

// False for a name that could leave the folder it is looked up in: one with a ".." component, an absolute path or a
// drive letter. The search path finds nothing under such a name.
bool COM_IsSafeName(std::string_view name);

// The path of a file in the game folder; nothing when the name is not safe.
std::optional<std::string> COM_GamePath(std::string_view name);

// The largest file that game data can be: the offsets of every format are signed 32-bit.
constexpr std::int64_t MAX_GAME_FILE_SIZE = INT32_MAX;

// A file refused because it cannot fit in what it is read into. It is refused before any memory is taken for it, or
// when that memory cannot be had. The message names the file.
struct file_too_large : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A file being read. It ends where the file ends, also inside a pack.
class file_stream {
public:
    file_stream(sys_file opened, std::int64_t first_byte, std::int64_t size);
    explicit file_stream(byte_span in_memory);

    std::int64_t Length() const { return length; }
    std::int64_t Position() const { return position; }
    bool Seek(std::int64_t offset);

    // The number of bytes read, which is short at the end of the file.
    std::size_t Read(std::span<byte> into);

    // -1 at the end of the file.
    int ReadByte();

    // Throws file_too_large, naming the file, when what is left of it is longer than limit.
    void RequireRestWithin(std::string_view name, std::int64_t limit) const;

    // What is left of the file, named in the refusal. Throws file_too_large when that is longer than limit, or when the
    // memory for it cannot be had.
    std::vector<byte> ReadRest(std::string_view name, std::int64_t limit = MAX_GAME_FILE_SIZE);
    std::string ReadRestAsText(std::string_view name, std::int64_t limit = MAX_GAME_FILE_SIZE);

private:
    sys_file file;
    byte_span image;
    std::int64_t start = 0;
    std::int64_t length = 0;
    std::int64_t position = 0;
};

// Opens a file by its full path, outside the search path.
std::optional<file_stream> COM_OpenPath(const std::string& path);

// Opens a file on the search path. A map's embedded pack is passed over, since a stream may outlive the level.
std::optional<file_stream> COM_FOpenFile(std::string_view name);

// True when the loaders below would find the file.
bool COM_FileExists(std::string_view name);

// The names on the search path that match, ignoring case: each once, those of newer entries first. The pattern's last
// '*' stands for any run of characters within one folder.
std::vector<std::string> COM_ListFilesMatching(std::string_view pattern);

// The loaders of game data. Nothing when the file is missing; one that is too large for its memory ends the game
// with a message that names it.

// A whole file in memory that the caller owns.
std::optional<std::vector<byte>> COM_LoadFile(std::string_view name);
std::optional<std::string> COM_LoadTextFile(std::string_view name);

// A whole file in the hunk, followed by a NUL that the span does not count. The temporary form lasts until the next
// temporary allocation.
std::optional<std::span<byte>> COM_LoadHunkFile(std::string_view name);
std::optional<std::span<byte>> COM_LoadTempFile(std::string_view name);

// What is left of an open file, or nothing when that is longer than limit or more than the memory that is free, after
// a printed refusal that names it.
std::optional<std::vector<byte>> COM_ReadRestOrRefuse(file_stream& file, std::string_view name,
                                                      std::int64_t limit = MAX_GAME_FILE_SIZE);
std::optional<std::string> COM_ReadTextRestOrRefuse(file_stream& file, std::string_view name,
                                                    std::int64_t limit = MAX_GAME_FILE_SIZE);

// False, after a printed refusal that names the file, when what is left of it is longer than limit.
bool COM_RestFitsOrRefuse(const file_stream& file, std::string_view name, std::int64_t limit);

// For a command that reads a file for itself, and for a script that the game does without when it is missing. Nothing
// when the file is missing, and nothing when it is longer than limit or more than the memory that is free, which is
// refused with a printed message that names it.
std::optional<std::string> COM_ReadTextFile(std::string_view name, std::int64_t limit);

// For game data that the game does without when it is missing or damaged (a sound, a picture, a map's light samples):
// nothing when the file is missing, and nothing when it is too large for memory, refused with a printed message that
// names it.
std::optional<std::vector<byte>> COM_ReadFile(std::string_view name);

// Puts the pack whose header stands at that offset of a map file at the head of the search path, and lists its
// files. The image must last until COM_RemoveEmbeddedPacks. Throws damaged_data for a bad directory.
void COM_AddEmbeddedPack(std::string_view map_name, byte_span map_image, int header_offset);
void COM_RemoveEmbeddedPacks();
