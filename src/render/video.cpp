// The video start-up and shutdown: palette, window and OpenGL context.
#include "render/video.h"

#include <algorithm>
#include <array>

#include "core/arguments.h"
#include "core/console.h"
#include "core/error.h"
#include "core/host_state.h"
#include "core/resources/image.h"
#include "core/scope_exit.h"
#include "core/text.h"
#include "platform/clock.h"
#include "render/gl_device.h"
#include "render/video_modes.h"
#include "render/window_messages.h"

// Brings the picture up and takes it down again. VID_Init registers the variables and mode
// commands, opens the display, lets VID_ChooseMode fill `setup`, builds the palette, creates the
// window and then makes an OpenGL context for GL_InitDevice. The order matters: the choice of a
// mode asks the open display, the window takes its size from the chosen mode, and the context
// comes after the window. VID_Shutdown lets go of sound and mouse through the same path as a loss
// of focus before it destroys the window.
video_t vid;

namespace {

constexpr int COLOR_BITS = 24;
constexpr int DEPTH_BITS = 32;
constexpr double SETTLING_SECONDS = 0.1;

cvar vid_mode{.name = "vid_mode", .string = "0"};

// Configuration files set these; nothing reads them.
cvar vid_default_mode{.name = "_vid_default_mode", .string = "0", .archive = true};
cvar vid_default_mode_win{.name = "_vid_default_mode_win", .string = "3", .archive = true};
cvar vid_wait{.name = "vid_wait", .string = "0"};
cvar vid_nopageflip{.name = "vid_nopageflip", .string = "0", .archive = true};
cvar vid_wait_override{.name = "_vid_wait_override", .string = "0", .archive = true};
cvar vid_config_x{.name = "vid_config_x", .string = "800", .archive = true};
cvar vid_config_y{.name = "vid_config_y", .string = "600", .archive = true};
cvar vid_stretch_by_2{.name = "vid_stretch_by_2", .string = "1", .archive = true};

// Static because VID_AddModeCommands keeps its address. VID_Init assigns the chosen set-up into
// this same object later, so the commands see it without being registered again.
video_setup setup;
std::array<byte, 3 * PALETTE_COLORS> corrected_palette;

// Raises each byte to the power given by -gamma, or 1 without it. With 0.5, byte 63 gives 64 / 256
// = 0.25, whose root 0.5 becomes 128. Byte 255 would come out as 256, which the clamp brings back
// to 255.
void VID_BuildGammaTable(byte_span palette)
{
    const char* option = COM_ParmValue("-gamma");
    const double gamma = option ? COM_Atof(option) : 1;
    for (std::size_t i = 0; i < std::min(palette.size(), corrected_palette.size()); i++)
        corrected_palette[i] =
            static_cast<byte>(std::clamp(Truncate(std::pow((palette[i] + 1) / 256.0, gamma) * 256), 0, 255));
    host_state.base_palette = corrected_palette;
}

// Reads corrected_palette, so it must run after VID_BuildGammaTable.
void VID_SetPalette()
{
    for (int index = 0; index < PALETTE_COLORS; index++) {
        const byte* color = &corrected_palette[3 * index];
        palette_rgba[index] = {color[0], color[1], color[2], OPAQUE_ALPHA};
    }
    // Done after the loop, which has just given this index an opaque colour like the others.
    palette_rgba[TRANSPARENT_INDEX] = {};
}

void CreateWindow(const video_mode_t& mode, int x, int y)
{
    if (!Sys_CreateWindow({.title = "Vantorel",
                           .x = x,
                           .y = y,
                           .width = mode.width,
                           .height = mode.height,
                           .color_bits = COLOR_BITS,
                           .depth_bits = DEPTH_BITS}))
        Sys_Error("Couldn't create DIB window: %s", Sys_DisplayError());
    // The size must be stored first: VID_UpdateWindowRect sets only the position and works out the
    // middle from the width and height found here.
    window_screen_rect = {.width = mode.width, .height = mode.height};
    VID_UpdateWindowRect(x, y);
}

// On a 2560x1024 desktop an 800x600 window gets x = 880 and y = 212. As 424 < 880, x is halved to
// 440, and the window ends at 1240, wholly on the left screen of 1280.
pixel_rect VID_CenterWindow(const video_mode_t& mode)
{
    const display_mode desktop = Sys_DesktopMode();
    int x = (desktop.width - mode.width) / 2;
    const int y = (desktop.height - mode.height) / 2;

    // So wide a desktop is taken for two screens side by side.
    if (2 * y < x)
        x /= 2;
    // A mode larger than the desktop gives negative offsets; 0 keeps the top left corner in sight.
    return {std::max(x, 0), std::max(y, 0), mode.width, mode.height};
}

void VID_SetWindowedMode(const video_mode_t& mode)
{
    const pixel_rect place = VID_CenterWindow(mode);
    CreateWindow(mode, place.x, place.y);
    window_state.kind = window_kind::windowed;
}

void VID_SetFullscreenMode(const video_mode_t& mode)
{
    CreateWindow(mode, 0, 0);
    // A half-screen mode is listed at half the display's width, so 1280x1024 asks for 2560x1024
    // here.
    const display_mode setting{mode.half_screen ? 2 * mode.width : mode.width, mode.height, mode.bpp};
    if (!Sys_EnterFullscreen(setup.desktop_mode ? std::nullopt : std::optional(setting)))
        Sys_Error("Couldn't set fullscreen DIB mode: %s", Sys_DisplayError());
    window_state.kind = window_kind::fullscreen;
}

void VID_SetMode()
{
    // Lasts until the function returns. Messages are pumped and text is printed in here, while the
    // OpenGL context is created only afterwards.
    const auto no_updates = ScopedValue(screen_updates_disabled, true);
    if (setup.current == WINDOWED_MODE)
        VID_SetWindowedMode(setup.modes[setup.current]);
    else
        VID_SetFullscreenMode(setup.modes[setup.current]);
    // VID_WantsMouse reads window_state.kind, so this has to follow the two calls above that set
    // it.
    VID_CaptureMouse(VID_WantsMouse());

    vid.width = vid.conwidth = setup.conwidth;
    vid.height = vid.conheight = setup.conheight;
    vid.page_count = 2;
    vid.recalc_view = true;
    Cvar_SetValue(vid_mode, static_cast<float>(setup.current));

    // The desktop moves the focus to and fro while the dialog goes and the window comes.
    if (Sys_DisplayIsVisible())
        Sys_Sleep(SETTLING_SECONDS);
    Sys_RaiseWindow();
    // The focus messages are worked off while can_alt_tab is still false, so they can't minimise a
    // full-screen window during start-up.
    Sys_PumpMessages();
    VID_ClearKeyStates();
    Con_Printf("Video mode %s initialized.\n", VID_GetModeName(setup).c_str());
}

void CreateContext()
{
    Con_Printf(" * This engine version have Stencil buffer disabled\n");
    if (!Sys_CreateGLContext())
        Sys_Error("Could not initialize GL (wglCreateContext failed).\n\nMake sure you in are 65535 color mode, and "
                  "try running -window.");
    if (!Sys_MakeGLContextCurrent())
        Sys_Error("wglMakeCurrent failed");
}

}  // namespace

