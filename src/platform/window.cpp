// The display, the window and its OpenGL context, on SDL.
#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace {

// Keeps one window and its OpenGL context in shared pointers and drives both through SDL.
// Sys_OpenDisplay comes first, since the mode and window calls need SDL's video part running; then
// Sys_CreateWindow, then Sys_CreateGLContext, which needs the window. Modes pass between
// display_mode and SDL's own structure through ModeOf and SettingOf. Failures come back as plain
// results, with the reason left in SDL's error text.
constexpr int FIRST_DISPLAY = 0;
constexpr int SMALLER_DEPTH_BITS[] = {24, 16};

SDL_Window* main_window = nullptr;
SDL_GLContext context = nullptr;

bool IsInvisibleDriver(std::string_view driver)
{
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

display_mode ModeOf(const SDL_DisplayMode& mode)
{
    // The depth is read from the format code, so a depth that SettingOf knows survives the round
    // trip: 24 becomes RGB888 and then 24 again. Sys_DisplayHasMode relies on this.
    return {mode.w, mode.h, static_cast<int>(SDL_BITSPERPIXEL(mode.format))};
}

// Unknown for a depth that no display format has; SDL then prefers the desktop's.
SDL_DisplayMode SettingOf(const display_mode& mode)
{
    const auto format = [](int bpp) -> Uint32 {
        switch (bpp) {
        case 15: return SDL_PIXELFORMAT_RGB555;
        case 16: return SDL_PIXELFORMAT_RGB565;
        case 24: return SDL_PIXELFORMAT_RGB888;
        case 32: return SDL_PIXELFORMAT_ARGB8888;
        default: return SDL_PIXELFORMAT_UNKNOWN;
        }
    };
    return {.format = format(mode.bpp), .w = mode.width, .h = mode.height};
}

// A bright V on a dark ground.
void SetIcon()
{
    constexpr int SIZE = 32;
    constexpr int MARGIN = 4;
    constexpr int STROKE = 3;
    constexpr std::uint32_t GROUND = 0xff1c2430;
    constexpr std::uint32_t LETTER = 0xffffb040;

    std::array<std::uint32_t, SIZE * SIZE> pixels;
    pixels.fill(GROUND);
    for (int y = MARGIN; y < SIZE - MARGIN; y++) {
        // The strokes move inwards two pixels every five rows. Row 4 has inset 4, so columns 4 to
        // 6 and 25 to 27; row 27 has inset 13, and the strokes meet at columns 15 and 16.
        const int inset = MARGIN + (y - MARGIN) * 2 / 5;
        std::fill_n(&pixels[y * SIZE + inset], STROKE, LETTER);
        std::fill_n(&pixels[y * SIZE + SIZE - inset - STROKE], STROKE, LETTER);
    }
    // The surface borrows the pixel array and SDL_SetWindowIcon keeps its own copy, so both can go
    // when the function returns.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), SIZE, SIZE, 32, SIZE * sizeof pixels[0],
                                                           SDL_PIXELFORMAT_ARGB8888);
    SDL_SetWindowIcon(main_window, icon);
    SDL_FreeSurface(icon);
}

bool CreateWithDepth(const window_request& request, int depth_bits)
{
    // SDL picks the window's pixel format from these attributes at creation, so they must be set
    // first. The colour bits are shared among three channels: 16 gives 5 each, 24 gives 8.
    for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE})
        SDL_GL_SetAttribute(channel, request.color_bits / 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth_bits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    main_window =
        SDL_CreateWindow(request.title, request.x, request.y, request.width, request.height, SDL_WINDOW_OPENGL);
    return main_window != nullptr;
}

// Off screen there is no desktop to hand out the focus.
void TakeFocus()
{
    SDL_Event event{};
    event.window = {.type = SDL_WINDOWEVENT, .event = SDL_WINDOWEVENT_FOCUS_GAINED};
    SDL_PushEvent(&event);
}

}  // namespace

