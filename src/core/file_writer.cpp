// Writing whole files so that a failure never costs the file that was there before.

#include "core/file_writer.h"

#include "core/console.h"
#include "core/filesystem.h"
#include "core/text.h"

namespace {

// Builds each whole file as a draft beside its target and renames it into place once its data is
// written out and closed, so the target holds either its old contents or the complete new ones.
// Recordings use the same suffix, but only when a file already stands at the target.
constexpr const char* DRAFT_SUFFIX = ".tmp";

}  // namespace

replacement_file::replacement_file(const std::string& path) : target(path), draft(path + DRAFT_SUFFIX)
{
    COM_CreatePath(path);
    file = Sys_FileOpenWrite(draft);
}

replacement_file::~replacement_file()
{
    // Closed before removal, since some systems refuse to delete an open file.
    if (file) {
        file.Close();
        Sys_RemoveFile(draft);
    }
}

void replacement_file::Write(byte_span data)
{
    file.Write(data);
}

void replacement_file::Printf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    Write(AsBytes(COM_FormatList(format, arguments)));
    va_end(arguments);
}

bool replacement_file::Commit()
{
    if (!file)
        return false;
    // The data must reach the disk before the rename makes it the target. Close comes first in the
    // condition below so that it runs even when Sync failed.
    const bool on_disk = file.Sync();
    if (file.Close() && on_disk && Sys_RenameFile(draft, target))
        return true;
    Sys_RemoveFile(draft);
    return false;
}

bool recording_paths::Commit() const
{
    return draft == target || Sys_RenameFile(draft, target);
}

recording_paths COM_RecordingPaths(const std::string& target)
{
    return {target, Sys_FileExists(target) ? target + DRAFT_SUFFIX : target};
}

void COM_CreatePath(const std::string& path)
{
    // The search starts at index 1, so a leading slash yields no empty folder name. For
    // "a/b/c.txt" this makes "a", then "a/b".
    for (std::size_t slash = 0; (slash = path.find('/', slash + 1)) != std::string::npos;)
        Sys_MakeDir(path.substr(0, slash));
}

bool COM_WriteFilePath(const std::string& path, byte_span data)
{
    replacement_file file(path);
    file.Write(data);
    if (!file.Commit()) {
        Con_DPrintf("COM_WriteFile: failed on %s\n", path.c_str());
        return false;
    }
    Sys_Printf("COM_WriteFile: %s\n", path.c_str());
    return true;
}

bool COM_WriteFile(std::string_view name, byte_span data)
{
    const auto path = COM_GamePath(name);
    return path && COM_WriteFilePath(*path, data);
}
