// One 3D view: the clears, the passes of its scene in their order, and the colours laid over it.
#include "render/scene.h"

#include <algorithm>

#include "client/chase.h"
#include "client/state.h"
#include "client/variables.h"
#include "client/view.h"
#include "core/command.h"
#include "core/console.h"
#include "core/resources/terrain.h"
#include "core/scope_exit.h"
#include "platform/clock.h"
#include "render/entity_list.h"
#include "render/eye_effects.h"
#include "render/flares.h"
#include "render/fog.h"
#include "render/fog_zones.h"
#include "render/gl_state.h"
#include "render/lighting.h"
#include "render/mirrors.h"
#include "render/particles/glow.h"
#include "render/particles/particles.h"
#include "render/renderer.h"
#include "render/screen.h"
#include "render/terrain.h"
#include "render/variables.h"
#include "render/world.h"
#include "sound/sound.h"

// Draws a complete 3D view. R_RenderView clears the buffers, draws the main scene through
// R_RenderScene, then the mirrors, the weapon and the full-screen tints. R_RenderScene runs the
// timed command and the ordered passes, which share their eye, leaf and counters through this
// state. During a reflection, mirror_pass makes the passes skip work that belongs to the main view
// alone, so the main scene has to come first.
scene_state scene;

namespace {

void R_ClearBuffers()
{
    constexpr float CLEAR_TO_FOG_WITH_MIRRORS = 2;
    const bool mirrors = R_MirrorsEnabled();
    if (gl_clear.Enabled()) {
        const bool to_fog =
            env_hiddenworld.Enabled() || !r_dosky.Enabled() || (mirrors && gl_clear.value == CLEAR_TO_FOG_WITH_MIRRORS);
        const vec3 color = to_fog ? R_FogColor() : COLOR_BLACK;
        glClearColor(color.x, color.y, color.z, 1);
    }
    // Wireframe lines leave most of the old picture uncovered, so it is cleared for them even
    // without gl_clear.
    const bool clear_color = gl_clear.Enabled() || (gl_wireonly.Enabled() && !mirrors);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | (clear_color ? GL_COLOR_BUFFER_BIT : 0));
    // With mirrors on, the main scene keeps to the front part of the depth range and leaves the
    // rest to the reflections.
    R_SetDepthRange({0, mirrors ? FIRST_REFLECTION_DEPTH : 1});
}

// The next run is timed from now and not from when this one was due: with cronostep 5, a run at
// 12.3 seconds sets the next for 17.3, so a late frame causes no burst of runs. Each run takes one
// off crono, unless it is -1.
void RunTimedCommand()
{
    constexpr float FOREVER = -1;
    if (cl.paused || !crono.Enabled() || cronotime.value >= cl.time)
        return;
    Cbuf_AddText(cronocmd.string);
    Cbuf_AddText("\n");
    Cvar_SetValue(cronotime, static_cast<float>(cronostep.value + cl.time));
    if (crono.value != FOREVER)
        Cvar_SetValue(crono, crono.value - 1);
}

void R_SetupViewFrame()
{
    R_AnimateLightStyles();
    scene.render_frame_count++;
    scene.world_poly_count = 0;
    scene.entity_poly_count = 0;
    R_SetupViewAxes();

    // A reflection's eye lies behind the wall, so the real eye's leaf stands in for it.
    if (!mirror_pass) {
        scene.view_leaf = Mod_PointInLeaf(view_origin, scene.world);
        V_SetContentsColor(scene.view_leaf->contents);
        V_CalcBlend();
    }
    // Needs the leaf chosen above. In a reflection that is still the leaf of the main eye.
    R_SetLiquidFog(scene.view_leaf->contents);
}

void DrawMedium(bool liquid)
{
    R_DrawEntityList(liquid);
    if (gl_particles.Enabled())
        R_DrawParticleList(liquid ? particle_medium::liquid : particle_medium::air);
}

// What lies beyond the liquid surfaces comes before them, so that it shows through.
void DrawEntitiesAndLiquids()
{
    // The tint of the eye's surroundings tells which side it is on. From the air the order is
    // liquid side, surfaces, air side; from within a liquid it is the reverse.
    const bool in_liquid = cl.color_shifts[CSHIFT_CONTENTS].percent != 0;
    DrawMedium(!in_liquid);
    R_DrawWaterChain();
    if (!mirror_pass) {
        if (!in_liquid)
            R_DrawFlares();
        // Runs even when the flares were not drawn, so that they do not outlive their time while
        // the eye is submerged.
        R_ExpireFlares();
    }
    DrawMedium(in_liquid);
    R_RenderGlowParticles();
}

