// The sky, its weather and its sun, the cloud plane, and the terrain.
#include "render/sky.h"

#include "core/host_state.h"
#include "core/resources/terrain.h"
#include "render/particles/particles.h"
#include "render/screen.h"
#include "tests/render/scene_fixture.h"

namespace {

// A negative pitch looks up.
constexpr vec3 LOOKING_UP{-90, 0, 0};
// One unit off the vertical through the eye, so the point falls clearly into one pixel and not on
// the border between the middle ones.
constexpr vec3 ZENITH{1, 1, 256};

// Gives the fixture's room a sky. OpenRoof and OpenAllSides change `map` and so must come before
// Enter, while WriteBox just writes files that a later `loadsky` can find.
class Sky : public scene_test {
protected:
    // Lays a slab of sky 16 units thick on top of the room, whose walls and floor stay as they
    // are.
    void OpenRoof(const char* name, const indexed_image& image)
    {
        map.Texture(name, image).Sky({-256, -256, 256}, {256, 256, 272}, name);
    }

    // Puts sky 16 units deep around the whole room and textures the room's own faces with it too.
    // The thin white box lies under the player's start at -200, -200, so there is a surface that
    // is not sky.
    void OpenAllSides()
    {
        map.Texture("sky", Plain(GREY, 256, 128)).Sky({-272, -272, -16}, {272, 272, 272});
        map.Room({-256, -256, 0}, {256, 256, 256}, "sky").Box({-256, -256, 0}, {-150, -150, 1}, "white");
    }

