// Whole views: fog and its zones, mirrors, blends, the timed command, and the commands that draw views.
#include "render/view.h"

#include "client/chase.h"
#include "client/view.h"
#include "core/resources/model.h"
#include "render/efrags.h"
#include "render/renderer.h"
#include "render/scene.h"
#include "render/screen.h"
#include "render/variables.h"
#include "tests/render/scene_fixture.h"

namespace {

class View : public scene_test {};

class Mirrors : public scene_test {
protected:
    // A red marker behind the eye's left shoulder, and a green one high behind its right.
    Mirrors()
    {
        map.Texture("mirror", Plain(BLUE));
        map.Box({-256, 64, 96}, {-240, 192, 160}, "red").Box({-256, -192, 192}, {-240, -64, 256}, "green");
    }
};

TEST_F(View, FogReachesItsColorAtItsEnd)
{
    Enter();
    Run("gl_fogenable 1; gl_fogred 1; gl_foggreen 0; gl_fogblue 0; gl_fogstart 0");
    EXPECT_TRUE(Shows(SeeAfter("gl_fogend 256"), RED));
    EXPECT_TRUE(Shows(SeeAfter("gl_fogend 512"), {255, 128, 128}));
    EXPECT_TRUE(Shows(SeeAfter("gl_fogenable 0"), WHITE));
    EXPECT_TRUE(Shows(SeeAfter("env_hiddenworld 1"), RED));
    EXPECT_TRUE(Shows(SeeAfter("env_hiddenworld 0; r_norefresh 1"), BLACK));
}

TEST_F(View, LavaFogsAndTintsTheView)
{
    map.Texture("*lava", Plain(RED)).Liquid({-100, -100, 0}, {256, 100, 200}, map_contents::lava, "*lava");
    Enter();
    Render();
    const float clear = std::exp(-0.0009f * 256);
    const vec3 fogged = VectorLerp({255, 80, 0}, {255, 255, 255}, clear);
    ASSERT_GT(v_blend.alpha, 0);
    EXPECT_TRUE(Shows(PixelAt(WALL_AHEAD), VectorLerp(fogged, v_blend.color * 255, v_blend.alpha)));
    EXPECT_EQ(Cvar_VariableValue("r_autodust"), 1);
}

TEST_F(View, BrightnessMultipliesThePictureTwice)
{
    map.ambient = {0.25f, 0.25f, 0.25f};
    Enter();
    for (const auto& [setting, factor] : {std::pair{"0.5", 1.5f}, {"0", 1.8f}, {"3", 1.0f}})
        EXPECT_TRUE(Shows(SeeAfter(std::string("brightness ") + setting), ColorOf(GREY) * factor * factor)) << setting;
}

TEST_F(View, ZonesAreSavedAndFadedToOneAfterAnother)
{
    Enter();
    Run("gl_fogred 0.25; gl_foggreen 0.5; gl_fogblue 0.75; gl_fogstart 10; gl_fogend 500; zone_speed 4; auto2zone");
    EXPECT_TRUE(Contains(Run("savezone cave"), "\nSaved zonefile settings.\n"));
    EXPECT_EQ(folder.Read("zones/cave.cfg"),
              "// Zone Def File\nzone_fogred\t\t0.250000\nzone_foggreen\t\t0.500000\nzone_fogblue\t\t0.750000\n"
              "zone_speed\t\t4.000000\nzone_enable\t\t1.000000\nzone_start\t\t10.000000\nzone_end\t\t500.000000\n");

    // Deliberately, a second `loadzone` fades as the first does: the end of a fade clears the text of zone_enable,
    // which the file sets.
    for (int visit = 0; visit < 2; visit++) {
        SeeAfter("gl_fogend 520; gl_fogred 1; loadzone cave");
        EXPECT_EQ(gl_fogend.value, 516);
        EXPECT_NEAR(gl_fogred.value, 0.96, 1e-5);
        for (int view = 0; view < 20; view++)
            Render();
        EXPECT_EQ(gl_fogend.value, 500);
        EXPECT_EQ(gl_fogred.value, 0.25f);
        EXPECT_FALSE(zone_enable.Enabled());
    }
}

// auto2zone copies texts along with values, or the file loaded after it would leave its copied values in place.
TEST_F(View, AZoneLoadedAfterAuto2zoneStillTakesItsOwnTargets)
{
    folder.Write("zones/cave.cfg", "zone_fogred 0.25\nzone_start 10\n");
    Enter();
    Run("loadzone cave");
    Run("gl_fogred 0.75; gl_fogstart 30; auto2zone");
    EXPECT_EQ(zone_fogred.value, 0.75f);
    EXPECT_EQ(zone_start.value, 30);
    Run("loadzone cave");
    EXPECT_EQ(zone_fogred.value, 0.25f);
    EXPECT_EQ(zone_start.value, 10);
}

// The first view of the orbit ends the game here, and the chase camera is put back all the same.
TEST_F(View, MatrixEffectPutsTheChaseCameraBackAsNumbersAndUnpauses)
{
    Enter();
    Run("chase_back 80; chase_up 20");
    cl.paused = 1;
    scene.world = nullptr;
    EXPECT_TRUE(Contains(Run("matrix_effect"), "R_RenderView: NULL worldmodel"));
    EXPECT_EQ(cl.paused, 0);
    for (const auto& [variable, text] :
         {std::pair{&chase_active, "0.000000"}, {&chase_back, "80.000000"}, {&chase_up, "20.000000"}})
        EXPECT_STREQ(variable->string, text) << variable->name;
}

// On purpose, `savezone` and `loadzone` stay inside the game folders, and a zone that could not be written says so.
TEST_F(View, ZoneFilesStayInTheGameFolderAndFailuresAreReported)
{
    folder.Write("../outside.cfg", "echo escaped");
    folder.Write("zones/blocked.cfg/file", "");
    Enter();
    for (const char* command : {"savezone ../../stray", "savezone blocked"})
        EXPECT_TRUE(Contains(Run(command), "\nCouldn't save zonefile settings.\n"));
    EXPECT_FALSE(folder.Has("../stray.cfg"));
    EXPECT_EQ(Run("loadzone ../../outside"), "couldn load zonefile zones/../../outside.cfg\n");

    Run("disconnect");
    for (const char* command : {"savezone cave", "timerefresh", "matrix_effect"})
        EXPECT_EQ(Run(command), "No map loaded.\n");
}

TEST_F(View, TheTimedCommandRunsAsOftenAsAskedAndNotWhilePaused)
{
    Enter();
    Run("cronocmd \"echo tick\"; cronostep 1; crono 2");
    const auto ticks_in = [this](double seconds) {
        Wait(seconds);
        Render();
        return Run("").find("tick") != std::string::npos;
    };
    EXPECT_TRUE(ticks_in(0));
    EXPECT_FALSE(ticks_in(0.9));
    cl.paused = 1;
    EXPECT_FALSE(ticks_in(0.2));
    cl.paused = 0;
    EXPECT_TRUE(ticks_in(0));
    EXPECT_FALSE(ticks_in(5));

    Run("crono -1");
    EXPECT_TRUE(ticks_in(2) && ticks_in(2));
    EXPECT_EQ(crono.value, -1);
}

TEST_F(View, TimerefreshDrawsItsViewsAndLeavesTheListAlone)
{
    Enter();
    Run("firstperson 1");
    const int views = scene.view_count;
    const int listed = visible_entity_count;
    EXPECT_TRUE(Contains(Run("timerefresh"), " fps)\n"));
    EXPECT_EQ(scene.view_count, views + 128);
    EXPECT_EQ(visible_entity_count, listed);
    Look(EYE);
    EXPECT_TRUE(Shows(See(), WHITE));
}

TEST_F(View, WithoutAWorldItEndsTheGame)
{
    StartClient();
    EXPECT_TRUE(Contains(ErrorOf(R_RenderView), "R_RenderView: NULL worldmodel"));
}

TEST_F(Mirrors, AWallShowsWhatIsBehindTheEyeThroughItsGlass)
{
    map.Box({256, -256, 0}, {272, 256, 256}, "mirror");
    map.Room({300, -256, 0}, {400, 256, 256}, "black").Entity("info_null", {350, 0, 128});
    Enter();
    // The images lie as far behind the mirror as the markers stand before it.
    const vec3 red_image{752, 128, 128};
    EXPECT_TRUE(Shows(See(red_image), BLUE));
    EXPECT_TRUE(Shows(SeeAfter("r_mirroralpha -1; gl_cull 1", red_image), RED));
    EXPECT_TRUE(Shows(PixelAt({752, -128, 224}), GREEN));
    EXPECT_TRUE(Shows(SeeAfter("r_mirroralpha 0.75", red_image), {128, 0, 128}));

    Look({0, 40, 100}, {-10, 15, 20});
    EXPECT_TRUE(Shows(SeeAfter("r_mirroralpha 0", red_image), RED));
    EXPECT_EQ(view_origin, r_viewdef.origin);
    EXPECT_EQ(view_origin, (vec3{0, 40, 100}));
    EXPECT_EQ(view_forward, AngleVectors({-10, 15, 20}).forward);
}

TEST_F(Mirrors, TheReflectionShowsTheLaserSightFromThePlayersEye)
{
    map.Box({256, -256, 0}, {272, 256, 256}, "mirror");
    Enter();
    // Aimed to the left and down, the beam is out of view and shows only in the mirror. It starts 16 units out from
    // the eye and 8 below it.
    cl.viewangles = {30, 90, 0};
    const vec3 aim = AngleVectors(cl.viewangles).forward;
    const auto beam_pixels = [&](const char* commands) {
        Run(commands);
        Render();
        int red = 0;
        for (float along = 40; along <= 200; along += 8) {
            const vec3 point = EYE + aim * (16 + along) - vec3{0, 0, 8};
            red += Shows(PixelAt({512 - point.x, point.y, point.z}), {179, 0, 0}, 10);
        }
        return red;
    };
    EXPECT_GE(beam_pixels("r_mirroralpha 0; mod_lsig 1"), 15);
    EXPECT_EQ(beam_pixels("mod_lsig 0"), 0);
}

// The reflection's eye stands behind the mirror; were the flashlight moved there, the main view would lose it.
TEST_F(Mirrors, TheFlashlightStaysWhereThePlayerPointsItWhileAMirrorIsInView)
{
    map.ambient = {0.01f, 0.01f, 0.01f};
    map.Box({256, -256, 0}, {272, 256, 256}, "mirror");
    Enter();
    Look(EYE, {20, 0, 0});
    cl.viewangles = {45, 0, 0};
    const vec3 spot{128, 0, 0};
    Run("mod_focus 1");
    Render();  // the light is placed after the world of this view has been lit
    const vec3 lit = See(spot);
    EXPECT_GT(lit.x, 150);
    Run("r_mirroralpha 0");
    for (int frame = 0; frame < 3; frame++)
        EXPECT_TRUE(Shows(See(spot), lit, 6)) << frame;
}

// Deliberately, each mirror shows its own image; two used to show each other's.
TEST_F(Mirrors, TwoInDifferentPlanesEachShowTheirOwnImage)
{
    map.Box({-256, -256, -16}, {256, 256, 0}, "mirror").Box({-256, 256, 0}, {256, 272, 256}, "mirror");
    Enter();
    Look({200, 100, 128}, {15, 180, 0});
    EXPECT_TRUE(Shows(SeeAfter("r_mirroralpha 0", {-240, -128, -224}), GREEN));
    EXPECT_TRUE(Shows(PixelAt({-240, 384, 128}), RED));
    EXPECT_TRUE(Shows(PixelAt({-240, 128, -128}), RED));
}

// On purpose, extra scenes do not list static entities and the player again, nor compound the player's pitch.
TEST_F(Mirrors, ThePlayerAndStaticEntitiesAreDrawnOnceInTheReflection)
{
    map.Box({256, -256, 0}, {272, 256, 256}, "mirror");
    WriteCube("progs/cube.mdl", Plain(GREEN));
    folder.Write("scripts/models.txt", "progs/cube.mdl { fullbright }");
    Enter();
    model_t* cube = Mod_LoadByName("progs/cube.mdl", true);
    clentity_t statue{.origin = {100, 64, 128}, .model = cube};
    R_AddEntityEfrags(statue);
    CL_ViewEntity() = {.origin = EYE, .angles = {30, 0, 0}, .model = cube};

    for (const char* commands : {"r_mirroralpha 0", "firstperson 1"}) {
        EXPECT_TRUE(Shows(SeeAfter(commands), GREEN));
        EXPECT_EQ(scene.entity_poly_count, 2 * 12);
        EXPECT_EQ(CL_ViewEntity().angles[PITCH], 30);
    }
}

}  // namespace
