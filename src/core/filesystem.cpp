// Reading game data through the search path: game folders and pack files, the newest first.

#include "core/filesystem.h"

#include <algorithm>
#include <array>
#include <set>
#include <type_traits>

#include "core/arguments.h"
#include "core/byte_reader.h"
#include "core/console.h"
#include "core/error.h"
#include "core/file_writer.h"
#include "core/hunk.h"
#include "core/pack.h"
#include "core/text.h"

// Finds game data by walking a list of folders and packs from the front, where the first entry
// that can open the name wins. COM_InitFilesystem resets and builds that list from the command
// line. COM_FindFile checks the name and yields a file_stream, which the loaders read into a
// vector, a string or the hunk. The COM_Load functions end the game through Host_Error when a file
// is too large, while the COM_Read functions print the refusal and return nothing. A map's own
// pack joins the front of the list and has to be removed before its image is released.
std::string com_basedir;
std::string com_gamedir;
std::string com_gamename;

namespace {

// When pack is set, folder stays empty and is not consulted.
struct search_entry_t {
    std::string folder;
    std::optional<pack_archive_t> pack;  // in place of a folder

    // A filled image marks a pack that is served from memory; without one, OpenInPack reopens the
    // pack by its file name.
    bool IsEmbeddedPack() const { return pack && !pack->image.empty(); }
};

struct filesystem_state {
    std::vector<search_entry_t> search_path;  // newest first
    std::string cache_folder;                 // where loose files are copied to and read from; empty for none
    bool proghack = false;                    // progs.dat is not taken from the newest entry
};

filesystem_state filesystem;

enum class embedded_packs { searched, skipped };

void AddToSearchPath(search_entry_t entry)
{
    // Front insertion is what makes later additions win: adding "ko1" and then "vantorel" leaves
    // "vantorel" to be searched first.
    filesystem.search_path.insert(filesystem.search_path.begin(), std::move(entry));
}

// False when the file cannot be opened. A game folder comes from strangers, so a damaged pack is left out after its
// message, and the packs after it are still read.
bool AddPack(const std::string& path)
{
    try {
        auto pack = COM_LoadPackFile(path);
        if (!pack)
            return false;
        AddToSearchPath({.pack = std::move(pack)});
    } catch (const damaged_data& defect) {
        Con_Printf("%s\n", defect.what());
    }
    return true;
}

void COM_AddGameDirectory(std::string_view name)
{
    com_gamedir = (com_basedir + '/').append(name);
    // The folder goes in before its packs, so each of its packs is searched ahead of its loose
    // files, and the "*.npak" packs ahead of the "*.pak" ones.
    AddToSearchPath({.folder = com_gamedir});
    for (const char* pattern : {"*.pak", "*.npak"}) {
        for (const std::string& pack_name : Sys_ListFolder(com_gamedir, pattern)) {
            // This leaves only the inner loop: a pack that cannot be opened ends its own pattern,
            // and the next pattern is still tried. A damaged pack does not stop the loop, as
            // AddPack returns true for it.
            if (!AddPack(com_gamedir + '/' + pack_name))
                break;
        }
    }
}

void AddGameDirectories()
{
    COM_AddGameDirectory("ko1");
    COM_AddGameDirectory("vantorel");
    if (drovan_game)
        COM_AddGameDirectory("drovan");
    if (selvane_game)
        COM_AddGameDirectory("selvane");
    // Each search resumes after the previous hit, so the option may be repeated. A "-data" that is
    // the last argument has no folder after it and ends the loop.
    for (int i = 0; (i = COM_CheckParmFrom("-data", i + 1)) && i + 1 < COM_Argc();)
        COM_AddGameDirectory(COM_Argv(i + 1));

    // Handled last, so that this folder is searched before the ones above and stays in com_gamedir
    // as the place for written files.
    const char* game = COM_ParmValue("-game");
    com_gamename = game ? game : "";
    if (game)
        COM_AddGameDirectory(game);
}

void ReplaceSearchPath(int first_argument)
{
    // Drops the entries that AddGameDirectories made but leaves com_gamedir as it set it, so
    // written files still go to that folder. Entries are again put in front: "-path a b" searches
    // b before a.
    filesystem.search_path.clear();
    for (int i = first_argument; i < COM_Argc(); i++) {
        const std::string path = COM_Argv(i);
        // The next option or console command ends the list of paths.
        if (path.starts_with('+') || path.starts_with('-'))
            break;
        if (COM_FileExtension(COM_SkipPath(path)) != "pak")
            AddToSearchPath({.folder = path});
        else if (!AddPack(path))
            Sys_Error("Couldn't load packfile: %s", path.c_str());
    }
}

// Game data that was made elsewhere may separate its folders by backslashes.
std::string PathInFolder(const std::string& folder, std::string_view name)
{
    std::string relative(name);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return folder + '/' + relative;
}

std::optional<file_stream> OpenInPack(const pack_archive_t& pack, std::string_view name)
{
    const packfile* entry = pack.Find(name);
    if (!entry)
        return std::nullopt;
    Sys_Printf("PackFile: %s : %s\n", pack.file_name.c_str(), entry->name.c_str());

    // The stream views the map's image without copying it, so it must not be used once that image
    // is gone.
    if (!pack.image.empty())
        return file_stream(pack.image.subspan(entry->position, entry->length));
    sys_file file = Sys_FileOpenRead(pack.file_name);
    if (!file)
        return std::nullopt;
    // Every stream gets a handle of its own, so two files open from the same pack do not disturb
    // each other's position. The entry's position and length confine it to its part of the pack.
    return file_stream(std::move(file), entry->position, entry->length);
}

// A file larger than game data can be is not copied; the game folder's own is read, and refused by its reader.
bool COM_CopyFile(const std::string& from, const std::string& to)
{
    constexpr int BLOCK_SIZE = 4096;
    auto source = COM_OpenPath(from);
    if (!source || source->Length() > MAX_GAME_FILE_SIZE)
        return false;
    replacement_file copy(to);
    std::array<byte, BLOCK_SIZE> block;
    // Read returns 0 at the end, which ends the loop. Failed writes are not checked here because
    // Commit reports them, and a copy that fails leaves no partial file under the cached name.
    while (const std::size_t count = source->Read(block))
        copy.Write(std::span(block).first(count));
    return copy.Commit();
}

std::optional<file_stream> OpenInFolder(const std::string& folder, std::string_view name)
{
    std::string path = PathInFolder(folder, name);
    if (!filesystem.cache_folder.empty() && Sys_FileExists(path)) {
        // The two are joined without a separator: a cache folder "/cache" and the path
        // "/games/ko1/a.wav" give "/cache/games/ko1/a.wav". If the copy cannot be made, path keeps
        // naming the original, which is then opened.
        const std::string cached = filesystem.cache_folder + path;
        if (Sys_FileExists(cached) || COM_CopyFile(path, cached))
            path = cached;
    }

    auto file = COM_OpenPath(path);
    if (file)
        Sys_Printf("FindFile: %s\n", path.c_str());
    return file;
}

std::optional<file_stream> COM_FindFile(std::string_view name, embedded_packs embedded = embedded_packs::searched)
{
    // Joined to a folder, a leading slash goes nowhere else.
    if (!COM_IsSafeName(name.substr(name.starts_with('/'))))
        return std::nullopt;

    std::span<const search_entry_t> entries = filesystem.search_path;
    // Only this exact name passes over the first entry. The test for an empty list is needed
    // because subspan(1) on an empty span is undefined.
    if (filesystem.proghack && name == "progs.dat" && !entries.empty())
        entries = entries.subspan(1);

    for (const search_entry_t& entry : entries) {
        if (embedded == embedded_packs::skipped && entry.IsEmbeddedPack())
            continue;
        // An entry that has the name but cannot be opened counts as a miss, and the search goes on
        // to older entries.
        if (auto file = entry.pack ? OpenInPack(*entry.pack, name) : OpenInFolder(entry.folder, name))
            return file;
    }
    return std::nullopt;
}

// A pack gives all of its names, whatever their folder.
std::vector<std::string> NamesIn(const search_entry_t& entry, const std::string& folder)
{
    std::vector<std::string> names;
    if (entry.pack) {
        for (const packfile& file : entry.pack->files)
            names.push_back(file.name);
    } else {
        // The folder, which carries its trailing slash, is put back in front so that these names
        // have the same form as those from a pack.
        for (const std::string& name : Sys_ListFolder(PathInFolder(entry.folder, folder), "*"))
            names.push_back(folder + name);
    }
    return names;
}

std::optional<file_stream> BeginLoad(std::string_view name)
{
    auto file = COM_FindFile(name);
    // Drawn only once the file is found, so a missing optional file shows no disc.
    if (file)
        Draw_LoadingDisc();
    return file;
}

// Game data that cannot fit in its memory ends the game, before any of that memory is taken.
[[noreturn]] void RefuseGameFile(std::string_view name)
{
    Host_Error("COM_LoadFile: not enough space for %s", std::string(name).c_str());
}

// Reads what is left of the file as bytes or text.
template <typename container>
container ReadGameFile(file_stream& file, std::string_view name)
{
    try {
        if constexpr (std::is_same_v<container, std::string>)
            return file.ReadRestAsText(name);
        else
            return file.ReadRest(name);
    } catch (const file_too_large& refusal) {
        // Host_Error leaves by throwing, so no value has to be returned after it.
        Host_Error("%s", refusal.what());
    }
}

// The memory is zeroed and one byte longer than the file, which supplies the NUL.
std::span<byte> ReadInto(void* memory, file_stream& file)
{
    // Sized by the whole length, so the stream must still stand at its start, as it does straight
    // after BeginLoad.
    const std::span<byte> bytes(static_cast<byte*>(memory), file.Length());
    return bytes.first(file.Read(bytes));
}

}  // namespace

