// Files and folders of the operating system.

#include "platform/files.h"

#include <dirent.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <map>

namespace {

// Gives access to files and folders over POSIX and stdio, for paths whose letter case may differ
// from the disk. Functions that take a path send it through Sys_ResolvePath, which returns an
// existing path at once and otherwise corrects it folder by folder with SpellingIn. The folder
// listings behind that search stay in one static map between calls. An opened file is a sys_file,
// whose methods give 0 or false when it holds no stream.
constexpr mode_t NEW_FOLDER_MODE = 0777;  // narrowed by the user's mask

bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

bool SortsBefore(const std::string& a, const std::string& b)
{
    // Names that differ only in case are ordered by their bytes, so the result does not depend on
    // the order in which the system lists them.
    const int order = strcasecmp(a.c_str(), b.c_str());
    return order != 0 ? order < 0 : a < b;
}

template <typename Predicate>
std::vector<std::string> SortedNames(const std::string& folder, Predicate wanted)
{
    std::vector<std::string> names;
    // A folder that cannot be opened leaves this null: the loop ends at once, the result is empty
    // and closedir is not called.
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.empty() ? "." : folder.c_str()), closedir);
    while (const dirent* entry = listing ? readdir(listing.get()) : nullptr) {
        if (wanted(entry->d_name))
            names.emplace_back(entry->d_name);
    }
    std::sort(names.begin(), names.end(), SortsBefore);
    return names;
}

struct folder_listing {
    std::pair<time_t, long> modified;
    std::vector<std::string> names;
};

// The name as the folder spells it, or as it was given. The search for replacement images asks for thousands of files
// that do not exist, so a folder is listed again only once it has changed.
std::string SpellingIn(const std::string& folder, const std::string& name)
{
    // Keyed by device and inode, so different paths to one folder share a listing.
    static std::map<std::pair<dev_t, ino_t>, folder_listing> listings;

    struct stat status {};
    if (stat(folder.empty() ? "." : folder.c_str(), &status) != 0)
        return name;
    folder_listing& listing = listings[{status.st_dev, status.st_ino}];
    // The time was taken before the names are read, so a change made meanwhile shows up as a newer
    // time at the next call.
    if (const std::pair modified{status.st_mtim.tv_sec, status.st_mtim.tv_nsec}; listing.modified != modified)
        listing = {modified, SortedNames(folder, [](const char*) { return true; })};

    std::string spelling = name;
    // An exact match wins wherever it stands. Otherwise the first match in sorted order is kept:
    // for "Map.pak" in a folder with "MAP.pak" and "map.pak", that is "MAP.pak".
    for (const std::string& known : listing.names) {
        if (known == name)
            return name;
        if (spelling == name && strcasecmp(known.c_str(), name.c_str()) == 0)
            spelling = known;
    }
    return spelling;
}

// The "e" of the mode keeps the file from child processes.
sys_file Open(const std::string& resolved_path, const char* mode)
{
    return sys_file(std::fopen(resolved_path.c_str(), mode));
}

}  // namespace

std::size_t sys_file::Read(std::span<byte> into)
{
    return stream && !into.empty() ? std::fread(into.data(), 1, into.size(), stream.get()) : 0;
}

bool sys_file::Write(byte_span data)
{
    return stream && (data.empty() || std::fwrite(data.data(), 1, data.size(), stream.get()) == data.size());
}

bool sys_file::Seek(std::int64_t position)
{
    return stream && fseeko(stream.get(), position, SEEK_SET) == 0;
}

std::int64_t sys_file::Position() const
{
    return stream ? ftello(stream.get()) : 0;
}

std::int64_t sys_file::Length() const
{
    struct stat status {};
    // This is the size the system knows; bytes still in the stream's buffer count only after
    // Flush.
    return stream && fstat(fileno(stream.get()), &status) == 0 ? status.st_size : 0;
}

bool sys_file::Flush()
{
    return stream && std::fflush(stream.get()) == 0;
}

bool sys_file::Sync()
{
    // fsync sees only what the system already has, so the stream's buffer must be flushed first.
    return Flush() && fsync(fileno(stream.get())) == 0;
}

bool sys_file::Close()
{
    if (!stream)
        return false;
    // The error flag has to be read before fclose destroys the stream. Giving up ownership then
    // keeps the stream from being closed twice.
    const bool failed_earlier = std::ferror(stream.get());
    return std::fclose(stream.release()) == 0 && !failed_earlier;
}

std::string Sys_ResolvePath(const std::string& path)
{
    // The length limit also bounds the recursion below, which goes one level deeper for each
    // slash.
    if (path.empty() || path.size() >= PATH_MAX || Exists(path))
        return path;

    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return SpellingIn("", path);
    // The parent is corrected first, because the name can only be looked up in a folder that is
    // found. For "/x" the parent is empty and comes back unchanged, so the folder becomes "/".
    const std::string folder = Sys_ResolvePath(path.substr(0, slash)) + '/';
    return folder + SpellingIn(folder, path.substr(slash + 1));
}

sys_file Sys_FileOpenRead(const std::string& path)
{
    const std::string resolved = Sys_ResolvePath(path);
    struct stat status {};
    if (stat(resolved.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    return Open(resolved, "rbe");
}

sys_file Sys_FileOpenWrite(const std::string& path)
{
    // Resolving first means that writing "SAVE.DAT" reuses an existing "save.dat" and does not
    // create a second file beside it.
    return Open(Sys_ResolvePath(path), "wbe");
}

sys_file Sys_FileOpenAppend(const std::string& path)
{
    return Open(Sys_ResolvePath(path), "abe");
}

bool Sys_FileExists(const std::string& path)
{
    return static_cast<bool>(Sys_FileOpenRead(path));
}

bool Sys_RenameFile(const std::string& from, const std::string& to)
{
    return std::rename(Sys_ResolvePath(from).c_str(), Sys_ResolvePath(to).c_str()) == 0;
}

bool Sys_RemoveFile(const std::string& path)
{
    return unlink(Sys_ResolvePath(path).c_str()) == 0;
}

bool Sys_MakeDir(const std::string& path)
{
    return mkdir(Sys_ResolvePath(path).c_str(), NEW_FOLDER_MODE) == 0;
}

std::vector<std::string> Sys_ListFolder(const std::string& folder, const char* pattern)
{
    return SortedNames(Sys_ResolvePath(folder), [&](const char* name) {
        // FNM_NOESCAPE makes a backslash in the pattern an ordinary character.
        return name[0] != '.' && fnmatch(pattern, name, FNM_CASEFOLD | FNM_NOESCAPE) == 0;
    });
}

std::string Sys_CurrentFolder()
{
    char folder[PATH_MAX];
    return getcwd(folder, sizeof folder) ? folder : "";
}
