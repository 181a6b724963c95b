// The routines that the linker's --wrap options in tests/CMakeLists.txt put in place of the real ones.

#include "tests/fuzz/confinement.h"

#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/clock.h"

namespace {

// Never destroyed: libFuzzer writes its last files while the process ends.
auto& allowed_folders = *new std::vector<std::string>;

std::string FolderName(const std::string& path)
{
    return (std::filesystem::absolute(path) / "").lexically_normal();
}

bool IsAllowed(const char* path)
{
    const std::string name = FolderName(path);
    return allowed_folders.empty() || name == "/dev/null/" ||
           std::any_of(allowed_folders.begin(), allowed_folders.end(),
                       [&name](const std::string& folder) { return name.starts_with(folder); });
}

const char* Checked(const char* path)
{
    if (!IsAllowed(path)) {
        std::fprintf(stderr, "The engine has left its folder: %s\n", path);
        std::abort();
    }
    return path;
}

}  // namespace

void AllowFilesUnder(const std::string& folder)
{
    allowed_folders.push_back(FolderName(folder));
}

extern "C" {

std::FILE* __real_fopen(const char* path, const char* mode);
int __real_rename(const char* from, const char* to);
int __real_unlink(const char* path);
int __real_mkdir(const char* path, mode_t mode);
void* __real_dlopen(const char* path, int flags);

std::FILE* __wrap_fopen(const char* path, const char* mode)
{
    return __real_fopen(Checked(path), mode);
}

int __wrap_rename(const char* from, const char* to)
{
    return __real_rename(Checked(from), Checked(to));
}

int __wrap_unlink(const char* path)
{
    return __real_unlink(Checked(path));
}

// Creating a path tries each folder on the way, from the root.
int __wrap_mkdir(const char* path, mode_t mode)
{
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored) ? -1 : __real_mkdir(Checked(path), mode);
}

int __wrap_fsync(int)
{
    return 0;
}

// Spares every missing file the search for another spelling of its name, which took most of the time.
int __wrap_access(const char*, int)
{
    return 0;
}

// Every input needs the level's pages again, so clearing them is cheaper than handing them back.
int __wrap_madvise()
{
    return -1;
}

int __wrap_posix_spawn()
{
    return EPERM;
}

// The program itself stands in for every module, and has none of their routines.
void* __wrap_dlopen(const char*, int flags)
{
    return __real_dlopen(nullptr, flags);
}

// Sys_Sleep and Sys_Quit, as the linker spells them.
void __wrap__Z9Sys_Sleepd(double seconds)
{
    Sys_InitTime(Sys_Seconds() + seconds);
}

void __wrap__Z8Sys_Quitv()
{
    throw quit_request{};
}
}
