// The commands that start, change and end games, and those of the demo loop.

#include <algorithm>

#include "client/client.h"
#include "client/demo.h"
#include "core/console.h"
#include "core/keys.h"
#include "core/text.h"
#include "host/command_handlers.h"
#include "host/host.h"
#include "render/screen.h"
#include "server/server.h"
#include "ui/menu.h"

namespace {

// Each is followed by a blank.
std::string WordsFrom(int first)
{
    // For `map start a b`, WordsFrom(2) gives "a b " and WordsFrom(0) the whole command; a start
    // beyond the last word gives an empty text.
    std::string words;
    for (int index = first; index < Cmd_Argc(); index++)
        words.append(Cmd_Argv(index)).append(" ");
    return words;
}

// Leaves a live connection alone, so callers need not check first whether a demo is playing.
void StopPlayingDemo()
{
    if (!cls.demo_playback)
        return;
    CL_EndDemoPlayback();
    CL_Disconnect();
}

}  // namespace

void Host_Quit_f()
{
    // Away from the console, the menu's own quit command takes over; a dedicated server goes
    // straight on.
    if (key_dest != key_destination::console && !dedicated_mode)
        return Menu_Quit_f();
    CL_Disconnect();
    Host_ShutdownServer();
    Sys_Quit();
}

void Host_Version_f()
{
    Con_Printf("Version %4.2f\n", ENGINE_VERSION);
    Host_PrintBuildStamp();
}

void Host_Map_f()
{
    // A map command that comes from a client is dropped, not forwarded.
    if (!Host_CommandIsLocal())
        return;
    // Both texts are copied while the arguments are still those of this command, since they are
    // used only after the old game has been taken down.
    const std::string name = Cmd_Argv(1);
    const std::string spawn_words = WordsFrom(2);
    COM_StrCopy(cls.map_string, WordsFrom(0) + "\n");

    cls.demo_number = NO_DEMO_LOOP;
    CL_Disconnect();
    Host_ShutdownServer();
    key_dest = key_destination::game;
    SCR_ShowLoadingPlaque();

    // A new game starts without the flags of the last one; changelevel and restart leave them as
    // they are.
    sv_persistent.server_flags = 0;
    SpawnServer(name.c_str());
    // The level may have failed to start, and a dedicated server has no player of its own to
    // connect.
    if (sv.active && !dedicated_mode) {
        COM_StrCopy(cls.spawn_parameters, spawn_words);
        Cmd_ExecuteString("connect local");
    }
}

void Host_Changelevel_f()
{
    if (Cmd_Argc() != 2)
        return Con_Printf("changelevel <levelname> : continue game on a new level\n");
    if (!sv.active || cls.demo_playback)
        return Con_Printf("Only the server may changelevel\n");
    const std::string name = Cmd_Argv(1);
    // Must come before SpawnServer, which replaces the level that the players' parameters are
    // taken from.
    SV_SaveSpawnParms();
    SpawnServer(name.c_str());
}

void Host_Restart_f()
{
    if (sv.active && !cls.demo_playback && Host_CommandIsLocal())
        SpawnServer(sv.map_name);
}

void Host_Connect_f()
{
    // The tokenizer makes a word of the colon before a port, unless the address stands in quotes.
    const bool has_port = std::string_view(Cmd_Argv(2)) == ":";
    // `connect name:1234` arrives as the words name, : and 1234, and is joined again to
    // "name:1234".
    const std::string address = has_port ? COM_Format("%s:%s", Cmd_Argv(1), Cmd_Argv(3)) : Cmd_Argv(1);
    cls.demo_number = NO_DEMO_LOOP;
    StopPlayingDemo();
    CL_EstablishConnection(address.c_str());
    Host_Reconnect_f();
}

// Sends nothing itself: it only returns the sign-on to its start, which is why Host_Connect_f can
// end with it.
void Host_Reconnect_f()
{
    SCR_ShowLoadingPlaque();
    cls.signon = SIGNON_NONE;
}

void Host_StartDemos_f()
{
    if (dedicated_mode) {
        if (!sv.active)
            Cbuf_AddText("map start\n");
        return;
    }

    const int count = std::min(Cmd_Argc() - 1, MAX_DEMOS);
    if (count < Cmd_Argc() - 1)
        Con_Printf("Max %i demos in demoloop\n", MAX_DEMOS);
    Con_Printf("\n%i demo(s) in loop\n", count);
    // Runs over all slots and not just the given ones, so that no name of an earlier, longer list
    // stays behind.
    for (int index = 0; index < MAX_DEMOS; index++)
        COM_StrCopy(cls.demos[index], Cmd_Argv(index + 1));

    // The loop starts only when nothing else is going on; a map or connect command given earlier
    // has already set NO_DEMO_LOOP and so keeps its game.
    if (sv.active || cls.demo_number == NO_DEMO_LOOP || cls.demo_playback) {
        cls.demo_number = NO_DEMO_LOOP;
    } else {
        cls.demo_number = 0;
        CL_PlayNextDemo();
    }
}

void Host_Demos_f()
{
    if (dedicated_mode)
        return;
    // A loop that was switched off resumes at number 1; one still in progress keeps its place.
    if (cls.demo_number == NO_DEMO_LOOP)
        cls.demo_number = 1;
    CL_Disconnect_f();
    CL_PlayNextDemo();
}

void Host_StopDemo_f()
{
    StopPlayingDemo();
}
