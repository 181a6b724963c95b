// The table of the host's console commands.

#include "host/commands.h"

#include "core/host_state.h"
#include "core/resources/model.h"
#include "host/command_handlers.h"

// Binds console words to their handlers and registers the variables that some of those handlers
// read. It decides nothing about who may run a command: the checks for local input, forwarding and
// deathmatch sit in the handlers themselves. A new handler stays out of reach of the console until
// it has a row here as well as its declaration.
void Host_InitCommands()
{
    Cmd_AddCommands({
        {"status", Host_Status_f},
        {"quit", Host_Quit_f},
        {"god", Host_God_f},
        {"notarget", Host_Notarget_f},
        {"fly", Host_Fly_f},
        {"map", Host_Map_f},
        {"maps", Host_Maps_f},
        {"restart", Host_Restart_f},
        {"changelevel", Host_Changelevel_f},
        {"connect", Host_Connect_f},
        {"reconnect", Host_Reconnect_f},
        {"name", Host_Name_f},
        {"noclip", Host_Noclip_f},
        {"version", Host_Version_f},
        {"say", Host_Say_f},
        {"say_team", Host_SayTeam_f},
        {"tell", Host_Tell_f},
        {"color", Host_Color_f},
        {"kill", Host_Kill_f},
        {"pause", Host_Pause_f},
        {"spawn", Host_Spawn_f},
        {"begin", Host_Begin_f},
        {"prespawn", Host_Prespawn_f},
        {"kick", Host_Kick_f},
        {"ping", Host_Ping_f},
        {"load", Host_Load_f},
        {"save", Host_Save_f},
        {"give", Host_Give_f},
        {"startdemos", Host_StartDemos_f},
        {"demos", Host_Demos_f},
        {"stopdemo", Host_StopDemo_f},
    });
    Cvar_RegisterVariable(&demopause);
    // The word and the handler's name may differ, as with hr and Host_Rule_f or cfglist and
    // Host_ConfigList_f, so look a command up by its word here.
    Cmd_AddCommands({
        {"viewmodel", Host_ViewModel_f},
        {"viewframe", Host_ViewFrame_f},
        {"viewnext", Host_ViewNext_f},
        {"viewprev", Host_ViewPrev_f},
        {"mcache", Mod_ListCached_f},
        {"vcexec", Host_VcExec_f},
        {"upgrade", Host_Upgrade_f},
        {"savemapcfg", Host_SaveMapConfig_f},
        {"savemenucfg", Host_SaveMenuConfig_f},
        {"maplist", Host_MapList_f},
        {"modlist", Host_ModList_f},
        {"cfglist", Host_ConfigList_f},
        {"demlist", Host_DemoList_f},
        {"hr", Host_Rule_f},
        {"cheatme", Host_CheatMe_f},
        {"cheat_jump", Host_CheatJump_f},
        {"telecheat", Host_TeleCheat_f},
        {"teleclear", Host_TeleClear_f},
    });
    // These hold the mark that telecheat sets and teleclear wipes. All three at zero mean that no
    // mark is set.
    Cvar_RegisterVariables({&telecheat_x, &telecheat_y, &telecheat_z});
}