    // The stem includes the folder, and one plain image is written for each face.
    void WriteBox(const std::string& stem, paint index)
    {
        for (const char* suffix : SKY_FACE_SUFFIXES)
            WriteImage(stem + suffix + ".tga", index);
    }
};

// Load gives commands to the running client, so it must come after Enter, unlike the helpers that
// change the map.
class Terrain : public scene_test {
protected:
    // Level ground under the eye, that many units above the room's floor.
    void Load(byte height)
    {
        // One byte of height for each cell. The scale of 1 makes a byte one unit high, and the
        // offset of -257 puts the first cell just outside the room's corner.
        folder.Write("ground.raw", std::vector<byte>(TERRAIN_SIZE * TERRAIN_SIZE, height));
        Run("env_engine 1; env_x -257; env_y -257; env_z 0; env_sx 1; env_sy 1; env_sz 1; loadenv ground.raw");
    }
};

// The left half of a sky texture is the cloud layer, with black as its clear colour, and the right
// half is the solid layer behind it.
TEST_F(Sky, CloudsDriftOverTheSolidLayerAndKeepOutOfTheFog)
{
    // The cloud layer is clear for its first 64 texels and red for the next; the layer behind it is blue.
    indexed_image texture = Halves(RED, BLUE, 256, 128);
    for (int y = 0; y < texture.height; y++)
        std::fill_n(&texture.At(0, y), 64, BLACK);
    OpenRoof("sky", texture);
    Enter();
    Look(EYE, LOOKING_UP);
    Run("sv_skyspeedscale 10; gl_fogenable 1; gl_fogend 60; gl_fogred 0; gl_foggreen 1; gl_fogblue 0");

    // At 160 seconds a clear part of the clouds is overhead, and 64 seconds later a red one. Fog
    // is already on in both views, and the roof is 128 units away, beyond the fog's end at 60, so
    // blue and red also show that it leaves the sky alone.
    host_state.real_time = 128 + 32;
    EXPECT_TRUE(Shows(See(ZENITH), BLUE));
    Wait(64);
    EXPECT_TRUE(Shows(See(ZENITH), RED));
    // Once the fog may cover the sky, the roof is past its end and takes the fog's full colour.
    EXPECT_TRUE(Shows(SeeAfter("gl_fogsky 1", ZENITH), GREEN));
}

// On purpose, the box is not cut by the far plane, which used to take off its corners.
TEST_F(Sky, ABoxHasEachFaceInItsPlaceAndNoCornerCutOff)
{
    OpenAllSides();
    const std::tuple<const char*, paint, vec3> faces[] = {
        {"ft", RED, {0, 0, 0}},     {"rt", GREEN, {0, 90, 0}}, {"bk", BLUE, {0, 180, 0}},
        {"lf", WHITE, {0, 270, 0}}, {"up", RED, LOOKING_UP},   {"dn", FULLBRIGHT_YELLOW, {90, 0, 0}}};
    for (const auto& [suffix, color, angles] : faces)
        WriteImage(std::string("env/dusk") + suffix + ".tga", color);
    Enter();

    // The second pass keeps the box loaded and draws it again with a nearer far plane.
    for (const char* commands : {"loadsky dusk", "gl_far 500"}) {
        Run(commands);
        for (const auto& [suffix, color, angles] : faces) {
            Look(EYE, angles);
            // A point one unit ahead is enough, since only its direction decides the pixel.
            EXPECT_TRUE(Shows(See(EYE + AngleVectors(angles).forward), color)) << suffix;
        }
        // Looks into the corner where the front, right and upper faces meet. The point leans most
        // along x, so it belongs to the front face, close to its corner.
        Look(EYE, {-35, 45, 0});
        EXPECT_TRUE(Shows(See(EYE + vec3{1, 0.9f, 0.9f}), RED));
    }
}

TEST_F(Sky, LoadskyReportsAndFallsBackAndStaysInTheGameFolders)
{
    OpenAllSides();
    // The box used when the named one is not found. The red box lies where three steps up from
    // gfx/env/ would lead, so red in the picture would mean that the path had been followed.
    WriteBox("gfx/env/belmorsky", BLUE);
    WriteBox("../stray", RED);
    Enter();
    EXPECT_EQ(Run("loadsky"), "Error: No skybox has been set\n");
    EXPECT_EQ(Run("loadsky a b"), "Usage: loadsky skyname\n");
    // Deliberately, a sky name stays inside the game folders.
    EXPECT_TRUE(Shows(SeeAfter("loadsky ../../../stray"), BLUE));
    // The name is remembered although its images were not used.
    EXPECT_EQ(Run("loadsky"), "Current sky: ../../../stray\n");
    EXPECT_TRUE(Shows(SeeAfter("loadsky \"\""), GREY));
}

// Loading the model is enough to set `sky_name`. "message" has to come last: the name left by the
// key before it must be cleared, not kept.
TEST_F(Sky, EachOfTheWorldsKeysNamesTheBoxAndAMapWithoutOneHasNone)
{
    StartClient();
    for (const std::string key : {"sky", "skyname", "_skybox", "vlsky", "message"}) {
        map.world_keys = {{key, "dusk"}};
        folder.Write("maps/" + key + ".bsp", BuildMap(map).bsp);
        Mod_LoadByName("maps/" + key + ".bsp", true);
        EXPECT_EQ(sky_name, key == "message" ? "" : "dusk") << key;
    }
}

// On purpose, no mirror's image fills a sky box.
TEST_F(Sky, AMirrorInViewLeavesTheBoxAndTheBareSkyAlone)
{
    // The mirror's face is at x = 200, and the green beam starts at x = -256, so its image lies at
    // 2 * 200 + 256 = 656.
    OpenAllSides();
    map.Texture("mirror", Plain(BLACK)).Box({200, -64, 0}, {272, 64, 128}, "mirror");
    WriteImage("env/duskft.tga", RED);
    WriteImage("env/duskbk.tga", BLUE);
    map.Box({-256, -256, 200}, {-240, 256, 256}, "green");
    Enter();
    // Without a model, the player cannot show up in the mirror.
    CL_ViewEntity().model = nullptr;
    // The line from the eye to this point crosses x = 200 at a height of about 158, above the
    // mirror's top at 128. Sky must be seen there, not the image of the beam.
    const vec3 over_the_mirror{656, 0, 228};  // where the image of the green beam lies
    EXPECT_TRUE(Shows(SeeAfter("r_mirroralpha 0; loadsky dusk", over_the_mirror), RED));
    // Reads the same view again, now inside the mirror, which reflects the box's back face.
    EXPECT_TRUE(Shows(PixelAt({200, 0, 110}), BLUE));
    EXPECT_TRUE(
        Shows(SeeAfter("loadsky \"\"; r_dosky 0; gl_fogred 0; gl_foggreen 0; gl_fogblue 0", over_the_mirror), BLACK));
}

TEST_F(Sky, TheScriptCyclesThroughItsTintedBoxes)
{
    OpenAllSides();
    WriteBox("gfx/env/day", WHITE);
    WriteBox("gfx/env/night", BLUE);
    folder.Write("scripts/skybox.txt", "0 { file day delay 5 set blue 0 } 1 { file night delay 2 } 2 { file day }");
    Enter();
    Run("loadsky day");
    // The waits add up to 0, 1.5, 2.5, 7 and 8 seconds. The blue night lasts 2 seconds, and the
    // white day without its blue is yellow for 5, so the last look finds night again.
    for (const auto& [seconds, color] :
         {std::pair{0.0, BLUE}, {1.5, BLUE}, {1.0, FULLBRIGHT_YELLOW}, {4.5, FULLBRIGHT_YELLOW}, {1.0, BLUE}}) {
        Wait(seconds);
        EXPECT_TRUE(Shows(See(), color)) << cl.time;
    }
}

// Room and sky are black, so any light counts as weather. The first five views prove that nothing
// falls by itself.
TEST_F(Sky, EveryKindOfWeatherFallsOnlyWhenAskedFor)
{
    Paint("black");
    OpenRoof("sky", Plain(BLACK, 256, 128));
    Enter();
    Look({-200, 0, 128}, {-20, 0, 0});
    EXPECT_FALSE(SomethingAppearsWithin(5));
    for (const auto& [variable, strength] : {std::pair{"r_autorain", 1.0f},
                                             {"r_autosnow", 20.0f},
                                             {"r_autolightday", 20.0f},
                                             {"r_autometeor", 3000.0f},
                                             {"r_autozing", 4000.0f}}) {
        // Removes what the kind before has left, which would otherwise pass for this one.
        ClearEffects();
        Cvar_SetValue(variable, strength);
        EXPECT_TRUE(SomethingAppearsWithin(100)) << variable;
        Cvar_SetValue(variable, 0);
    }
}

// The texture is red, but the box drawn over it is black. If the box were missing, the red sky
// alone would count as something appearing, so the last check confirms that it is there.
TEST_F(Sky, ATextureNamedForRainRainsUnderABoxToo)
{
    Paint("black");
    OpenRoof("skyrain", Plain(RED, 256, 128));
    WriteBox("gfx/env/night", BLACK);
    Enter();
    Look({-200, 0, 128}, {-20, 0, 0});
    Run("loadsky night");
    EXPECT_TRUE(SomethingAppearsWithin(100));
    EXPECT_TRUE(Shows(PixelAt(ZENITH), BLACK));
}

// Deliberately, `gl_sun 1` shows the sun.
TEST_F(Sky, TheSunFlaresThroughTheSkyAndDazzles)
{
    Paint("black");
    OpenRoof("sky", Plain(BLACK, 256, 128));
    // A shelf under one half of the roof. An eye at x = 0 has open sky overhead, and one at x =
    // 200 has the shelf above it.
    map.Box({100, -256, 200}, {256, 256, 216}, "black");
    Enter();
    Run("gl_sun_x 0; gl_sun_y 0; gl_sun_z 4000");
    // The cases run in order and keep earlier settings, so the last still has a height of 100.
    // That is below the eye at 128, yet with `gl_sun 2` the sun is seen overhead.
    for (const auto& [commands, eye, seen] : {std::tuple{"gl_sun 1", EYE, true},
                                              {"gl_sun 1", vec3{200, 0, 128}, false},
                                              {"gl_sun 2; gl_sun_z 100", EYE, true},
                                              {"gl_sun 2", vec3{200, 0, 128}, false}}) {
        Look(eye, LOOKING_UP);
        EXPECT_EQ(SeeAfter(commands, eye + vec3{0, 0, 1}).x > 50, seen) << commands;
    }
    EXPECT_EQ(dbrightness.value, 0);
    Look(EYE);
    // Render does not move the clocks, so the brightness changes here from view to view and not
    // with time.
    for (int view = 0; view < 10; view++)
        Render();
    EXPECT_NEAR(dbrightness.value, -0.01, 1e-6);
}

TEST_F(Sky, TheCloudPlaneLiesAtItsHeightAndScalesNothingElse)
{
    WriteImage("textures/clouds.tga", BLUE);
    folder.Write("progs/sign.spr", WriteSprite({{Plain(RED)}}));
    Enter();
    Place("progs/sign.spr", {128, 0, 128});
    // A scale of 150 puts the plane's edge between the two points, at 140 and 160. Past the edge,
    // the line of sight goes on to the white wall.
    EXPECT_TRUE(Shows(SeeAfter("r_cloudplane 1; r_cloudz 200; r_cloudscale 150", {140, 0, 200}), BLUE));
    EXPECT_TRUE(Shows(PixelAt({160, 0, 200}), WHITE));
    // The sprite stands between the eye and the wall, and is still in its place while the plane is
    // scaled.
    EXPECT_TRUE(Shows(PixelAt(WALL_AHEAD), RED));

    cloud_texture = 0;
    Render();
    EXPECT_EQ(TakeOutput(), "no cloud tex\n");
}

TEST_F(Terrain, ItIsDrawnWithItsDetailAndFollowsNewHeights)
{
    WriteImage("terra/terra_test.tga", GREEN);
    WriteImage("terra/detail_test.tga", GREY);
    // Cell 504 lies at x = 504 - 257 = 247, so a point at 244 is just inside the edge. A line of
    // sight above the ground there goes on to the white wall, whose red is far above 10.
    Enter();
    // The far edge of the drawn ground is at cell 504.
    const auto ground_shows_at = [this](float height) { return See({244, 0, height}).x < 10; };
    Load(40);
    // Green 255 times grey 64 / 255 is 64, and the detail doubles it to 128.
    EXPECT_TRUE(Shows(See({200, 0, 40}), {0, 128, 0}));
    EXPECT_FALSE(ground_shows_at(50));

    // Takes the first ground away from the world before other ground is loaded.
    cl.worldmodel->terrain = nullptr;
    Load(100);
    // On purpose, the terrain's display list is rebuilt for new terrain, which would otherwise show the old ground.
    for (const char* commands : {"env_compiled 1", "env_dist 0", "env_dist 8; env_compiled 0"}) {
        Run(commands);
        // The new ground is 100 high, so a look towards 96 meets it and one towards 110 passes
        // over. Ground still at 40 would fail the first check.
        EXPECT_TRUE(ground_shows_at(96)) << commands;
        EXPECT_FALSE(ground_shows_at(110)) << commands;
    }
    EXPECT_TRUE(Shows(SeeAfter("env_dist 9999", {244, 0, 96}), WHITE));
}

}  // namespace