void DrawPasses()
{
    R_SetupViewFrame();
    R_SetupGLView();
    R_MarkVisibleLeaves();
    // The leaves are marked even when the world is hidden; only its surfaces and the dynamic
    // lights are left out.
    if (!env_hiddenworld.Enabled()) {
        R_PushDynamicLights();
        R_DrawWorldModel();
    }
    if (env_engine.Enabled())
        Env_Draw();
    if (mod_lsig.Enabled())
        R_DrawLaserSight(scene.main_eye);
    if (mod_focus.Enabled())
        R_FlashlightDlights(scene.main_eye);
    S_ExtraUpdate();

    R_PrepareVisibleEntities();
    // A reflection neither moves the particles again nor looks for the sun from behind the mirror.
    if (!mirror_pass) {
        R_MoveParticles();
        R_DrawSunFlare();
    }
    if (r_cloudplane.Enabled())
        R_DrawCloudLayer();
    DrawEntitiesAndLiquids();
}

void DrawTimedPasses()
{
    // Lets OpenGL finish earlier work first, so that it is not counted in this scene's time.
    glFinish();
    const double start = Sys_Seconds();
    DrawPasses();
    Con_Printf("%3i ms  %4i wpoly %4i epoly\n", Truncate((Sys_Seconds() - start) * 1000), scene.world_poly_count,
               scene.entity_poly_count);
}

// In the eye's own coordinates.
void CoverView()
{
    constexpr float DISTANCE = 6;
    constexpr float REACH = 100;
    // At 6 units away, a reach of 100 covers about 86 degrees to each side of the view's centre.
    // The caller must have loaded the identity matrix.
    glBegin(GL_QUADS);
    glVertex3f(-REACH, REACH, -DISTANCE);
    glVertex3f(REACH, REACH, -DISTANCE);
    glVertex3f(REACH, -REACH, -DISTANCE);
    glVertex3f(-REACH, -REACH, -DISTANCE);
    glEnd();
}

// Each of its two quads multiplies the picture by 2 minus the alpha.
void R_DrawBrightnessQuad()
{
    constexpr float BRIGHTEST = 0.2f;
    brightness.value = std::clamp(brightness.value, BRIGHTEST, 1.0f);
    if (brightness.value == 1)
        return;
    gl_pass pass;
    // The white source adds the picture to itself, scaled by 1 minus the alpha. With brightness at
    // 0.5 and dbrightness at 0, each quad multiplies by 1.5 and the two together by 2.25.
    pass.Blend(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA).Color(COLOR_WHITE, brightness.value + dbrightness.value);
    CoverView();
    CoverView();
}

void R_DrawScreenBlend()
{
    if (brightness.value == 1 && v_blend.alpha == 0)
        return;
    gl_pass pass;
    pass.Disable(GL_DEPTH_TEST).Untextured().PushMatrix();
    glLoadIdentity();
    if (v_blend.alpha != 0) {
        pass.Color(v_blend.color, v_blend.alpha);
        CoverView();
    }
    // Comes after the tint, so the tint is brightened along with the picture.
    R_DrawBrightnessQuad();
}

}  // namespace

void R_ListPlayer()
{
    if (std::ranges::count(CL_VisibleEntities(), &CL_ViewEntity()) == 0)
        CL_AddVisibleEntity(CL_ViewEntity());
}

void R_RenderScene()
{
    RunTimedCommand();
    if (zone_enable.Enabled())
        R_FadeZoneFog();
    if (r_norefresh.Enabled()) {
        // Flares still have to run out while no scene is drawn.
        R_ExpireFlares();
        R_SetupGLView();  // for the weapon and the blend
        return;
    }
    if (r_speeds.Enabled())
        DrawTimedPasses();
    else
        DrawPasses();
    R_SetDistanceFog();
}

void R_RenderView()
{
    // The leaves held in scene belong to the map given to R_NewMapReset, so drawing a different
    // one would mix two maps.
    if (!cl.worldmodel || cl.worldmodel != scene.world)
        Host_Error("R_RenderView: NULL worldmodel");
    r_mirroralpha.value = std::clamp(r_mirroralpha.value, 0.0f, 1.0f);
    if (gl_finish.Enabled())
        glFinish();
    R_ClearBuffers();

    scene.view_count++;
    // Saved before R_ListPlayer can add to the list. Putting the count back on leaving drops the
    // player's entity again, even if the view is cut short by an exception.
    const auto client_list = ScopedValue(visible_entity_count, visible_entity_count);
    if (firstperson.Enabled() && cl.intermission == INTERMISSION_NONE)
        R_ListPlayer();

    scene.main_eye = r_viewdef.origin;
    // Has to precede the scene, so that R_DrawMirrors does not work from the mirrors of an earlier
    // view.
    R_ForgetMirrors();
    R_RenderScene();
    R_DrawMirrors();
    R_DrawWeaponModel();
    // Last, so that the tint and brightness also cover the reflections and the weapon.
    R_DrawScreenBlend();
}
