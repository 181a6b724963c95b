// One frame on the screen: the size of the 3D view, and the order of the 2D layers.
#include "render/screen.h"

#include <algorithm>

#include "client/capture.h"
#include "client/game_logic.h"
#include "client/state.h"
#include "client/variables.h"
#include "client/view.h"
#include "core/command.h"
#include "core/console.h"
#include "core/error.h"
#include "core/host_state.h"
#include "core/keys.h"
#include "core/scope_exit.h"
#include "render/draw.h"
#include "render/gl_state.h"
#include "render/picture_scripts.h"
#include "render/screen_layers.h"
#include "render/variables.h"
#include "render/view.h"
#include "sound/sound.h"
#include "ui/menu.h"
#include "ui/quick_menu.h"
#include "ui/screen_pictures.h"
#include "ui/status_bar.h"

// Draws a screen update, from the size of the 3D view to the last 2D layer. SCR_UpdateScreen
// decides whether a frame may be drawn, and shows the finished one; SCR_DrawFrame only fills the
// back buffer, so a screenshot can use it too. Within a frame, a changed size or field of view is
// worked out first, then the console's height, the 3D view, and the layers that SCR_ChooseLayers
// picks. The steps share their results through screen, and nothing is drawn before SCR_Init has
// run.
screen_state screen;
bool screen_updates_disabled = false;

cvar viewsize{.name = "viewsize", .string = "100", .archive = true};
cvar fov{.name = "fov", .string = "90"};
cvar brightness{.name = "brightness", .string = "1.0", .archive = true};
cvar dbrightness{.name = "dbrightness", .string = "0"};

