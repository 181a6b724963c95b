// Flares, halos, the effects of models, the flashlight and the laser sight, and pictures drawn through scripts.
#include <algorithm>

#include "client/lights.h"
#include "client/temp_entities.h"
#include "core/host_state.h"
#include "core/keys.h"
#include "core/resources/model.h"
#include "core/resources/scripts.h"
#include "core/resources/texture.h"
#include "render/draw.h"
#include "render/flares.h"
#include "render/lighting.h"
#include "render/renderer.h"
#include "render/scripted.h"
#include "render/video.h"
#include "sound/channels.h"
#include "tests/render/scene_fixture.h"

namespace {

constexpr vec3 AHEAD{128, 0, 128};

class Effects : public scene_test {
protected:
    // The walls are black, so anything that an effect adds to the picture stands out.
    Effects() { Paint("black"); }

    void AddFlare(const vec3& origin, int type, int alpha = 255)
    {
        R_AddFlareFull(origin, 16, type, alpha, {0, 255, 0}, GL_LoadImageTexture("flare", true, false));
    }

    void Enter(const std::vector<std::string>& options = {})
    {
        // The image must exist before `AddFlare` loads it. It is plain white, so a flare takes its
        // color from the green passed with it.
        WriteImage("flare.tga", WHITE);
        scene_test::Enter(options);
    }
};

int LivingLights()
{
    // This counts over the whole light table, so it also finds lights that are out of view.
    return static_cast<int>(std::ranges::count_if(cl_dlights, R_LightIsAlive));
}

TEST_F(Effects, AFlaresTypeSaysWhatHidesItAndHowLongItLasts)
{
    // The post begins 2 units to the left of the line ahead. The middle of a flare at `AHEAD` is
    // seen past it, while a line from x = 0, y = 0 to the point 9 units to the left crosses x = 62
    // at y = 4.4, inside the post.
    map.Box({60, 2, 100}, {64, 16, 156}, "black");
    Enter();
    const vec3 behind_the_post = AHEAD + vec3{0, 9, 0};
    // Each row gives the type, then whether it shows from inside the wall, over the post, and in a
    // second view without being added again.
    for (const auto& [type, in_wall, over_post, lasts] : {std::tuple{FLARE_PLAIN, false, true, false},
                                                          {FLARE_LASTING, false, true, true},
                                                          {FLARE_UNBLOCKED, true, true, false},
                                                          {FLARE_IN_DEPTH, false, false, false}}) {
        SCOPED_TRACE(type);
        // The room's wall stands at x = 256, so a flare at x = 300 is buried behind it.
        AddFlare({300, 0, 128}, type);
        EXPECT_TRUE(Shows(See(), in_wall ? GREEN : BLACK));
        AddFlare(AHEAD, type);
        EXPECT_TRUE(Shows(See(), GREEN));
        EXPECT_TRUE(Shows(PixelAt(behind_the_post), over_post ? GREEN : BLACK));
        // Nothing was added since the last view, so only a lasting flare can still be there.
        EXPECT_TRUE(Shows(See(), lasts ? GREEN : BLACK));
        // The reset removes the lasting flare, which would otherwise be seen in the round of the
        // next type.
        R_NewMapReset();
        EXPECT_TRUE(Shows(See(), BLACK));
    }
}

// Deliberately, flares expire even when not drawn, so that unseen ones cannot fill the table.
TEST_F(Effects, FlaresAddUpToAFullTableAndExpireUnseen)
{
    Enter();
    // At an alpha of 1 each flare adds about 1 to the green, so the brightness counts the flares
    // that were kept: about 127 of the 200. The rest must be dropped without harm.
    for (int i = 0; i < 200; i++)
        AddFlare(AHEAD, FLARE_PLAIN, 1);
    EXPECT_TRUE(Shows(See(), {0, 127, 0}, 1));

    // Each command keeps the new flare from being drawn. Once drawing is on again the view must
    // stay black, as the flare's time ran out unseen.
    for (const char* commands : {"r_drawflares 0", "r_norefresh 1"}) {
        AddFlare(AHEAD, FLARE_PLAIN);
        EXPECT_TRUE(Shows(SeeAfter(commands), BLACK));
        EXPECT_TRUE(Shows(SeeAfter("r_drawflares 1; r_norefresh 0"), BLACK)) << commands;
    }
}

TEST_F(Effects, AHaloFadesToItsRimAndIsNotSeenFromInside)
{
    Enter();
    model_t& model = *Place("progs/fx_halo.mdl", {200, 0, 128}).model;
    model.glow_radius = 64;
    model.glow_color = {0, 0, 1};
    EXPECT_TRUE(Shows(See(), {0, 0, 255}, 6));
    // (168, 32) is midway between (136, 0), which is 64 units nearer than the halo's middle, and
    // the rim at (200, 64). Half of the full blue is expected there, and none at 66, just past the
    // rim.
    EXPECT_TRUE(Shows(PixelAt({168, 32, 128}), {0, 0, 128}, 6));
    EXPECT_TRUE(Shows(PixelAt({200, 66, 128}), BLACK));
    // From x = 150 the middle is 50 units away, less than the radius of 64, so the eye is inside
    // the halo.
    Look({150, 0, 128});
    EXPECT_TRUE(Shows(See(), BLACK));
}

TEST_F(Effects, EveryModelEffectShowsButNotWhileTheConsoleIsDown)
{
    using enum model_effect;
    map.Box({100, -32, 150}, {156, 32, 160}, "black");  // a ceiling for the lamps
    Enter();
    Run("extra_fx 3; r_autofluor 1");
    clentity_t& entity = Place("progs/fx_any.mdl", AHEAD);
    // The model is held by a reference of its own, because the loop rebuilds the entity as a whole
    // for each effect.
    model_t& model = *entity.model;
    model.script_effects = {0, 0, 50};  // a flare

    for (const model_effect effect :
         {missile,      fire_lamp,      flame_trail, large_fire,   blue_fire,      blue_fire_flicker,
          fireball,     falling_flames, big_fire,    fog_maker,    fog_maker_lite, waterfall,
          spark_shower, alien_blood,    bolt_sparks, sun,          laser,          spike,
          lamp,         candle,         laser_beam,  vore,         entity_effects, wall_smoke,
          flies,        explosion,      glare,       sparking_lamp}) {
        SCOPED_TRACE(static_cast<int>(effect));
        // Whatever the previous effect left behind would be taken for something new.
        ClearEffects();
        entity = {.origin = AHEAD, .angles = {0, 90, 0}, .model = &model, .effect_countdown = 9};
        model.effect = effect;
        // The console comes first: once the effect has run, its remains could not be told from new
        // ones.
        key_dest = key_destination::console;
        EXPECT_FALSE(SomethingAppearsWithin(2));

        key_dest = key_destination::game;
        // With a chance of 1 in 200, missing 3000 times in a row has a probability of about e^-15,
        // or 3 in 10 million, so the test does not fail by luck.
        ASSERT_TRUE(SomethingAppearsWithin(3000));  // the rarest comes once in 200
    }
}

TEST_F(Effects, GibsBubbleUnderWater)
{
    // The water is as black as the walls, so its surface does not count as something seen.
    map.Texture("*water", Plain(BLACK)).Liquid(ROOM_MINS, {256, 256, 64});
    Enter();
    // The water's own fog and bubbles are off, which leaves the gib as the only source.
    Run("r_autofogwater 0; r_autobubbleglobal 0");
    clentity_t& gib = Place("progs/fx_any.mdl", AHEAD);
    gib.model->effect = model_effect::gib;
    EXPECT_FALSE(SomethingAppearsWithin(5));
    // The surface is at z = 64. The gib hung above it at 128 and is now below it.
    gib.origin.z = 32;
    EXPECT_TRUE(SomethingAppearsWithin(100));
}

// On purpose, the light of `use_LIGHT` lives long enough to be seen.
TEST_F(Effects, EachEntityKeepsOneLightOfItsOwnThatReachesTheWorld)
{
    Paint("white");
    // The room is nearly dark, so white on the wall can come only from an entity's light.
    map.ambient = {0.01f, 0.01f, 0.01f};
    WriteCube("progs/cube.mdl", Plain(BLACK));
    folder.Write("scripts/models.txt", "progs/cube.mdl { use_LIGHT }");
    Enter();
    Place("progs/cube.mdl", AHEAD);
    Place("progs/cube.mdl", {-128, 0, 128});  // out of view
    // One frame gives both entities their lights. The view after the wait asks for them again, and
    // the count stays at 2 only if each entity renews its own light instead of taking another.
    Render();
    Wait(FRAME_SECONDS);
    EXPECT_TRUE(Shows(See({256, 64, 128}), WHITE));
    EXPECT_EQ(LivingLights(), 2);
}

TEST_F(Effects, AScriptedBobDoesNotCarryTheEntityAway)
{
    WriteCube("progs/cube.mdl", Plain(RED));
    folder.Write("scripts/models.txt", "progs/cube.mdl { fullbright effects 0 0 5 }");
    Enter();
    Place("progs/cube.mdl", AHEAD);
    // If the bob were added to the entity's stored origin, it would add up over these views and
    // move the cube off its place.
    for (int view = 0; view < 20; view++)
        Render();
    EXPECT_TRUE(Shows(PixelAt(AHEAD), RED));
}

TEST_F(Effects, FeetSoundOnceAStepAndOnlyOnTheGround)
{
    for (const char* name : {"progs/player.mdl", "progs/ogre.mdl"})
        WriteCube(name, Plain(RED));
    Enter({"-simsound"});
    clentity_t& walker = Place("progs/player.mdl", {});
    // Shows one pose and returns the sound that it started, or null. The channels are cleared
    // first, so a sound from an earlier step is not found again.
    const auto step = [&](const char* model, int frame, float height) {
        walker.model = Mod_LoadByName(model, true);
        walker.frame = frame;
        walker.origin = {128, 0, height};
        std::ranges::fill(channels.Dynamic(), channel_t{});
        Render();
        const auto playing = std::ranges::find_if(channels.Dynamic(), &channel_t::sfx);
        return playing == channels.Dynamic().end() ? nullptr : playing->sfx;
    };
    // Without this check a missing sound would be null as well, and the comparison with a silent
    // step would pass for nothing.
    ASSERT_TRUE(cl_effect_sounds.footstep);
    EXPECT_EQ(step("progs/player.mdl", 4, 24), cl_effect_sounds.footstep);
    // The same frame shown again is still the same step.
    EXPECT_EQ(step("progs/player.mdl", 4, 24), nullptr);
    EXPECT_EQ(step("progs/player.mdl", 5, 24), nullptr);
    // A height of 40 lifts the player off the floor, on which it stands at 24.
    EXPECT_EQ(step("progs/player.mdl", 7, 40), nullptr);
    EXPECT_EQ(step("progs/ogre.mdl", 26, 24), cl_effect_sounds.heavy_footstep);
    Run("r_autofoot 1");
    // The ogre takes a new frame, so the silence comes from the setting and not from a repeated
    // step.
    EXPECT_EQ(step("progs/ogre.mdl", 30, 24), nullptr);
}

TEST_F(Effects, TheFlashlightLightsWhatItPointsAtAndTheLaserSightMarksIt)
{
    Paint("white");
    map.ambient = {0.01f, 0.01f, 0.01f};
    Enter();
    SeeAfter("mod_focus 1");
    // Its radius is 100 plus a sixteenth of 400, less the 5 units that it stands off the wall.
    EXPECT_TRUE(Shows(See(), {242, 242, 242}, 6));
    // About 120 units of the light reach the wall, so a spot 150 units to the side gets none of
    // it.
    EXPECT_LT(PixelAt({256, 150, 128}).x, 5);
    // An enormous focus asks for far more lights than the table can hold, and the scene must still
    // be drawn.
    SeeAfter("mod_focus 1000000000");
    EXPECT_GT(LivingLights(), 200);

    // The lights of the flashlight would otherwise still brighten the view in which the beam is
    // measured.
    ClearEffects();
    const vec3 on_the_beam{16.5f, 0, 120};
    EXPECT_TRUE(Shows(SeeAfter("mod_focus 0; mod_lsig 1", on_the_beam), {179, 0, 0}));
    // The first mode draws the beam and also a red mark on the wall. The second leaves the beam
    // out.
    EXPECT_GT(PixelAt(WALL_AHEAD).x, 50);
    EXPECT_LT(SeeAfter("mod_lsig 2", on_the_beam).x, 5);
}

TEST_F(Effects, APictureIsDrawnThroughEveryStageOfItsScript)
{
    // The base picture moves by a quarter of its width each second, and the stage lays green over
    // it at an alpha of 0.25.
    folder.Write("scripts/textures.txt", "base { scroll 0.25 0 stage veil }\n"
                                         "veil { map green set blendfunc 1 set alpha 0.25 }");
    WriteImage("green.tga", GREEN);
    Enter();
    const int texture = GL_LoadTexture("halves", 16, 16, Halves(RED, BLUE).pixels, false, false, INDEXED_PIXEL_BYTES);
    pic_t pic{.width = vid.width, .height = vid.height, .texture = {texture}};
    const auto left_side = [&](int script, double time) {
        pic.script = script;
        host_state.real_time = time;
        // `R_DrawPicScripted` takes screen coordinates, so the 2D projection has to be set up
        // again after each 3D view.
        GL_Setup2D();
        R_DrawPicScripted(0, 0, pic);
        return PixelAt({256, 128, 128});
    };
    const int script = R_FindTextureScript("base");
    // Script 0 stands for none, and a number beyond the table is treated the same way: the plain
    // picture is drawn, without scroll or stage.
    EXPECT_TRUE(Shows(left_side(0, 2), RED));
    EXPECT_TRUE(Shows(left_side(MAX_SCRIPTS + 1, 2), RED));
    // After 4 seconds the picture has scrolled once around, so red is back on the left: 0.75 * 255
    // = 191 of it and 64 of green. After 6 seconds it is half a turn further and blue is there.
    EXPECT_TRUE(Shows(left_side(script, 4), {191, 64, 0}));
    EXPECT_TRUE(Shows(left_side(script, 6), {0, 64, 191}));
}

}  // namespace
