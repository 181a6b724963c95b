// Liquid surfaces, and what surfaces give off: particles and grass.
#include "core/keys.h"
#include "render/scene.h"
#include "tests/render/scene_fixture.h"

namespace {

class Liquids : public scene_test {
protected:
    // Fills the room with liquid up to z = 64. The contents are water whatever the texture is
    // called, so the cases differ only by the texture's name.
    void Flood(const char* texture, paint index)
    {
        map.Texture(texture, Plain(index)).Liquid(ROOM_MINS, {256, 256, 64}, map_contents::water, texture);
    }
};

TEST_F(Liquids, WhatIsBeyondTheSurfaceShowsThroughItAndWhatIsBeforeItDoesNot)
{
    Flood("*water", BLUE);
    folder.Write("progs/sign.spr", WriteSprite({{Plain(RED)}}));
    Enter();
    const vec3 sunk{200, 0, 30};
    // This sign is above the surface and off to the side, so the two do not cover each other in
    // the one view.
    const vec3 floating{200, 64, 100};
    Place("progs/sign.spr", sunk);
    Place("progs/sign.spr", floating);
    Look({0, 0, 200}, {30, 0, 0});
    EXPECT_TRUE(Shows(See(sunk), BLUE));
    // An alpha of 0.25 leaves 0.75 * 255 = 191 of the red sign and adds 64 of the blue water.
    EXPECT_TRUE(Shows(SeeAfter("r_wateralpha 0.25", sunk), {191, 0, 64}));
    EXPECT_TRUE(Shows(PixelAt(floating), RED));
}

TEST_F(Liquids, TheSurfaceCanBeRaisedAndWaves)
{
    Flood("*water", BLUE);
    Enter();
    // The point is on the wall, 10 units above the surface at 64. Raising the water by 16 brings
    // it to 80, over the point.
    const vec3 above_the_waterline{256, 0, 74};
    EXPECT_TRUE(Shows(See(above_the_waterline), WHITE));
    EXPECT_TRUE(Shows(SeeAfter("mod_zwater 16", above_the_waterline), BLUE));

    // The height there is 160 sin(5.12 + t) sin(t) sin(1.28 + t): 13 at t = 1.7, and -13 half a turn later.
    Run("mod_zwater 0; r_wave 160");
    // A wave of 13 lifts the surface to 77, above the 74 looked at, and one of -13 lowers it to
    // 51.
    cl.time = 1.7;
    EXPECT_TRUE(Shows(See(above_the_waterline), BLUE));
    // Half a turn changes the sign of all three sines, and so that of their product.
    Wait(std::numbers::pi);
    EXPECT_TRUE(Shows(See(above_the_waterline), WHITE));
}

// `visible` tells whether the liquid's own surface is drawn, apart from what it gives off.
struct emitter_case {
    const char* texture;
    const char* commands;
    bool visible;
};

class LiquidEmitters : public Liquids, public testing::WithParamInterface<emitter_case> {};

INSTANTIATE_TEST_SUITE_P(Kinds, LiquidEmitters,
                         testing::Values(emitter_case{"*lava", "r_autolava 2", true},
                                         emitter_case{"*lava_fx", "", true},
                                         emitter_case{"*teleport", "r_autotele 1", true},
                                         emitter_case{"*water", "r_autofogwater 1", true},
                                         emitter_case{"*no_draw909", "", false}, emitter_case{"*lus", "", false},
                                         emitter_case{"*lup", "", false}));

TEST_P(LiquidEmitters, EmitOnlyWhileTheGameIsPlayed)
{
    Paint("black");
    // A surface that is drawn gets the black of the walls, so only particles stand out. One that
    // must not be drawn is red, so drawing it would make the first check fail.
    Flood(GetParam().texture, GetParam().visible ? BLACK : RED);
    // The setting has to be in place before `Enter` loads the map, as the liquid's surfaces are
    // divided then.
    folder.Write("vexal.rc", "gl_subdivide_size 32\n");
    Enter();
    // All the automatic emitters are turned off first, so each case depends on its texture's name
    // and its own commands alone.
    Run("r_autolava 0; r_autotele 0; r_autofogwater 0; r_autobubbleglobal 0");
    Run(GetParam().commands);

    key_dest = key_destination::console;
    EXPECT_FALSE(SomethingAppearsWithin(3));
    key_dest = key_destination::game;
    EXPECT_TRUE(SomethingAppearsWithin(100));
}

TEST_F(Liquids, GrassGrowsOnTheSameVerticesInEveryViewAndOnceInAMirror)
{
    WriteCube("textures/grass.mdl", Plain(GREEN));
    folder.Write("scripts/textures.txt", "grey { grass textures/grass.mdl -1 }");
    map.Texture("grx_lawn", Plain(BLACK)).Texture("mirror", Plain(BLACK));
    // Grass grows on the first box because of its texture's name, and on the second because of the
    // script.
    map.Box({150, 32, -16}, {200, 64, 0}, "grx_lawn").Box({150, -64, -16}, {200, -32, 0}, "grey");
    map.Box({256, -256, 0}, {272, 256, 256}, "mirror");
    Enter();
    // The player's own model would be seen in the mirror and add to the count.
    CL_ViewEntity().model = nullptr;
    Look({0, 0, 64});
    const auto tufts = [this](std::string_view commands) {
        SeeAfter(commands);
        // The grass model is a cube of 12 triangles and no other mesh is in view, so this is the
        // number of tufts.
        return scene.entity_poly_count / 12;
    };
    const int scripted = tufts("r_grassdensity 2");
    EXPECT_GE(scripted, 4);
    const int all = tufts("r_grassdensity -1");
    // The top of a box has four corners, so the lawn must add at least 4 tufts to the scripted
    // ones.
    EXPECT_GE(all, scripted + 4);
    // The mirror draws the room a second time, but its tufts must not be counted or planted twice.
    EXPECT_EQ(tufts("r_mirroralpha 0.5"), all);
    EXPECT_EQ(tufts("r_autograss 0"), 0);
}

}  // namespace