void COM_InitFilesystem(const std::string& default_base_folder)
{
    // Assigning a fresh state also empties the search path and the cache folder, so a second call
    // does not add to the entries of the first.
    filesystem = {.proghack = COM_CheckParm("-proghack") != 0};

    const char* base_folder = COM_ParmValue("-basedir");
    com_basedir = base_folder ? base_folder : default_base_folder;
    // COM_AddGameDirectory supplies the slash itself: "/games/" becomes "/games", which then gives
    // "/games/ko1".
    if (com_basedir.ends_with('/') || com_basedir.ends_with('\\'))
        com_basedir.pop_back();

    // A value that begins with '-' is taken for the next option, and the cache stays off.
    if (const char* cache_folder = COM_ParmValue("-cachedir"); cache_folder && cache_folder[0] != '-')
        filesystem.cache_folder = cache_folder;

    AddGameDirectories();
    if (const int option = COM_CheckParm("-path"))
        ReplaceSearchPath(option + 1);
}

void COM_Path_f()
{
    Con_Printf("Current search path:\n");
    for (const search_entry_t& entry : filesystem.search_path) {
        if (entry.pack)
            Con_Printf("%s (%i files)\n", entry.pack->file_name.c_str(), static_cast<int>(entry.pack->files.size()));
        else
            Con_Printf("%s\n", entry.folder.c_str());
    }
}

