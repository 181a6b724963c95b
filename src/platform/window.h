// The program's one window with its OpenGL context, the display under it, and the events that reach it.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct display_mode {
    int width = 0;
    int height = 0;
    int bpp = 0;  // the colour depth: 24 where each pixel has 8 bits of red, green and blue, whatever it is stored in

    bool operator==(const display_mode&) const = default;
};

// False when there is no display. Drawing off screen counts as one only when it was asked for.
bool Sys_OpenDisplay();

// False while there is no display, or only one that nobody can see.
bool Sys_DisplayIsVisible();

// Why the last call of this layer failed.
const char* Sys_DisplayError();

// The first screen as the desktop uses it, and every setting that it can be switched to.
display_mode Sys_DesktopMode();
std::vector<display_mode> Sys_DisplayModes();

// True when the setting nearest to the mode that the first screen offers is that mode.
bool Sys_DisplayHasMode(const display_mode& mode);

struct window_request {
    const char* title = "";
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int color_bits = 0;
    int depth_bits = 0;  // a smaller depth buffer is taken when there is none of this size
};

bool Sys_CreateWindow(const window_request& request);

// Destroys the context too, and gives the display back to the desktop.
void Sys_DestroyWindow();

// Covers the display, switched to the mode; without one, at the desktop's size.
bool Sys_EnterFullscreen(const std::optional<display_mode>& mode);

// A minimised full-screen window leaves the display to the desktop, and takes it again when it is restored.
void Sys_MinimizeWindow();
void Sys_RestoreWindow();
void Sys_RaiseWindow();

bool Sys_CreateGLContext();
bool Sys_MakeGLContextCurrent();
void Sys_SwapBuffers();

// Null for an entry point that the driver lacks.
void* Sys_GLProcAddress(const char* name);

struct window_event {
    enum class kind { other, quit, close, move, activate, key, print_screen, mouse_buttons, wheel };

    kind type = kind::other;
    int x = 0;  // move: the drawing area's corner on the desktop
    int y = 0;
    bool active = false;  // activate
    bool minimized = false;
    int scan_code = 0;  // key: its place on a PC keyboard, whatever the layout; both arrow blocks share their codes
    bool down = false;
    int buttons = 0;      // mouse_buttons: those now held; 1 left, 2 right, 4 middle
    int wheel_steps = 0;  // wheel: positive away from the user
};

// Nothing when no event is waiting, or no display is open.
std::optional<window_event> Sys_NextWindowEvent();

// Returns when an event is waiting or the time has passed.
void Sys_WaitForEvent(int milliseconds);

// The small window that shows while the program starts. Without a display there is none.
void Sys_ShowStartupDialog();
void Sys_CloseStartupDialog();

// These wait for the user. Where nobody could see them they return at once, the questions with Yes and Cancel.
void Sys_ShowErrorBox(const char* caption, const char* text);
bool Sys_AskYesNoBox(const char* caption, const char* text);
bool Sys_AskRetryBox(const char* caption, const char* text);

// Empty when the clipboard holds no text.
std::string Sys_ClipboardText();
