// The video mode, the window's state, and the 2D screen in which every picture and text is placed.
#pragma once

#include "core/cvar.h"
#include "core/upcalls.h"
#include "platform/types.h"

struct video_t {
    byte_span colormap;
    int width = 0;  // of the 2D screen, which is stretched over the drawing area
    int height = 0;
    int page_count = 0;
    bool recalc_view = false;  // the 3D view's rectangle must be worked out again
    int conwidth = 0;          // the 2D size that was asked for
    int conheight = 0;
};

struct pixel_rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

extern video_t vid;

// The drawing area on the desktop, and its middle.
extern pixel_rect window_screen_rect;
extern int window_center_x;
extern int window_center_y;

extern bool app_active;
extern bool app_minimized;

// Set by the main loop for a frame that nobody is looking at; any window message clears it.
extern bool skip_screen_update;

// Opens the window. Points host_state.base_palette at a gamma-corrected copy of the palette's 256 RGB triples.
void VID_Init(byte_span palette);
void VID_Shutdown();

// Lets go of the mouse, so that a message box can be answered.
void VID_ReleaseInput();

// The drawing area in OpenGL's pixels.
pixel_rect VID_GetClientRect();

// Shows the frame, and captures or releases the mouse as the key destination demands.
void VID_EndFrame();
