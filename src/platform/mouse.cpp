// The mouse of the program's window, through SDL. Only X11 offers its acceleration.
#include "platform/mouse.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace {

// Reads and steers the mouse through SDL, for the window that holds the current OpenGL context.
// Position, confinement and relative mode first ask for that window and do nothing, or give a
// default, when there is none. The acceleration goes past SDL: it takes the X11 connection from
// the window and calls Xlib functions that are looked up by name, so it is available only when SDL
// runs on X11.
SDL_Window* GameWindow()
{
    return SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GL_GetCurrentWindow() : nullptr;
}

#ifdef SDL_VIDEO_DRIVER_X11

Display* WindowDisplay()
{
    SDL_SysWMinfo info{};
    // SDL checks this version to learn the layout of the structure, so it must be filled in before
    // the query.
    SDL_VERSION(&info.version);
    if (!GameWindow() || !SDL_GetWindowWMInfo(GameWindow(), &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    return info.info.x11.display;
}

// Looked up by name, so that the program runs where X11 is not installed.
template <typename Function>
Function* X11Function(const char* name)
{
    // Loaded once for each function type and never unloaded, so the pointers that are handed out
    // stay valid.
    static void* const library = SDL_LoadObject("libX11.so.6");
    return library ? reinterpret_cast<Function*>(SDL_LoadFunction(library, name)) : nullptr;
}

#endif

}  // namespace

mouse_point Sys_CursorPosition()
{
    mouse_point position;
    if (GameWindow())
        SDL_GetGlobalMouseState(&position.x, &position.y);
    return position;
}

bool Sys_MoveCursor(mouse_point position)
{
    return GameWindow() && SDL_WarpMouseGlobal(position.x, position.y) == 0;
}

void Sys_ShowCursor(bool shown)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void Sys_ConfineCursor(bool confined)
{
    if (SDL_Window* window = GameWindow())
        SDL_SetWindowMouseGrab(window, confined ? SDL_TRUE : SDL_FALSE);
}

bool Sys_UseRelativeMouse(bool relative)
{
    return GameWindow() && SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE) == 0;
}

mouse_point Sys_TakeRelativeMotion()
{
    mouse_point motion;
    SDL_GetRelativeMouseState(&motion.x, &motion.y);
    return motion;
}

std::optional<mouse_acceleration> Sys_MouseAcceleration()
{
#ifdef SDL_VIDEO_DRIVER_X11
    if (Display* display = WindowDisplay()) {
        // decltype takes only the signature from the X11 header and creates no link to the
        // library.
        if (const auto get = X11Function<decltype(XGetPointerControl)>("XGetPointerControl")) {
            mouse_acceleration acceleration;
            get(display, &acceleration.numerator, &acceleration.denominator, &acceleration.threshold);
            return acceleration;
        }
    }
#endif
    return std::nullopt;
}

void Sys_SetMouseAcceleration([[maybe_unused]] const mouse_acceleration& acceleration)
{
#ifdef SDL_VIDEO_DRIVER_X11
    if (Display* display = WindowDisplay()) {
        const auto change = X11Function<decltype(XChangePointerControl)>("XChangePointerControl");
        const auto flush = X11Function<decltype(XFlush)>("XFlush");
        // Both functions must be found before the setting is touched, as a change that is not
        // flushed could sit in Xlib's buffer.
        if (change && flush) {
            // The two True flags tell X11 to apply both the fraction and the threshold.
            change(display, True, True, acceleration.numerator, acceleration.denominator, acceleration.threshold);
            flush(display);
        }
    }
#endif
}
