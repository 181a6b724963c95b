// Loading the AVI module.
#include "platform/avi.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace {

constexpr const char* MODULE_NAME = "vantorel_avi.so";

// With its final slash; empty when it cannot be found, which leaves the search to the system.
std::string ExecutableFolder()
{
    char path[PATH_MAX]{};
    if (readlink("/proc/self/exe", path, sizeof path - 1) < 0)
        return "";
    const std::string executable = path;
    return executable.substr(0, executable.rfind('/') + 1);
}

}  // namespace

avi_opening Sys_OpenAviWriter(const avi_settings& settings)
{
    // It stays loaded, since the writers' code lives in it.
    void* module = dlopen((ExecutableFolder() + MODULE_NAME).c_str(), RTLD_LAZY);
    void* entry = module ? dlsym(module, "AviModule_Open") : nullptr;
    if (!entry)
        return {.error = dlerror()};

    avi_opening result;
    reinterpret_cast<decltype(&AviModule_Open)>(entry)(settings, result);
    return result;
}
