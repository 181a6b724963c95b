// The world and brush entities: textures, lightmaps, dynamic lights, overlays and scripts.
#include "client/lights.h"
#include "core/host_state.h"
#include "core/resources/texture_binding.h"
#include "core/scope_exit.h"
#include "core/text.h"
#include "render/gl_state.h"
#include "render/lighting.h"
#include "render/particles/particles.h"
#include "render/renderer.h"
#include "render/scene.h"
#include "tests/render/scene_fixture.h"

namespace {

// Builds small maps, draws them and compares single pixels with the color that texture, light,
// script and settings should add up to. Whatever belongs to the level, such as boxes, textures,
// ambient light and script files, is set before Enter; entities, dynamic lights, clocks and
// console settings follow it. See draws a frame and reads one point, while PixelAt reads another
// point of the frame already drawn, so a changed setting needs See, SeeAfter or Render first.
// Tests on WorldPath run once for each of its two command line options.
constexpr vec3 HALF_WHITE{128, 128, 128};

// No game logic knows this class, so its model shows only where a test places it.
constexpr const char* UNSPAWNED = "func_prop";

class World : public scene_test {
protected:
    // Covers the east wall.
    void Wallpaper(const char* texture) { map.Box({256, -256, 0}, {272, 256, 256}, texture); }
};

// With and without multitexture.
class WorldPath : public World, public testing::WithParamInterface<const char*> {};
INSTANTIATE_TEST_SUITE_P(Both, WorldPath, testing::Values("-mtex", "-nomtex"));

// The length must match the pattern, since it sets after how many steps the style starts over.
void SetStyle(int style, std::string_view pattern)
{
    COM_StrCopy(cl_lightstyles[style].pattern, pattern);
    cl_lightstyles[style].length = static_cast<int>(pattern.size());
}

// White times the ambient light gives 255, 128 and 64, and green keeps half of its 255. The lamp
// ignores the light until gl_fbr is 0; then its green is halved to 128 like any other texel.
TEST_P(WorldPath, AWallShowsItsTexelTimesItsColoredLight)
{
    map.ambient = {1, 0.5f, 0.25f};
    map.Texture("lamp", Plain(FULLBRIGHT_YELLOW)).Box({200, 64, 96}, {256, 128, 160}, "lamp");
    map.Box({200, -128, 96}, {256, -64, 160}, "green");
    Enter({GetParam()});

    EXPECT_TRUE(Shows(See(), {255, 128, 64}));
    EXPECT_TRUE(Shows(PixelAt({200, -96, 128}), {0, 128, 0}));
    EXPECT_TRUE(Shows(PixelAt({200, 96, 128}), FULLBRIGHT_YELLOW));
    EXPECT_TRUE(Shows(SeeAfter("gl_fbr 0", {200, 96, 128}), {255, 128, 0}));
}

TEST_P(WorldPath, ADynamicLightAddsItsColorWhileItLives)
{
    map.ambient = {0.25f, 0.25f, 0.25f};
    Enter({GetParam()});
    CL_AddLight(1, WALL_AHEAD - vec3{40, 0, 0}, {.radius = 100, .seconds = 1, .color = {1, 0, 0}});

    // 60 of its radius are left at the wall, and each is worth two steps of brightness.
    EXPECT_TRUE(Shows(See(), {64 + 120, 64, 64}, 6));
    // This point is 96 units to the side and 40 in front, about 104 from the light, so a radius of
    // 100 does not reach it.
    EXPECT_TRUE(Shows(PixelAt(WALL_AHEAD + vec3{0, 96, 0}), GREY));
    Wait(2);
    EXPECT_TRUE(Shows(See(), GREY));
}

TEST_F(World, LightStylesStepTenTimesASecondUnlessLightmapsAreFrozen)
{
    map.ambient = {0.25f, 0.25f, 0.25f};
    Enter();
    SetStyle(0, "azm");
    // The extra 0.05 keeps the clock off the edge of a step. Tenth 300 modulo 3 is 0, the letter
    // a; the next tenths give z, m and a again. A letter is worth 25 per place after a, so z is
    // 625 and m is 300, where 256 leaves the light unchanged.
    cl.time = 30.05;
    for (const float level : {0, 625, 300, 0}) {
        EXPECT_TRUE(Shows(See(), vec3{64, 64, 64} * (level / 256))) << level;
        Wait(0.1);
    }
    // The clock has moved on to tenth 304, the bright z, so black shows that the lightmap kept its
    // last state.
    EXPECT_TRUE(Shows(SeeAfter("r_dynamic 0"), BLACK));
}

// No ambient light is set here, so the map has no light data. With mod_shadowlit 1 the wall starts
// from black instead of white, and the green light alone gives (100 - 40) * 2 = 120.
TEST_F(World, WithoutLightDataItIsFullyBrightOrLitOnlyByDynamicLights)
{
    Enter();
    EXPECT_TRUE(Shows(See(), WHITE));
    EXPECT_EQ(R_SampleLightAt(EYE), (vec3{255, 255, 255}));
    EXPECT_FALSE(R_LightSpot());

    Run("mod_shadowlit 1");
    CL_AddLight(1, WALL_AHEAD - vec3{40, 0, 0}, {.radius = 100, .seconds = 1, .color = {0, 1, 0}});
    EXPECT_TRUE(Shows(See(), {0, 120, 0}, 6));
}

TEST_F(World, TheLightAtAPointComesFromTheFloorUnderAnyLiquid)
{
    map.ambient = {1, 0.5f, 0.25f};
    map.Texture("*water", Plain(BLUE)).Liquid(ROOM_MINS, {256, 256, 32});
    Enter();
    SeeAfter("r_ambient 2");
    // The corner lies on its lightmap's last row and column.
    for (const vec3& point : {EYE, vec3{255.9f, 255.9f, 100}, vec3{255.9f, -256, 100}}) {
        // Full light is sampled as 128, and r_ambient adds 2 to each channel: 128 + 2, 64 + 2 and
        // 32 + 2. The spot must lie at height 0, the floor, and not on the water at 32.
        EXPECT_TRUE(Shows(R_SampleLightAt(point), {130, 66, 34}, 1));
        ASSERT_TRUE(R_LightSpot());
        EXPECT_LT(VectorLength(*R_LightSpot() - vec3{point.x, point.y, 0}), 0.01f);
    }
}

TEST_F(World, SurfacesInEveryLightmapBlockKeepTheirOwnLight)
{
    // About 150,000 samples, in ten blocks and more.
    map.Room({-2048, -2048, 0}, {2048, 2048, 256}, "white");
    const vec3 colors[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}};
    const vec3 spots[] = {{-1900, -1900, 0}, {1900, -1900, 0}, {1900, 1900, 0}, {-1900, 1900, 0}};
    // The lights stand 3800 units apart, far beyond their 400, so a foreign color at a spot means
    // that the surface got another one's samples.
    for (int i = 0; i < 4; i++)
        map.Light(spots[i] + vec3{0, 0, 100}, 400, colors[i] * 2);
    Enter();
    for (int i = 0; i < 4; i++) {
        Look(spots[i] + vec3{0, 0, 100}, {90, 0, 0});
        EXPECT_TRUE(Shows(See(spots[i]), colors[i] * 255)) << i;
    }
}

