// Ending a game from any depth, and releasing what belonged to its level.

#include "client/client.h"
#include "core/console.h"
#include "core/error.h"
#include "core/filesystem.h"
#include "core/hunk.h"
#include "core/resources/model.h"
#include "core/scope_exit.h"
#include "core/text.h"
#include "host/host.h"
#include "server/server.h"

void Host_Error(const char* format, ...)
{
    static bool handling_error = false;
    if (handling_error)
        Sys_Error("Host_Error: recursively entered");
    const auto guard = ScopedValue(handling_error, true);

    SCR_HideLoadingPlaque();
    FORMAT_ARGUMENTS(text, MAX_TEXT_SIZE, format);
    Con_Printf("Host_Error: %s\n", text);

    Host_ShutdownServer();
    if (dedicated_mode)
        Sys_Error("Host_Error: %s\n", text);

    CL_Disconnect();
    // While the engine starts there is no game to end: a file that it leaves out then keeps the demo loop for the
    // start-up script.
    if (host_state.host_initialized)
        cls.demo_number = NO_DEMO_LOOP;
    throw frame_abort(text);
}

void Host_EndGame(const char* format, ...)
{
    FORMAT_ARGUMENTS(text, MAX_TEXT_SIZE, format);
    Con_DPrintf("Host_EndGame: %s\n", text);

    Host_ShutdownServer();
    if (dedicated_mode)
        Sys_Error("Host_EndGame: %s\n", text);

    if (cls.demo_number != NO_DEMO_LOOP)
        CL_PlayNextDemo();
    else
        CL_Disconnect();
    throw frame_abort(text);
}

void Host_ClearMemory()
{
    Con_DPrintf("Clearing memory\n");
    Mod_MarkAllForReload();
    COM_RemoveEmbeddedPacks();
    if (host_state.hunk_level)
        Hunk_FreeToLowMark(host_state.hunk_level);

    cls.signon = SIGNON_NONE;
    SV_ClearLevel();
    cl = {};
}
