// What the core needs from the folders above it. Each is defined by its owner.
#pragma once

#include "platform/types.h"

// host/

// Ends the current game with a message and abandons the frame; fatal on a dedicated server.
[[noreturn]] void Host_Error(const char* format, ...) PRINTF_FORMAT(1, 2);

// The same, quietly; a running demo loop goes on to its next demo.
[[noreturn]] void Host_EndGame(const char* format, ...) PRINTF_FORMAT(1, 2);

// Releases everything that belongs to the level.
void Host_ClearMemory();

// Shuts the host down and exits with code 0.
[[noreturn]] void Sys_Quit();

// server/

bool SV_IsActive();
void SV_PrintToAll(const char* format, ...) PRINTF_FORMAT(1, 2);

// The `trigger` and `triggerlist` commands, which fire and list the named entities of the running level.
void SV_Trigger_f();
void SV_TriggerList_f();

// client/

bool CL_IsConnected();
bool CL_IsPlayingDemo();

// Sends the command being executed to the server.
void Cmd_ForwardToServer();

// The text with its macros expanded while cl_parsesay is set, else the text itself. Valid until the next call.
const char* CL_ParseMacroString(const char* text);

// render/

// Dispatches every pending window message, and quits when that was asked for. Key handlers may call it again.
void Sys_PumpMessages();

// The size of the 2D screen in pixels; 0 before the video starts.
int VID_ScreenWidth();
int VID_ScreenHeight();

extern bool screen_updates_disabled;
void SCR_UpdateScreen();
void SCR_HideLoadingPlaque();

// The height in pixels that the console is sliding towards.
float SCR_ConsoleTargetHeight();

void Draw_LoadingDisc();

// ui/

void Menu_Main_f();
void Menu_ToggleMenu_f();
void Menu_Key(int key);
void QMenu_Key(int key);
void QMenu_Modal_f();

// Ten glyphs that draw a slider with its knob at value. Valid until the next call.
const char* Menu_SliderText(float max, float value);

// sound/

void S_LocalSound(const char* name);
