// What the server needs from the folders above it. Each is defined by its owner.
#pragma once

#include "core/cvar.h"

// client/

extern cvar cl_rollangle, cl_rollspeed, mod_showbbox, mod_mousehud, r_efflies;

bool CL_IsRecordingDemo();

// Ends the client's side of a game, and with it a local server.
void CL_Disconnect();

void CL_ClearStaticFX();

// Builds the hull that stands in for whatever is not a brush model.
void CL_InitBoxHull();

// Plays one of the four sounds of a shot that hits a wall.
void CL_RicochetSound(const vec3& point);

// The mouse as picture entities meet it, in pixels of the 2D screen.
struct hud_pointer {
    float x = 0;
    float y = 0;
    bool button1 = false;
    bool button2 = false;
};
hud_pointer IN_HudPointer();

// render/

extern cvar extra_fx;

// While `mapshots` is set, loads the map's pictures for the loading screen and restarts the count of liquid emitters.
void SCR_LoadMapShots(const char* map_name);

void SCR_EndCenterPrint();
void R_ClearFlares();
void R_DebugLine(const vec3& start, const vec3& end);
void R_DustPuff(const vec3& origin);

// ui/

// The number of players chosen in the game options; 0 until that menu has been opened.
extern int menu_maxplayers;