TEST_F(World, ALightmapThatFitsNoBlockEndsTheGame)
{
    Enter();
    // There is one sample per 16 units and one more at the end, which makes 127 + 1 by 1 + 1. The
    // surface is changed after Enter, so the lightmaps have to be built again to meet it.
    cl.worldmodel->surfaces[0].extents = {127 * 16, 16};
    EXPECT_TRUE(Contains(ErrorOf(R_NewMapReset), "AllocBlock: full, 512 unable to find room for 128 by 2 lightmap"));
}

TEST_F(World, EachTextureIsBoundOnceHoweverItsSurfacesAlternate)
{
    map.ambient = {1, 1, 1};
    const char* textures[] = {"red", "green", "blue"};
    for (int i = 0; i < 24; i++) {
        const float y = static_cast<float>(i) * 16 - 192;
        map.Box({200, y, 0}, {256, y + 8, 256}, textures[i % 3]);
    }
    Enter();
    Render();

    // Static, so that the lambda captures nothing and converts to a plain function pointer. It
    // still passes the bind on, or the frame would be drawn with the wrong textures.
    static int binds = 0;
    const auto counting = ScopedValue(bind_texture, [](unsigned target, unsigned texture) {
        binds++;
        glBindTexture(target, texture);
    });
    Render();
    EXPECT_GT(scene.world_poly_count, 50);
    // Three box textures and one more are allowed. Binding at each change along the 24 alternating
    // boxes would take far more.
    EXPECT_LE(binds, 4);
}

TEST_F(World, TexturesAnimateAndAnEntityFrameChoosesTheOtherSequence)
{
    map.Texture("+0sign", Plain(RED)).Texture("+1sign", Plain(GREEN)).Texture("+asign", Plain(BLUE));
    map.BrushEntity(UNSPAWNED).Box({200, -32, 96}, {216, 32, 160}, "+0sign");
    Enter();
    clentity_t& sign = Place("*1", {0, 0, 0});
    // The two frames share a cycle of 0.4 seconds. 20.05 lies 0.05 into it, on the first frame,
    // and 20.25 lies in the second half.
    cl.time = 20.05;
    EXPECT_TRUE(Shows(See(), RED));
    Wait(0.2);
    EXPECT_TRUE(Shows(See(), GREEN));
    sign.frame = 1;
    EXPECT_TRUE(Shows(See(), BLUE));
}