namespace {

// In percent. Above a full view, the status bar loses first its inventory and then the rest.
constexpr int MIN_VIEW_SIZE = 30;
constexpr int FULL_VIEW_SIZE = 100;
constexpr int NO_INVENTORY_VIEW_SIZE = 110;
constexpr int MAX_VIEW_SIZE = 120;
constexpr int VIEW_SIZE_STEP = 10;

constexpr int MIN_VIEW_WIDTH = 96;
constexpr int MIN_FOV = 10;
constexpr int MAX_FOV = 170;

constexpr double LOAD_TIMEOUT_SECONDS = 60;
constexpr double SILENT_SERVER_SECONDS = 0.3;
constexpr double SLOW_FRAME_SECONDS = 0.1;
constexpr int SLOW_FRAMES_FOR_TURTLE = 3;
constexpr int NET_ICON_X = 64;

cvar scr_conspeed{.name = "scr_conspeed", .string = "900"};
cvar showram{.name = "showram", .string = "1"};
cvar showturtle{.name = "showturtle", .string = "0"};
cvar showpause{.name = "showpause", .string = "1"};
cvar gl_triplebuffer{.name = "gl_triplebuffer", .string = "1", .archive = true};

pic_t net_icon;
pic_t turtle_icon;
int slow_frames = 0;

float last_fov = 0;
float last_viewsize = 0;
double updates_disabled_time = 0;

// A server sets the value of `fov` and not its text, so the text may be the limit's already.
void ClampVariable(cvar& variable, int low, int high)
{
    // A NaN fails both tests and ends up as the low limit. For fov, with limits 10 and 170, a
    // value of 200 becomes 170.
    if (variable.value >= static_cast<float>(low) && variable.value <= static_cast<float>(high))
        return;
    const int limit = variable.value > static_cast<float>(high) ? high : low;
    Cvar_Set(variable, std::to_string(limit));
    variable.value = static_cast<float>(limit);
}

pixel_rect ViewRect(float percent)
{
    double share = std::min<double>(percent, FULL_VIEW_SIZE);
    int width = Truncate(vid.width * share / 100);
    // At 30 percent, a screen of 200 by 150 would give a width of 60. It is raised to 96, the
    // share becomes 48 and the height follows as 72, so the view keeps the screen's proportions.
    if (width < MIN_VIEW_WIDTH) {
        width = std::min(MIN_VIEW_WIDTH, vid.width);
        share = 100.0 * width / vid.width;
    }
    const int height = std::max(Truncate(vid.height * share / 100), 1);
    return {(vid.width - width) / 2, (vid.height - height) / 2, width, height};
}

void SCR_ComputeRefdef()
{
    vid.recalc_view = false;
    // Clamping comes before the values are remembered. The other way round, the next frame would
    // see a difference and compute the view again.
    ClampVariable(viewsize, MIN_VIEW_SIZE, MAX_VIEW_SIZE);
    ClampVariable(fov, MIN_FOV, MAX_FOV);
    last_viewsize = viewsize.value;
    last_fov = fov.value;

    // An intermission takes the whole screen without touching the player's own viewsize.
    const float size = cl.intermission != INTERMISSION_NONE ? MAX_VIEW_SIZE : viewsize.value;
    // A size of 100 leaves 48 lines, 110 leaves 24 and 120 leaves none. ViewRect stops at 100, so
    // the view is the same in all three.
    screen.status_lines = size >= MAX_VIEW_SIZE            ? 0
                          : size >= NO_INVENTORY_VIEW_SIZE ? STATUS_BAR_LINES
                                                           : FULL_STATUS_LINES;
    screen.view_rect = ViewRect(size);

    r_viewdef.rect = screen.view_rect;
    r_viewdef.fov_x = fov.value;
    r_viewdef.fov_y =
        SCR_CalcFovY(fov.value, static_cast<float>(r_viewdef.rect.width), static_cast<float>(r_viewdef.rect.height));
}

void SCR_SizeUp_f()
{
    Cvar_SetValue(viewsize, viewsize.value + VIEW_SIZE_STEP);
    vid.recalc_view = true;
}

void SCR_SizeDown_f()
{
    Cvar_SetValue(viewsize, viewsize.value - VIEW_SIZE_STEP);
    vid.recalc_view = true;
}

void SCR_SetUpConsole()
{
    Con_CheckResize();
    // The plaque's frame keeps the height of 0 that SCR_ShowLoadingPlaque has set.
    if (screen.loading_plaque_drawing)
        return;

    float& height = screen.console_height;
    float& target = screen.console_target_height;
    con.forced_up = !cl.worldmodel || cls.signon != SIGNON_COMPLETE;
    if (con.forced_up)
        height = target = static_cast<float>(vid.height);
    else
        target = static_cast<float>(key_dest == key_destination::console ? vid.height / 2 : 0);

    // The step is in pixels per frame: at a speed of 100 and a target of 540, the height goes 100,
    // 200 and so on to 500, then 540. A negative speed counts as 0, which holds the console still
    // and keeps the clamp's lower bound from passing its upper one.
    const float step = scr_conspeed.value > 0 ? scr_conspeed.value : 0;
    height = std::clamp(target, height - step, height + step);
}

void SCR_DrawConsole()
{
    if (screen.console_height != 0)
        Con_DrawConsole(Truncate(screen.console_height));
    else if (key_dest == key_destination::game || key_dest == key_destination::chat ||
             key_dest == key_destination::chat_over_console)
        Con_DrawNotify();
}

void SCR_TileClear()
{
    const auto [x, y, width, height] = screen.view_rect;
    // The side strips take the full height and the others only the view's width, so no pixel is
    // tiled twice. A view of 320 by 240 in 640 by 480 leaves 160 on each side, and 120 above and
    // below.
    if (width < vid.width) {
        Draw_TileRect(0, 0, x, vid.height);
        Draw_TileRect(x + width, 0, vid.width - x - width, vid.height);
    }
    if (height < vid.height) {
        Draw_TileRect(x, 0, width, y);
        Draw_TileRect(x, y + height, width, vid.height - y - height);
    }
}

void SCR_DrawNet()
{
    if (host_state.real_time - cl.last_message_real_time >= SILENT_SERVER_SECONDS && !cls.demo_playback)
        Draw_PicQuad(screen.view_rect.x + NET_ICON_X, screen.view_rect.y, net_icon);
}

void SCR_DrawTurtle()
{
    if (!showturtle.Enabled())
        return;
    // Slow frames must follow each other, as one frame under 0.1 seconds starts the count again.
    // The count stops at 3, so the icon stays for as long as the frames are slow.
    slow_frames =
        host_state.frame_interval < SLOW_FRAME_SECONDS ? 0 : std::min(slow_frames + 1, SLOW_FRAMES_FOR_TURTLE);
    if (slow_frames == SLOW_FRAMES_FOR_TURTLE)
        Draw_PicQuad(screen.view_rect.x, screen.view_rect.y, turtle_icon);
}

void SCR_DrawPause()
{
    if (!showpause.Enabled() || !cl.paused)
        return;
    const pic_t& pause = Draw_PicOrEmpty("gfx/pause.lmp");
    Draw_PicQuad((vid.width - pause.width) / 2, (vid.height - FULL_STATUS_LINES - pause.height) / 2, pause);
}

// False when the frame is to be dropped.
bool DrawPlayLayers()
{
    if (crosshair.Int() > CROSSHAIR_SLOTS) {
        Cvar_Set(crosshair, "0");
        return false;
    }
    // The variable counts from 1 and the slots from 0; 0 and below draw no crosshair.
    if (crosshair.Int() >= 1)
        Draw_ScriptCrosshair(crosshair.Int() - 1);
    // Later layers cover earlier ones, so the console lies over the status bar and the menu over
    // both.
    SCR_DrawNet();
    SCR_DrawTurtle();
    SCR_DrawPause();
    SCR_UpdateCenterText();
    Sbar_Draw();
    SCR_DrawScreenPics();
    SCR_DrawConsole();
    Menu_Draw();
    return true;
}

bool DrawLayers()
{
    const screen_layers layers = SCR_ChooseLayers({.console_forced_up = con.forced_up,
                                                   .local_server = SV_IsActive(),
                                                   .prompt = SCR_ModalActive(),
                                                   .loading_plaque = screen.loading_plaque_drawing,
                                                   .keys_to_game = key_dest == key_destination::game,
                                                   .intermission = cl.intermission});
    switch (layers) {
    case screen_layers::map_loading:
    case screen_layers::loading_plaque: Draw_MapshotScreen(); break;
    case screen_layers::prompt:
        // The bar is drawn first so that it is darkened too, while the question stays bright.
        Sbar_Draw();
        Draw_DarkenScreen();
        SCR_DrawModalText();
        break;
    case screen_layers::intermission: Sbar_IntermissionOverlay(); break;
    case screen_layers::finale:
        Sbar_FinaleOverlay();
        SCR_UpdateCenterText();
        break;
    case screen_layers::play:
        if (!DrawPlayLayers())
            return false;
        break;
    }

    if (menu_mode.Enabled())
        QMenu_Draw();
    if (show_fps.Enabled())
        SCR_DrawFPS();
    return true;
}

}  // namespace

