// Runs the archiver that unpacks .dz demos, and clears up after it.
#include "client/archiver.h"

#include <utility>

#include "core/console.h"
#include "core/keys.h"
#include "core/text.h"
#include "platform/process.h"

namespace {

// Unpacks a demo in a separate process and hands over the resulting file once it is complete.
// CL_PlayDZipDemo starts the process, and CL_PollDZip has to be called repeatedly to notice its
// end. Both work on the single `archiver` record, so one demo is unpacked at a time.
// CL_RemoveDZipOutput drops interest in the result and deletes it, at once or after the process
// has ended.
constexpr std::string_view ARCHIVE_EXTENSION = ".dz";
constexpr const char* ARCHIVER = "dzip.exe";

struct archiver_state {
    std::optional<process_id> process;
    std::string output_path;  // empty when there is nothing to remove
    bool wanted = false;
};
archiver_state archiver;

std::string Highlighted(std::string text)
{
    for (char& character : text)
        character = static_cast<char>(character | CON_HIGHLIGHT);
    return text;
}

unpack_result StartArchiver(const std::string& name, const std::string& output_path)
{
    Con_Printf("\n%s\n\n", Highlighted("unpacking demo. please wait...").c_str());
    key_dest = key_destination::game;

    // A name that starts with a dash would be read as an option.
    const std::string operand = name.starts_with('-') ? "./" + name : name;
    const std::optional<process_id> process =
        Sys_StartProcess(Sys_ResolvePath(com_gamedir), ARCHIVER, {"-x", "-f", "-c", operand});
    if (!process) {
        Con_Printf("Couldn't execute %s/dzip.exe\n", com_gamedir.c_str());
        return {unpack_status::failed};
    }
    archiver = {.process = process, .output_path = output_path, .wanted = true};
    return {unpack_status::running};
}

unpack_result OpenOutput()
{
    // On success the path stays recorded, so that CL_RemoveDZipOutput can delete the demo later.
    if (std::optional<file_stream> demo = COM_OpenPath(archiver.output_path))
        return {unpack_status::done, std::move(demo), archiver.output_path};
    Con_Printf("ERROR: couldn't open %s\n", archiver.output_path.c_str());
    archiver = {};
    return {unpack_status::failed};
}

}  // namespace

bool CL_IsPackedDemo(std::string_view name)
{
    // The extension alone, without a name before it, doesn't count.
    return name.size() > ARCHIVE_EXTENSION.size() && COM_Lowercase(name).ends_with(ARCHIVE_EXTENSION);
}

unpack_result CL_PlayDZipDemo(std::string name)
{
    // Notices a process that has ended since the last poll, which would otherwise still block this
    // demo.
    CL_PollDZip();
    if (archiver.process) {
        Con_Printf("Cannot unpack -- DZip is still running!\n");
        return {unpack_status::failed};
    }

    if (name.starts_with(".."))
        name = std::string(COM_SkipPath(name));
    const std::optional<std::string> path = COM_GamePath(name);
    if (!path || name.find('"') != std::string::npos || !Sys_FileExists(*path)) {
        Con_Printf("ERROR: couldn't open %s\n", name.c_str());
        return {unpack_status::failed};
    }

    // Cuts off three characters unseen, so the name has to have passed CL_IsPackedDemo: "a.dz"
    // becomes "a.dem".
    const std::string output_path = path->substr(0, path->size() - ARCHIVE_EXTENSION.size()) + ".dem";
    // A demo that is already unpacked is played without the archiver, and its path isn't recorded
    // for removal.
    if (std::optional<file_stream> demo = COM_OpenPath(output_path)) {
        Con_Printf("Playing demo from %s.\n", output_path.c_str());
        return {unpack_status::done, std::move(demo), output_path};
    }
    return StartArchiver(name, output_path);
}

unpack_result CL_PollDZip()
{
    if (!archiver.process)
        return {};
    const process_status status = Sys_PollProcess(*archiver.process);
    if (status == process_status::running)
        return {archiver.wanted ? unpack_status::running : unpack_status::idle};

    // Has to come before the removal below, which leaves the file alone while a process is
    // recorded.
    archiver.process.reset();
    if (status == process_status::unknown)
        Con_Printf("WARNING: GetExitCodeProcess failed\n");
    else if (archiver.wanted)
        return OpenOutput();

    // Kept because the removal clears the flag.
    const bool was_wanted = archiver.wanted;
    CL_RemoveDZipOutput();
    return {was_wanted ? unpack_status::failed : unpack_status::idle};
}

void CL_RemoveDZipOutput()
{
    // While the process runs, this is all that happens: the poll that finds it ended then deletes
    // the output.
    archiver.wanted = false;
    if (archiver.process || archiver.output_path.empty())
        return;
    // Forgets the path before trying, so a file that can't be deleted is reported once and not
    // tried again.
    const std::string path = std::exchange(archiver.output_path, "");
    if (!Sys_RemoveFile(path))
        Con_Printf("Couldn't delete %s\n", path.c_str());
}