TEST_F(World, ABrushEntityIsTurnedBlendedAndLitWhereItStands)
{
    map.ambient = {0.25f, 0.25f, 0.25f};
    Wallpaper("black");
    map.BrushEntity(UNSPAWNED).Box({-32, 100, 96}, {32, 116, 160}, "white");
    Enter();
    // Unturned, the panel stands at y = 100, off the line of sight, so the black wall shows. That
    // black also makes the last blend easy to reckon: half of 64 is 32, and half of 184 is 92.
    clentity_t& panel = Place("*1", {100, 0, 0});
    EXPECT_TRUE(Shows(See(), BLACK));

    panel.angles[YAW] = -90;  // its face is now at x = 200, straight ahead
    EXPECT_TRUE(Shows(See(), GREY));
    // On purpose, a dynamic light follows the moved brush; it used to light where the brush once stood.
    CL_AddLight(1, {160, 0, 128}, {.radius = 100, .seconds = 1, .color = {0, 0, 1}});
    EXPECT_TRUE(Shows(See(), {64, 64, 64 + 120}, 6));
    panel.alpha = 0.5f;
    EXPECT_TRUE(Shows(See(), {32, 32, 92}, 6));
}

// Deliberately, a brush entity's sky and liquid faces are drawn whole.
TEST_F(World, ALiquidTextureCoversTheWholeOfABrushEntity)
{
    map.ambient = {0.25f, 0.25f, 0.25f};
    map.Texture("*water", Plain(BLUE)).BrushEntity(UNSPAWNED).Box({200, -100, 32}, {216, 100, 224}, "*water");
    Enter();
    Place("*1", {});
    // Both points lie within 15 units of the face's edges. Light of 0.25 would leave blue at 64,
    // so full blue also shows that the liquid takes no light from the map.
    for (const vec3& corner : {vec3{200, -90, 40}, vec3{200, 90, 210}})
        EXPECT_TRUE(Shows(See(corner), BLUE));
}

TEST_F(World, TheHolesOfAVersion30GrateHideNothing)
{
    map.version = 30;
    map.ambient = {1, 1, 1};
    map.Texture("{grate", Halves(RED, static_cast<paint>(CLEAR_INDEX), 64, 64));
    map.BrushEntity(UNSPAWNED).Box({-50, -64, 64}, {-48, 64, 192}, "{grate");
    map.BrushEntity(UNSPAWNED).Box({200, -128, 64}, {216, 128, 192}, "green");
    Enter();
    // The grate's origin is the farther one, so it is drawn first and its depth is what counts.
    Place("*1", {150, 0, 0});
    // Had the holes written depth at x = 100, this box at x = 201, drawn later, would fail the
    // depth test and stay hidden.
    Place("*2", {1, 0, 0});
    EXPECT_TRUE(Shows(See({100, -16, 128}), RED));
    EXPECT_TRUE(Shows(PixelAt({100, 16, 128}), GREEN));
}

TEST_F(World, OverlaysMultiplyTheSurfaceAndAreSkippedWithoutTheirTexture)
{
    for (const char* name : {"textures/shiny.tga", "textures/vantorel_geodetail.tga"})
        WriteImage(name, GREY);
    map.Texture("*water", Plain(BLUE)).Liquid(ROOM_MINS, {256, 256, 32});
    map.BrushEntity(UNSPAWNED).Box({200, 64, 96}, {216, 128, 160}, "white");
    Enter();
    clentity_t& panel = Place("*1", {});
    const vec3 on_panel{200, 96, 128};
    const vec3 lake_bed{200, 0, 0};

    // The overlay multiplies by twice its texel, so a grey of 64 halves white to 128. Water alpha
    // 0 lets the lake bed be seen, and the wall above the water stays white.
    EXPECT_TRUE(Shows(SeeAfter("r_wateralpha 0; gl_caustics 1", lake_bed), HALF_WHITE));
    EXPECT_TRUE(Shows(PixelAt(WALL_AHEAD), WHITE));
    EXPECT_TRUE(Shows(SeeAfter("gl_geocaustics 1"), HALF_WHITE));

    panel.effect_code = EFFECT_ENVIRONMENT_MAP;
    EXPECT_TRUE(Shows(SeeAfter("gl_geocaustics 0", on_panel), WHITE));
    EXPECT_TRUE(Shows(SeeAfter("gl_envmap 1", on_panel), GREY));
    panel.effect_code = EFFECT_SHINY;
    EXPECT_TRUE(Shows(See(on_panel), HALF_WHITE));

    // Borrows a texture that was loaded, as no image for the detail pass was written. Setting it
    // to 0 below stands for a missing one; the lake bed is then still halved by gl_caustics alone.
    detail_texture = geodetail_texture;
    EXPECT_TRUE(Shows(SeeAfter("gl_detail 1"), HALF_WHITE));
    detail_texture = 0;
    EXPECT_TRUE(Shows(See(lake_bed), HALF_WHITE));  // a pass without a texture would double it
}

