// The renderer's start-up, its preparation for a map, and the commands that draw views of their own.
#include "render/renderer.h"

#include <array>

#include "client/chase.h"
#include "client/state.h"
#include "core/command.h"
#include "core/console.h"
#include "core/scope_exit.h"
#include "core/text.h"
#include "platform/clock.h"
#include "render/flares.h"
#include "render/fog_zones.h"
#include "render/gl_state.h"
#include "render/lighting.h"
#include "render/lightmaps.h"
#include "render/liquids.h"
#include "render/particles/glow.h"
#include "render/particles/particles.h"
#include "render/player_skins.h"
#include "render/scene.h"
#include "render/variables.h"
#include "ui/screen_pictures.h"

namespace {

bool LevelIsShown()
{
    return cl.worldmodel && cls.signon == SIGNON_COMPLETE && r_viewdef.rect.width > 0;
}

bool RequireLevel()
{
    if (!LevelIsShown())
        Con_Printf("No map loaded.\n");
    return LevelIsShown();
}

float YawOfStep(int step, int steps_in_a_turn)
{
    return static_cast<float>(step) / static_cast<float>(steps_in_a_turn) * 360;
}

// Drawn straight to the screen, so that no buffer swap sets the pace. Returns the seconds that it took.
double TimeTurn(int views)
{
    GLint usual_buffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &usual_buffer);
    glDrawBuffer(GL_FRONT);
    const scope_exit restore_buffer([usual_buffer] { glDrawBuffer(usual_buffer); });

    glFinish();
    const double start = Sys_Seconds();
    for (int i = 0; i < views && LevelIsShown(); i++) {
        r_viewdef.angles[YAW] = YawOfStep(i, views);
        R_RenderView();
        Sys_PumpMessages();
    }
    glFinish();
    return Sys_Seconds() - start;
}

void R_TimeRefresh_f()
{
    constexpr int VIEWS = 128;
    if (!RequireLevel())
        return;
    const double seconds = TimeTurn(VIEWS);
    Con_Printf("%f seconds (%f fps)\n", seconds, VIEWS / seconds);
    VID_EndFrame();
}

// The chase camera of matrix_effect: its settings are given a text and then, directly, a value.
struct orbit_setting {
    cvar* variable;
    const char* text;
    float value;
};

constexpr std::array<orbit_setting, 3> ORBIT_CAMERA{
    {{&chase_active, "1", 1}, {&chase_back, "1", 0}, {&chase_up, "0", 0}}};

void R_MatrixEffect_f()
{
    constexpr int VIEWS = 255;
    constexpr double SECONDS_PER_VIEW = 0.04;
    constexpr float ORBIT_RADIUS = 100;
    if (!RequireLevel())
        return;

    // A chase view has no weapon, and a paused client blends no poses. The camera's own settings are put back as
    // numbers, even when a view ends the game.
    std::array<float, ORBIT_CAMERA.size()> saved{};
    for (std::size_t i = 0; i < ORBIT_CAMERA.size(); i++)
        saved[i] = ORBIT_CAMERA[i].variable->value;
    const scope_exit restore([saved] {
        cl.paused = 0;
        for (std::size_t i = 0; i < ORBIT_CAMERA.size(); i++)
            Cvar_Set(*ORBIT_CAMERA[i].variable, COM_TempFormat("%f", saved[i]));
    });
    for (const orbit_setting& setting : ORBIT_CAMERA)
        Cvar_Set(*setting.variable, setting.text);
    for (const orbit_setting& setting : ORBIT_CAMERA)
        setting.variable->value = setting.value;
    cl.paused = 1;
    R_ListPlayer();

    const vec3 center = r_viewdef.origin;
    for (int i = 0; i < VIEWS && LevelIsShown(); i++) {
        const double next = Sys_Seconds() + SECONDS_PER_VIEW;
        r_viewdef.angles[YAW] = YawOfStep(i, VIEWS);
        r_viewdef.origin = center - AngleVectors(r_viewdef.angles).forward * ORBIT_RADIUS;
        R_RenderView();
        glFinish();
        VID_EndFrame();
        Sys_PumpMessages();
        if (const double spare = next - Sys_Seconds(); spare > 0)
            Sys_Sleep(spare);
    }
}

}  // namespace

void R_Init()
{
    Cmd_AddCommands({
        {"timerefresh", R_TimeRefresh_f},
        {"matrix_effect", R_MatrixEffect_f},
        {"pointfile", R_PointFile_f},
        {"loadzone", R_LoadZone_f},
        {"savezone", R_SaveZone_f},
        {"zone", R_PrintZone_f},
        {"auto2zone", R_AutoToZone_f},
    });
    R_RegisterVariables();
    R_InitCrono();
    R_StartGlowParticles();
    R_StartParticles();
    R_ReservePlayerSkins();
}

void R_NewMapReset()
{
    scene.world = cl.worldmodel;
    scene.view_leaf = nullptr;
    scene.marked_leaf = nullptr;
    for (bsp_leaf_t& leaf : cl.worldmodel->leafs)
        leaf.efrags = nullptr;

    R_ResetLighting();
    R_ResetParticles();
    R_ResetGlowParticles();
    R_ClearFlares();
    R_ResetLiquidEmitters();
    GL_BuildAllLightmaps();
    SCR_ClearScreenPics();
}
