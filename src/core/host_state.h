// The host's clocks and variables. The host drives and registers them; they stand here because every folder reads them.
#pragma once

#include "core/cvar.h"
#include "platform/types.h"

// Times are seconds.
struct host_state_t {
    double frame_interval = 0;  // the filtered length of this frame, by which everything is simulated
    double host_clock = 0;      // the sum of the frame intervals, from 1
    double real_time = 0;       // unfiltered, skipped frames included
    double old_real_time = 0;   // real_time at the last frame that ran
    int frame_count = 0;
    bool host_initialized = false;
    bool scripts_started = false;  // the command buffer has run, and with it the start-up script
    int hunk_level = 0;            // the low mark that every level returns to
    byte_span base_palette;        // 256 RGB triples; empty on a dedicated server
    byte_span color_map;
};

extern host_state_t host_state;

// Started with -dedicated: a text console, and no client, window or sound.
extern bool dedicated_mode;

// The player flies through walls, which changes how the mouse and the view's pitch behave.
extern bool noclip_active;

extern cvar show_fps, max_fps, host_framerate, slowmo, host_speeds, sys_ticrate, serverprofile;
extern cvar fraglimit, timelimit, teamplay, skill, mod_turbo, deathmatch, coop, pausable;
extern cvar developer, debug_textures_open, debug_textures_fail, temp1, temp2;

// Registered with the host commands.
extern cvar demopause, telecheat_x, telecheat_y, telecheat_z;

void Host_RegisterVariables();