TEST_F(World, ScriptStagesBlendAnimateAndHideWhatIsBehindThem)
{
    // The two stages name each other, so the chain has to stop after one round. Red under green of
    // alpha 128 gives 127 and 128; a second red stage would cover the veil.
    folder.Write("scripts/textures.txt",
                 "black { map textures/red stage veil } veil { map textures/veil stage black }\n"
                 "grey { anim 2 textures/red textures/blue set animtime 0.25 turb 1 0 }");
    WriteImage("textures/red.tga", RED);
    WriteImage("textures/blue.tga", BLUE);
    folder.Write("textures/veil.tga", WriteTga(rgba_image(16, 16, {0, 255, 0, 128})));
    WriteCube("progs/cube.mdl", Plain(WHITE));
    map.Box({100, -32, 96}, {116, 32, 160}, "black").Box({100, 48, 96}, {116, 96, 160}, "grey");
    Enter();
    Place("progs/cube.mdl", {200, 0, 128});
    // On purpose, scripted surfaces write depth with `gl_envmap` on, so what is behind them stays hidden.
    EXPECT_TRUE(Shows(SeeAfter("gl_envmap 1"), {127, 128, 0}));

    // An image lasts 0.25 seconds: at 0.21 the first is still up, and at 0.31 the second. Either
    // image may come first, hence red_first.
    host_state.host_clock = 0.01;
    const vec3 on_animation{100, 72, 128};
    const bool red_first = See(on_animation).x > 0;
    Wait(0.2);
    EXPECT_TRUE(Shows(See(on_animation), red_first ? RED : BLUE));
    Wait(0.1);
    EXPECT_TRUE(Shows(See(on_animation), red_first ? BLUE : RED));
}

TEST_F(World, AScriptScrollsItsTextureInRealTime)
{
    folder.Write("scripts/textures.txt", "belt { scroll 0.25 0 }");
    map.Texture("belt", Halves(RED, BLUE, 64, 64));
    Wallpaper("belt");
    Enter();
    host_state.real_time = 100;
    // Two seconds at 0.25 a second move the texture by half its width, which swaps its red and
    // blue halves.
    EXPECT_TRUE(Shows(See({256, -16, 128}), RED));
    Wait(2);
    EXPECT_TRUE(Shows(See({256, -16, 128}), BLUE));
}

TEST_F(World, WireModesOutlineSurfaces)
{
    map.Box({100, -32, 96}, {116, 32, 160}, "red").Box({200, -16, 112}, {216, 16, 144}, "red");
    Enter();
    const vec3 inside{100, 20, 128};
    // This edge lies behind the nearer red box. Red means that the outlines of gl_showpolys stay
    // hidden there, while white means that those of gl_wireframe show through.
    const vec3 hidden_edge{200, 16, 128};
    EXPECT_TRUE(Shows(SeeAfter("gl_showpolys 1", hidden_edge), RED));
    EXPECT_TRUE(Shows(SeeAfter("gl_wireframe 1", hidden_edge), WHITE));
    EXPECT_TRUE(Shows(PixelAt(inside), RED));
    EXPECT_TRUE(Shows(SeeAfter("gl_wireframe 0; gl_wireonly 1", inside), BLACK));
}

TEST_F(World, OnlyWhatTheLeafCanSeeIsDrawnUnlessVisibilityIsOff)
{
    map.Room({512, -64, 64}, {640, 64, 192}, "red").Entity("info_null", {576, 0, 128});
    Enter();
    const auto polygons = [this](std::string_view commands) {
        Run(commands);
        Render();
        return scene.world_poly_count;
    };
    const int own_room = polygons("r_novis 0");
    EXPECT_GT(polygons("r_novis 1"), own_room);
    EXPECT_EQ(polygons("r_novis 0"), own_room);

    Look(EYE, {0, 180, 0});
    // Facing away, the view itself leaves out the second room, so the count equals that of the
    // first room even with r_novis on.
    EXPECT_EQ(polygons("r_novis 1; r_speeds 1"), own_room);
    EXPECT_TRUE(Contains(TakeOutput(), COM_Format(" ms  %4i wpoly    0 epoly\n", scene.world_poly_count)));
    Look({576, 0, 128});
    EXPECT_TRUE(Shows(See({640, 0, 128}), RED));
}

}  // namespace