bool Sys_OpenDisplay()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;

    // Quitting and minimising are the engine's decisions.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint("SDL_QUIT_ON_LAST_WINDOW_CLOSE", "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");

    // With it, a pump inside a pump would stop at the end of the events that the outer one had gathered.
    SDL_SetHint("SDL_POLL_SENTINEL", "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;

    // SDL may have settled on a driver that shows nothing; that is accepted only when the
    // environment names a driver.
    if (!Sys_DisplayIsVisible() && !SDL_getenv("SDL_VIDEODRIVER")) {
        // Shut down again, so that a later call does not take the display for open. The error text
        // is set last, so that Sys_DisplayError returns it.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetError("no display was found");
        return false;
    }

    // An input method would swallow keys.
    SDL_StopTextInput();
    return true;
}

bool Sys_DisplayIsVisible()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && !IsInvisibleDriver(driver);
}

const char* Sys_DisplayError()
{
    return SDL_GetError();
}

display_mode Sys_DesktopMode()
{
    SDL_DisplayMode mode{};
    SDL_GetDesktopDisplayMode(FIRST_DISPLAY, &mode);
    return ModeOf(mode);
}

std::vector<display_mode> Sys_DisplayModes()
{
    std::vector<display_mode> modes;
    SDL_DisplayMode mode{};
    // SDL lists the largest mode first, so counting down puts the smallest first. Modes that
    // differ only in refresh rate appear more than once.
    for (int index = SDL_GetNumDisplayModes(FIRST_DISPLAY) - 1; index >= 0; index--) {
        if (SDL_GetDisplayMode(FIRST_DISPLAY, index, &mode) == 0)
            modes.push_back(ModeOf(mode));
    }
    return modes;
}

bool Sys_DisplayHasMode(const display_mode& mode)
{
    const SDL_DisplayMode wanted = SettingOf(mode);
    SDL_DisplayMode nearest{};
    // SDL offers the nearest mode that is at least as large, or null when there is none. If 800 by
    // 600 comes back for 640 by 480, the comparison fails.
    return SDL_GetClosestDisplayMode(FIRST_DISPLAY, &wanted, &nearest) && ModeOf(nearest) == mode;
}

bool Sys_CreateWindow(const window_request& request)
{
    const auto create = [&](int depth_bits) { return CreateWithDepth(request, depth_bits); };
    // The search stops at the first depth that works: a request for 32 bits that fails goes on to
    // 24, then 16.
    if (!create(request.depth_bits) && std::ranges::none_of(SMALLER_DEPTH_BITS, create))
        return false;

    SetIcon();
    if (!Sys_DisplayIsVisible())
        TakeFocus();
    return true;
}

void Sys_DestroyWindow()
{
    if (!main_window)
        return;
    // The context is released before it is deleted, and deleted before its window goes. Clearing
    // both pointers makes a second call do nothing.
    SDL_GL_MakeCurrent(main_window, nullptr);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(main_window);
    context = nullptr;
    main_window = nullptr;
}

bool Sys_EnterFullscreen(const std::optional<display_mode>& mode)
{
    if (!mode)
        return SDL_SetWindowFullscreen(main_window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;

    const SDL_DisplayMode wanted = SettingOf(*mode);
    // SDL applies the window's stored mode on entering full screen, so the mode must be set first.
    return SDL_SetWindowDisplayMode(main_window, &wanted) == 0 &&
           SDL_SetWindowFullscreen(main_window, SDL_WINDOW_FULLSCREEN) == 0;
}

void Sys_MinimizeWindow()
{
    SDL_MinimizeWindow(main_window);
}

void Sys_RestoreWindow()
{
    SDL_RestoreWindow(main_window);
}

void Sys_RaiseWindow()
{
    SDL_RaiseWindow(main_window);
}

bool Sys_CreateGLContext()
{
    context = SDL_GL_CreateContext(main_window);
    return context != nullptr;
}

bool Sys_MakeGLContextCurrent()
{
    return SDL_GL_MakeCurrent(main_window, context) == 0;
}

void Sys_SwapBuffers()
{
    SDL_GL_SwapWindow(main_window);
}

void* Sys_GLProcAddress(const char* name)
{
    return SDL_GL_GetProcAddress(name);
}

std::string Sys_ClipboardText()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return "";
    char* pasted = SDL_GetClipboardText();
    std::string text = pasted ? pasted : "";
    SDL_free(pasted);
    return text;
}
