// Starting every subsystem, and stopping those that hold something of the outside world.

#include <cstdio>
#include <utility>

#include "client/capture.h"
#include "client/chase.h"
#include "client/client.h"
#include "client/input.h"
#include "client/view.h"
#include "core/arguments.h"
#include "core/build_stamp.h"
#include "core/command.h"
#include "core/console.h"
#include "core/error.h"
#include "core/file_writer.h"
#include "core/filesystem.h"
#include "core/hunk.h"
#include "core/keys.h"
#include "core/resources/model.h"
#include "core/resources/terrain.h"
#include "core/resources/texture.h"
#include "core/resources/wad.h"
#include "host/commands.h"
#include "host/host.h"
#include "net/net.h"
#include "render/draw.h"
#include "render/renderer.h"
#include "render/screen.h"
#include "render/video.h"
#include "server/server.h"
#include "server/vm/progset.h"
#include "sound/cd_audio.h"
#include "sound/sound.h"
#include "ui/menu.h"
#include "ui/status_bar.h"

namespace {

// In bytes: 5570560 is 5.3125 megabytes, and the figure for mission packs is 6.3125.
constexpr int MINIMUM_HEAP = 5570560;
constexpr int MINIMUM_HEAP_FOR_MISSION_PACKS = 6619136;
// A double, so that dividing a heap size by it keeps the fraction that the messages print.
constexpr double MEGABYTE = 1024 * 1024;
constexpr std::size_t PALETTE_FILE_SIZE = 256 * 3;

// Set by the first Host_Shutdown and not cleared again.
bool shutting_down;

void Host_InitLocal()
{
    Host_InitCommands();
    Host_RegisterVariables();
    cls.state = dedicated_mode ? connection_state::dedicated : connection_state::disconnected;
    Host_SetMaxClients();
    host_state.host_clock = 1;
}

void PrintBanner(double heap_megabytes)
{
    Host_PrintBuildStamp();
    Con_Printf("%4.1f megabyte heap\n", heap_megabytes);
    Con_Printf("\nVantorel, a first-person game engine\n\n");
}

// A longer file passes; a missing or shorter one ends the program. The table is read straight
// after that check, which relies on Sys_Error not returning. The bytes stay on the hunk, below the
// level that Host_Init marks.
byte_span LoadColorTable(const char* name, std::size_t least_size)
{
    const auto table = COM_LoadHunkFile(name);
    if (!table || table->size() < least_size)
        Sys_Error("Couldn't load %s", name);
    return *table;
}

void StartPlayerSide()
{
    // The palette has to be loaded before VID_Init, which is handed it.
    host_state.base_palette = LoadColorTable("gfx/palette.lmp", PALETTE_FILE_SIZE);
    host_state.color_map = LoadColorTable("gfx/colormap.lmp", COLOR_MAP_ROWS * COLOR_MAP_COLUMNS);
    VID_Init(host_state.base_palette);
    Draw_Startup();
    SCR_Init();
    R_Init();
    S_Init();
    CDAudio_Init();
    Sbar_Init();
    CL_Init();
    IN_Init();
}

// Not after a start that broke off, which has not read the player's settings and would wipe them.
void Host_WriteConfiguration()
{
    if (!host_state.scripts_started || dedicated_mode)
        return;
    // The bindings and variables count as saved only once Commit succeeds. A failure is just
    // reported, so shutting down goes on.
    replacement_file config(com_gamedir + "/config.cfg");
    Key_WriteBindings(config);
    Cvar_WriteVariables(config);
    if (!config.Commit())
        Con_Printf("Couldn't write config.cfg.\n");
}

}  // namespace

int Host_MinimumHeap()
{
    return standard_game ? MINIMUM_HEAP : MINIMUM_HEAP_FOR_MISSION_PACKS;
}

// The order matters: the heap comes before whatever allocates from it, the command system before
// the commands are registered, and the file system before gfx.wad and the color tables are loaded.
void Host_Init(const host_parameters_t& parameters)
{
    const double heap_megabytes = static_cast<double>(parameters.heap.size()) / MEGABYTE;
    // Checked before the heap is used. A standard game given 5242880 bytes stops here with "5.0
    // megs", since it needs 5570560.
    if (std::ssize(parameters.heap) < Host_MinimumHeap())
        Sys_Error("Only %4.1f megs of memory available, can't execute game", heap_megabytes);

    Memory_Init(parameters.heap);
    Cbuf_Init();
    Cmd_Init();
    V_Init();
    Chase_Init();
    COM_Init(parameters.base_folder);
    Host_InitLocal();
    W_LoadWadFile("gfx.wad");
    Key_Init();
    Con_Init();
    Menu_Init();
    PR_Setup();
    Mod_Startup();
    NET_Init();
    SV_Init();
    Cvar_Init();
    R_InitCheckerTexture();
    PrintBanner(heap_megabytes);
    if (!dedicated_mode)
        StartPlayerSide();
    Env_Init();

    // This only queues the script; it runs when the command buffer is next executed, after
    // startup.
    Cbuf_InsertText("exec vexal.rc\n");
    // The empty block names the boundary in the hunk. The mark must be taken after all the loading
    // above, so that what startup allocated lies below it and survives when a level's memory is
    // given back.
    Hunk_AllocName(0, "-HOST_HUNKLEVEL-");
    host_state.hunk_level = Hunk_LowMark();
    host_state.host_initialized = true;
    Sys_Printf("========Vexal Initialized=========\n");
}

void Host_Shutdown()
{
    // The exchange returns the old value: false on the first call, which goes on, and true on a
    // later one, such as from an error raised while a subsystem is stopping.
    if (std::exchange(shutting_down, true)) {
        std::printf("recursive shutdown\n");
        return;
    }
    screen_updates_disabled = true;

    // The configuration is written while the subsystems are still up. The sound, CD and input
    // shutdowns also run on a dedicated server, which never started them, so they must cope with
    // that; only video is held back.
    Host_WriteConfiguration();
    Capture_Close();
    CDAudio_Shutdown();
    NET_Shutdown();
    S_Shutdown();
    IN_Shutdown();
    if (!dedicated_mode)
        VID_Shutdown();
}

void Host_PrintBuildStamp()
{
    Con_Printf("Exe: %s\n", COM_BuildStamp());
}
