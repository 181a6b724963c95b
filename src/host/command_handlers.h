// The handlers of the host's console commands, by the file that holds them.
#pragma once

#include "core/command.h"

inline bool Host_CommandIsLocal()
{
    return command_source == command_origin::local;
}

// For a command that the server runs on a player's behalf: sends it there when it was typed here, and says so.
inline bool Host_ForwardedToServer()
{
    if (!Host_CommandIsLocal())
        return false;
    Cmd_ForwardToServer();
    return true;
}

// Cmd_Args without the line end that a client's command may bring along.
inline std::string_view Host_ArgumentText()
{
    const std::string_view text = Cmd_Args();
    return text.substr(0, text.find('\n'));
}

// game_commands.cpp
void Host_Quit_f();
void Host_Version_f();
void Host_Map_f();
void Host_Changelevel_f();
void Host_Restart_f();
void Host_Connect_f();
void Host_Reconnect_f();
void Host_StartDemos_f();
void Host_Demos_f();
void Host_StopDemo_f();

// player_commands.cpp
void Host_Status_f();
void Host_Ping_f();
void Host_Pause_f();
void Host_Kick_f();
void Host_Name_f();
void Host_Color_f();
void Host_Say_f();
void Host_SayTeam_f();
void Host_Tell_f();
void Host_Kill_f();

// cheat_commands.cpp
void Host_God_f();
void Host_Notarget_f();
void Host_Noclip_f();
void Host_Fly_f();
void Host_Give_f();
void Host_VcExec_f();
void Host_CheatMe_f();
void Host_CheatJump_f();
void Host_TeleCheat_f();
void Host_TeleClear_f();

// view_commands.cpp
void Host_ViewModel_f();
void Host_ViewFrame_f();
void Host_ViewNext_f();
void Host_ViewPrev_f();

// signon_commands.cpp
void Host_Prespawn_f();
void Host_Spawn_f();
void Host_Begin_f();
void Host_Upgrade_f();

// saved_game.cpp
void Host_Save_f();
void Host_Load_f();

// file_commands.cpp
void Host_SaveMapConfig_f();
void Host_SaveMenuConfig_f();
void Host_Maps_f();
void Host_MapList_f();
void Host_DemoList_f();
void Host_ModList_f();
void Host_ConfigList_f();
void Host_Rule_f();
