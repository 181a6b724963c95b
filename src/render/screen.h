// The screen update: the 3D view's place on the screen, and the 2D layers over it.
#pragma once

#include "core/cvar.h"
#include "core/upcalls.h"
#include "render/video.h"
#include "server/upcalls.h"
#include "server/vm/upcalls.h"

// The heights that the status bar can have, apart from 0.
constexpr int STATUS_BAR_LINES = 24;
constexpr int FULL_STATUS_LINES = 48;

struct screen_state {
    pixel_rect frame;      // the drawing area in OpenGL's pixels
    pixel_rect view_rect;  // the 3D view on the 2D screen
    int status_lines = 0;
    float console_height = 0;
    float console_target_height = 0;
    bool loading_plaque_drawing = false;  // the frame being drawn is the loading plaque
    bool shows_disc = false;              // the loading disc has been drawn over the frame on show
    bool initialized = false;
};

extern screen_state screen;
extern cvar viewsize, fov, brightness, dbrightness;

void SCR_Init();

// Draws the map-loading screen once, and holds updates off until SCR_HideLoadingPlaque.
void SCR_ShowLoadingPlaque();

// The vertical field of view, in degrees, that goes with a horizontal one.
float SCR_CalcFovY(float fov_x, float width, float height);

// Starts the frame counter's mean, lowest and highest values afresh.
void SCR_RestartFPSStatistics();

// Shows the question and runs no frame until it is answered. Escape counts as no; a dedicated server says yes.
bool SCR_AskYesNo(const char* text);