void SCR_Init()
{
    Cvar_RegisterVariables({&viewsize, &fov, &scr_conspeed, &showram, &showturtle, &showpause, &gl_triplebuffer,
                            &brightness, &dbrightness});
    Cmd_AddCommands({{"sizeup", SCR_SizeUp_f}, {"sizedown", SCR_SizeDown_f}});
    SCR_InitScreenshotCommands();
    net_icon = Draw_WadPic("net");
    turtle_icon = Draw_WadPic("turtle");
    Capture_Init();
    // Set last, because frames are refused until then and the icons must be loaded before one is
    // drawn.
    screen.initialized = true;
}

screen_layers SCR_ChooseLayers(const screen_situation& situation)
{
    // Without a local server, a forced-up console can fall through to the play layers, which draw
    // it at full height.
    if (situation.console_forced_up && situation.local_server)
        return screen_layers::map_loading;
    if (situation.prompt)
        return screen_layers::prompt;
    if (situation.loading_plaque)
        return screen_layers::loading_plaque;
    // Opening the menu or the console during an intermission takes the keys away from the game.
    // The choice then falls to the play layers, the only ones that draw either.
    if (situation.keys_to_game && situation.intermission == INTERMISSION_SCORES)
        return screen_layers::intermission;
    if (situation.keys_to_game && situation.intermission == INTERMISSION_FINALE)
        return screen_layers::finale;
    return screen_layers::play;
}

float SCR_CalcFovY(float fov_x, float width, float height)
{
    if (!(fov_x >= 1 && fov_x <= 179))
        Sys_Error("Bad fov: %f", fov_x);
    // The full width and height are used instead of their halves, as the factor cancels out. For
    // 90 degrees at 640 by 480, the distance is 640, atan(480 / 640) is 36.87 and the result is
    // 73.74.
    const float distance = width / std::tan(fov_x / 2 * DEGREES_TO_RADIANS);
    return 2 * std::atan(height / distance) / DEGREES_TO_RADIANS;
}

float SCR_ConsoleTargetHeight()
{
    return screen.console_target_height;
}

bool SCR_DrawFrame()
{
    if (screen_updates_disabled || !screen.initialized || !con.initialized)
        return false;

    screen.frame = VID_GetClientRect();
    if (vid.recalc_view || fov.value != last_fov || viewsize.value != last_viewsize)
        SCR_ComputeRefdef();
    // This also brings con.forced_up up to date, which the clear below and DrawLayers read.
    SCR_SetUpConsole();

    // Without a level, nothing else would cover what an earlier frame left in the buffer.
    if (con.forced_up)
        glClear(GL_COLOR_BUFFER_BIT);
    V_RenderView();
    GL_Setup2D();
    SCR_TileClear();
    return DrawLayers();
}

void SCR_UpdateScreen()
{
    if (!screen.initialized)
        return;
    vid.page_count = Truncate(2 + gl_triplebuffer.value);
    // A load that never ends would leave the screen frozen, so after 60 seconds updates come back
    // by themselves.
    if (screen_updates_disabled) {
        if (host_state.real_time - updates_disabled_time <= LOAD_TIMEOUT_SECONDS)
            return;
        screen_updates_disabled = false;
        Con_Printf("load failed.\n");
    }

    if (show_fps.Enabled() || fpscroak.Enabled())
        SCR_SampleFPS();
    if (!SCR_DrawFrame())
        return;
    if (cl_fxprog.Enabled())
        CL_RunConprocHook("FrameSounds");
    V_UpdatePalette();
    // The capture must come before the swap, which leaves the back buffer undefined.
    Capture_VideoFrame();
    VID_EndFrame();
    screen.shows_disc = false;
}

void SCR_ShowLoadingPlaque()
{
    S_StopAllSounds(true);
    if (cls.state != connection_state::connected || cls.signon != SIGNON_COMPLETE)
        return;

    Con_ClearNotify();
    SCR_EndCenterPrint();
    screen.console_height = 0;
    {
        // The flag holds for this one update, where it lets SCR_ChooseLayers pick the plaque and
        // keeps the console shut.
        const auto plaque = ScopedValue(screen.loading_plaque_drawing, true);
        SCR_UpdateScreen();
    }
    // Set only now, as SCR_UpdateScreen would have refused to draw the plaque with updates held
    // off.
    screen_updates_disabled = true;
    updates_disabled_time = host_state.real_time;
}

void SCR_HideLoadingPlaque()
{
    screen_updates_disabled = false;
    Con_ClearNotify();
}