bool COM_IsSafeName(std::string_view name)
{
    constexpr std::string_view SEPARATORS = "/\\";
    const bool has_drive_letter = name.size() > 1 && name[1] == ':';
    // A NUL inside the name would cut it short wherever it is passed on as a C string, so the path
    // opened would not be the one checked here.
    if (has_drive_letter || name.find_first_of(SEPARATORS) == 0 || name.find('\0') != std::string_view::npos)
        return false;

    for (std::size_t start = 0; start < name.size();) {
        // Without another separator the search gives npos, which min turns into the end of the
        // name, so the last component is checked too.
        const std::size_t end = std::min(name.find_first_of(SEPARATORS, start), name.size());
        // Components are compared whole: "a/../b" is refused, while "a..b" passes.
        if (name.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> COM_GamePath(std::string_view name)
{
    if (!COM_IsSafeName(name))
        return std::nullopt;
    return PathInFolder(com_gamedir, name);
}

std::optional<file_stream> COM_FOpenFile(std::string_view name)
{
    return COM_FindFile(name, embedded_packs::skipped);
}

bool COM_FileExists(std::string_view name)
{
    // Answered by opening the file and dropping the stream, so a file that is listed but cannot be
    // opened counts as absent.
    return COM_FindFile(name).has_value();
}

std::vector<std::string> COM_ListFilesMatching(std::string_view pattern)
{
    const std::size_t star = pattern.rfind('*');
    if (star == std::string_view::npos || !COM_IsSafeName(pattern))
        return {};
    const std::string start = COM_Lowercase(pattern.substr(0, star));
    const std::string end = COM_Lowercase(pattern.substr(star + 1));
    // For "maps/e*.bsp" the folder is "maps/", with its slash, while start is "maps/e" and end is
    // ".bsp".
    const std::string folder(pattern.substr(0, pattern.size() - COM_SkipPath(pattern).size()));

    std::vector<std::string> found;
    std::set<std::string> seen;
    for (const search_entry_t& entry : filesystem.search_path) {
        for (const std::string& name : NamesIn(entry, folder)) {
            const std::string lower = COM_Lowercase(name);
            // Keeps the '*' from crossing a slash: "maps/e1/x.bsp" has a folder part of 8
            // characters against the 5 of "maps/", so it is dropped.
            const bool in_folder = folder.size() + COM_SkipPath(name).size() == name.size();
            // The order matters. The prefix test guarantees that substr(star) is in range, and
            // searching for the end only after the prefix keeps the two from overlapping: "ab*ba"
            // does not match "aba". The insertion comes last, so only real matches are remembered,
            // and the newest entry's spelling is the one kept.
            if (in_folder && lower.starts_with(start) && lower.substr(star).ends_with(end) && seen.insert(lower).second)
                found.push_back(name);
        }
    }
    return found;
}

std::optional<std::vector<byte>> COM_LoadFile(std::string_view name)
{
    auto file = BeginLoad(name);
    if (!file)
        return std::nullopt;
    return ReadGameFile<std::vector<byte>>(*file, name);
}

std::optional<std::string> COM_LoadTextFile(std::string_view name)
{
    auto file = BeginLoad(name);
    if (!file)
        return std::nullopt;
    return ReadGameFile<std::string>(*file, name);
}

std::optional<std::span<byte>> COM_LoadHunkFile(std::string_view name)
{
    auto file = BeginLoad(name);
    if (!file)
        return std::nullopt;
    // The extra byte for the NUL is part of the request: a file of 100 bytes needs room for 101.
    if (!Hunk_HasRoomFor(file->Length() + 1))
        RefuseGameFile(name);
    return ReadInto(Hunk_AllocName(file->Length() + 1, COM_FileBase(name)), *file);
}

std::optional<std::span<byte>> COM_LoadTempFile(std::string_view name)
{
    auto file = BeginLoad(name);
    if (!file)
        return std::nullopt;
    // The strict comparison keeps length plus one within a signed 32-bit size. A file that is too
    // long and an allocation that fails both end as null and share one refusal.
    void* memory = file->Length() < MAX_GAME_FILE_SIZE ? Hunk_TempAlloc(file->Length() + 1) : nullptr;
    if (!memory)
        RefuseGameFile(name);
    return ReadInto(memory, *file);
}

std::optional<std::vector<byte>> COM_ReadRestOrRefuse(file_stream& file, std::string_view name, std::int64_t limit)
{
    try {
        return file.ReadRest(name, limit);
    } catch (const file_too_large& refusal) {
        Con_Printf("%s\n", refusal.what());
        return std::nullopt;
    }
}

std::optional<std::string> COM_ReadTextRestOrRefuse(file_stream& file, std::string_view name, std::int64_t limit)
{
    try {
        return file.ReadRestAsText(name, limit);
    } catch (const file_too_large& refusal) {
        Con_Printf("%s\n", refusal.what());
        return std::nullopt;
    }
}

bool COM_RestFitsOrRefuse(const file_stream& file, std::string_view name, std::int64_t limit)
{
    try {
        // Called for its check and its message alone; nothing is read, so the stream's position is
        // unchanged.
        file.RequireRestWithin(name, limit);
        return true;
    } catch (const file_too_large& refusal) {
        Con_Printf("%s\n", refusal.what());
        return false;
    }
}

std::optional<std::string> COM_ReadTextFile(std::string_view name, std::int64_t limit)
{
    auto file = BeginLoad(name);
    return file ? COM_ReadTextRestOrRefuse(*file, name, limit) : std::nullopt;
}

std::optional<std::vector<byte>> COM_ReadFile(std::string_view name)
{
    auto file = BeginLoad(name);
    return file ? COM_ReadRestOrRefuse(*file, name) : std::nullopt;
}

void COM_AddEmbeddedPack(std::string_view map_name, byte_span map_image, int header_offset)
{
    // Setting the image is what lets COM_FOpenFile pass over this entry and
    // COM_RemoveEmbeddedPacks find it again. The map's name serves for messages.
    pack_archive_t pack{.file_name = std::string(map_name), .image = map_image};
    file_stream map(map_image);
    // Read before the entry is added, so a bad directory throws while the search path is still as
    // it was.
    pack.files = COM_ReadPackDirectory(map, pack.file_name.c_str(), header_offset);
    for (const packfile& file : pack.files)
        Con_Printf("adding %s (%i)\n", file.name.c_str(), file.length);
    AddToSearchPath({.pack = std::move(pack)});
}

void COM_RemoveEmbeddedPacks()
{
    // Folders and packs on disk stay, in their order.
    std::erase_if(filesystem.search_path, [](const search_entry_t& entry) { return entry.IsEmbeddedPack(); });
}