void VID_Init(byte_span palette)
{
    Cvar_RegisterVariables({&vid_mode, &vid_default_mode, &vid_default_mode_win, &vid_wait, &vid_nopageflip,
                            &vid_wait_override, &vid_config_x, &vid_config_y, &vid_stretch_by_2, &windowed_mouse});
    VID_AddModeCommands(setup);

    if (!Sys_OpenDisplay()) {
        Sys_Error("Couldn't open a window: %s.\nRun a server without one with -dedicated, or draw off screen with "
                  "SDL_VIDEODRIVER=offscreen.",
                  Sys_DisplayError());
    }
    setup = VID_ChooseMode(Sys_DesktopMode(), Sys_DisplayModes(), Sys_DisplayHasMode, VID_ReadStartupMode());

    vid.colormap = host_state.color_map;
    VID_BuildGammaTable(palette);
    VID_SetPalette();

    Sys_CloseStartupDialog();
    VID_SetMode();
    CreateContext();
    GL_InitDevice();
    window_state.can_alt_tab = true;
}

void VID_Shutdown()
{
    // Cleared first, so that the deactivation below blocks the sound and frees the mouse without
    // minimising a window that is about to go.
    window_state.can_alt_tab = false;
    // The kind is still none when start-up ended before a window was made, and there is no
    // activation to undo.
    if (window_state.kind != window_kind::none)
        VID_AppActivate(false, false);
    window_state.kind = window_kind::none;
    Sys_DestroyWindow();
}

pixel_rect VID_GetClientRect()
{
    return {.width = window_screen_rect.width, .height = window_screen_rect.height};
}

int VID_ScreenWidth()
{
    return vid.width;
}

int VID_ScreenHeight()
{
    return vid.height;
}
