// Entities with meshes and sprites: their placement, poses, shading, shadows, skins and drawing order.
#include "client/items.h"
#include "client/lights.h"
#include "core/resources/mesh.h"
#include "render/efrags.h"
#include "render/renderer.h"
#include "render/scene.h"
#include "render/shading.h"
#include "tests/render/scene_fixture.h"

namespace {

constexpr vec3 AHEAD{128, 0, 128};
constexpr vec3 LEFT{0, 64, 0};

// A cube whose second frame stands 64 units to the left of its first.
model_mesh SteppingCube()
{
    model_mesh mesh = BoxMesh({-8, -8, -8}, {8, 8, 8});
    // The second frame is a copy, so both have the same number of vertices and can be blended one
    // by one.
    mesh.frames.push_back(mesh.frames[0]);
    for (vec3& vertex : mesh.frames[1].poses[0])
        vertex += LEFT;
    return mesh;
}

skin_images Skin(paint index)
{
    indexed_image image = Plain(index);
    // Only the corner pixel differs from `index`, so the faces of a cube still show the plain
    // color.
    image.At(0, 0) = BLACK;
    return {image};
}

class Models : public scene_test {
protected:
    Models()
    {
        // `fullbright` keeps shading out, so these models appear in exactly the color of their
        // skin.
        folder.Write("scripts/models.txt", "progs/one.mdl { fullbright } progs/two.md2 { fullbright }\n"
                                           "progs/cube.mdl { fullbright }");
        WriteImage("progs/green.tga", GREEN);
        // This model has a second, blue skin, so a picked skin can be told from a fallback to the
        // first.
        folder.Write("progs/one.mdl", WriteAliasModel(SteppingCube(), {Skin(GREEN), Skin(BLUE)}));
        folder.Write("progs/two.md2", WriteV2Model(SteppingCube(), {"progs/green.tga"}));
        folder.Write("progs/three.md3", WriteV3Model({{"body", "progs/green.tga", SteppingCube()}}));
        WriteCube("progs/cube.mdl", Plain(RED));
    }
};

TEST_F(Models, TheFirstTwoGenerationsBlendToANewFrameInATenthOfASecond)
{
    Enter();
    for (const char* model : {"progs/one.mdl", "progs/two.md2"}) {
        SCOPED_TRACE(model);
        placed.clear();
        clentity_t& entity = Place(model, AHEAD);
        // The entity has to be drawn once in its first frame, or there would be no pose to blend
        // from.
        EXPECT_TRUE(Shows(See(AHEAD), GREEN));
        entity.frame = 1;
        // Each wait of 0.05 seconds is half of the blend. The second 1.0 shows that the cube stops
        // at the new pose and does not go on past it.
        for (const float way : {0.0f, 0.5f, 1.0f, 1.0f}) {
            EXPECT_TRUE(Shows(See(AHEAD + LEFT * way), GREEN)) << way;
            // 0.3 * 64 is about 19 units beyond the cube's middle, and the cube reaches only 8, so
            // the wall shows there.
            EXPECT_TRUE(Shows(PixelAt(AHEAD + LEFT * (way + 0.3f)), WHITE)) << way;
            Wait(0.05);
        }
    }
}

// Deliberately, frame, skin and pose numbers are checked against the model, or they would index outside its tables.
TEST_F(Models, NumbersThatTheModelLacksFallBack)
{
    Enter();
    // The messages about missing frames are printed only for developers.
    Run("developer 1");
    // The first two kinds go back to frame 0 and say so. The third settles silently on its last
    // frame, which is the one that stands to the left.
    for (const auto& [model, message, place] :
         {std::tuple{"progs/one.mdl", "GL_DrawAliasBlendedFrameShell: no such frame 700\n", AHEAD},
          {"progs/two.md2", "R_SetupV2AliasFrame: no such frame 700\n", AHEAD},
          {"progs/three.md3", "", AHEAD + LEFT}}) {
        placed.clear();
        clentity_t& entity = Place(model, AHEAD);
        entity.frame = 700;
        // None of the models has a skin 250, and green shows that the first skin is used.
        entity.skin = 250;
        entity.angles[YAW] = -360;
        EXPECT_TRUE(Shows(See(place), GREEN)) << model;
        EXPECT_TRUE(Contains(TakeOutput(), message));
    }
}

// On purpose, poses are reset when the model changes, and an entity without a model is skipped; either would
// otherwise read outside a model.
TEST_F(Models, AnotherModelStartsWithoutABlendAndNoModelDrawsNothing)
{
    Enter();
    clentity_t& entity = Place("progs/one.mdl", AHEAD);
    entity.frame = entity.skin = 1;
    // The first view of an entity has nothing to blend from, so it stands in frame 1 at once.
    EXPECT_TRUE(Shows(See(AHEAD + LEFT), BLUE));
    // The cube has a single frame while the entity still asks for frame 1 and skin 1. It must
    // appear in its own place, without a glide from the old model's pose.
    entity.model = Mod_LoadByName("progs/cube.mdl", true);
    EXPECT_TRUE(Shows(See(AHEAD), RED));
    entity.model = nullptr;
    EXPECT_TRUE(Shows(See(AHEAD), WHITE));
}

// Deliberately, an interval of 0 does no harm, where it would divide by zero.
TEST_F(Models, AFrameGroupRunsThroughItsPosesEvenWithoutAnInterval)
{
    model_mesh mesh = SteppingCube();
    // The first frame becomes a group of two poses, the second of which stands to the left.
    mesh.frames[0].poses.push_back(mesh.frames[1].poses[0]);
    folder.Write("progs/one.mdl", WriteAliasModel(mesh, {Skin(GREEN)}, {.group_interval = 0.5f}));
    folder.Write("progs/cube.mdl", WriteAliasModel(mesh, {Skin(RED)}, {.group_interval = 0}));
    Enter();
    Place("progs/one.mdl", AHEAD);
    Place("progs/cube.mdl", AHEAD - vec3{0, 0, 48});
    cl.paused = 1;  // no blending
    cl.time = 20.25;
    // 20.25 / 0.5 is 40.5, so pose 40 % 2 = 0 is shown. Half a second later it is 41.5, which
    // gives pose 1.
    EXPECT_TRUE(Shows(See(AHEAD), GREEN));
    EXPECT_TRUE(Shows(PixelAt(AHEAD - vec3{0, 0, 48}), RED));
    Wait(0.5);
    EXPECT_TRUE(Shows(See(AHEAD + LEFT), GREEN));
}

TEST_F(Models, AMeshGlidesToANewPlaceAndTurnsTheShortWay)
{
    Enter();
    clentity_t& entity = Place("progs/one.mdl", AHEAD);
    // This view records the old place, from which the glide starts.
    Render();
    entity.origin += LEFT;
    for (const float way : {0.0f, 0.5f, 1.0f}) {
        EXPECT_TRUE(Shows(See(AHEAD + LEFT * way), GREEN)) << way;
        Wait(0.05);
    }

    // Its cube swings on an arm of 64 units, which passes to the left at a yaw of 0.
    entity = {.origin = AHEAD, .angles = {0, 320, 0}, .model = entity.model, .frame = 1};
    Render();
    // From 320 to 40 the short way is 80 degrees through 0, so halfway the arm points left. The
    // long way would pass 180 and show the cube on the right.
    entity.angles[YAW] = 40;
    Render();
    Wait(0.05);
    EXPECT_TRUE(Shows(See(AHEAD + LEFT), GREEN));
}

TEST_F(Models, ShadingEasesTowardsTheLightOfTheFloorAndOfDynamicLights)
{
    map.ambient = {0.5f, 0.25f, 0};
    WriteCube("progs/lit.mdl", Plain(WHITE));
    Enter();
    SeeAfter("r_ambient 0");
    // This is a copy, so the easing done by the two direct calls below does not touch the entity
    // that is drawn later.
    clentity_t entity = Place("progs/lit.mdl", AHEAD);
    CL_AddLight(1, AHEAD + LEFT, {.radius = 164, .seconds = 1, .color = {0, 0, 1}});

    // Ambient light of 0.5 counts as 64 and 0.25 as 32. The dynamic light adds its radius less its
    // distance, 164 - 64 = 100, in blue.
    const vec3 light = vec3{64, 32, 100} * 0.005f;
    // Each call goes half of the remaining way to the light: 0.5 after the first and 0.75 after
    // the second. Ten more steps leave about a thousandth.
    EXPECT_TRUE(Shows(R_ShadeEntity(entity).color, light * 0.5f, 0.005f));
    EXPECT_TRUE(Shows(R_ShadeEntity(entity).color, light * 0.75f, 0.005f));

    // The side that faces west is turned 135 degrees from the light, and the top 45.
    for (int frame = 0; frame < 10; frame++)
        Render();
    const vec3 seen = PixelAt(AHEAD);
    // A side turned away loses up to 0.3 of its light. At 135 degrees that is 1 - 0.3 * 0.707 =
    // 0.79, which lies between the two bounds.
    EXPECT_TRUE(seen.z > 255 * light.z * 0.7f && seen.z < 255 * light.z) << seen.z;
    // Red keeps its share of the light whatever the angle: 64 / 100 = 0.64 of the blue.
    EXPECT_NEAR(seen.x, seen.z * 0.64f, 3);
}

TEST_F(Models, TheLightComesFromTheEastAndAboveWhateverTheYaw)
{
    WriteCube("progs/lit.mdl", Plain(WHITE));
    Enter();
    clentity_t& entity = Place("progs/lit.mdl", AHEAD);
    // On purpose, the shade row wraps for a negative yaw, which would otherwise index before the table.
    for (const float yaw : {0.0f, 90.0f, -90.0f, 100.0f, -725.0f}) {
        entity.angles[YAW] = yaw;
        const model_shading shading = R_ShadeEntity(entity);
        const orientation axes = AngleVectors(entity.angles);
        for (byte index = 0; index < VERTEX_NORMAL_COUNT; index++) {
            const vec3& normal = vertex_normals[index];
            // The y axis of a model points to its left while `axes.right` points right, hence the
            // minus.
            const vec3 turned = axes.forward * normal.x - axes.right * normal.y + axes.up * normal.z;
            // This is the cosine of the angle to a direction halfway between east and up. Facing
            // it gives a brightness of 2, and facing away gives 0.7.
            const float facing = (turned.x + turned.z) / std::sqrt(2.0f);
            ASSERT_NEAR(shading.Brightness(index), 1 + facing * (facing < 0 ? 0.3f : 1), 0.06f) << yaw;
        }
    }
}

TEST_F(Models, TheFirstTenNormalsAreLitAsModelsFromElsewhereExpect)
{
    // Rows 0, 4 and 8 of the shading table belong to the yaws 0, 90 and 180.
    constexpr std::pair<float, std::array<float, 10>> ROWS[] = {
        {0, {1.23f, 1.30f, 1.47f, 1.35f, 1.56f, 1.71f, 1.37f, 1.38f, 1.59f, 1.60f}},
        {90, {1.60f, 1.44f, 1.68f, 1.22f, 1.49f, 1.71f, 0.93f, 0.99f, 0.99f, 1.23f}},
        {180, {1.97f, 1.92f, 1.88f, 1.79f, 1.79f, 1.71f, 1.37f, 1.59f, 1.38f, 1.60f}}};
    WriteCube("progs/lit.mdl", Plain(WHITE));
    Enter();
    clentity_t& entity = Place("progs/lit.mdl", AHEAD);
    // The values are spelled out, because models are made for this exact table. The formula in the
    // test above holds only roughly.
    for (const auto& [yaw, row] : ROWS) {
        entity.angles[YAW] = yaw;
        const model_shading shading = R_ShadeEntity(entity);
        // The index is printed as an int, since a byte would come out as a character.
        for (byte index = 0; index < row.size(); index++)
            EXPECT_NEAR(shading.Brightness(index), row[index], 1e-4) << yaw << " " << int{index};
    }
}

TEST_F(Models, ANormalBeyondTheTableIsNeitherBrightenedNorDimmed)
{
    // Each of the six faces has four vertices of its own.
    constexpr int CUBE_VERTICES = 24;
    file_bytes file = WriteAliasModel(BoxMesh({-8, -8, -8}, {8, 8, 8}), {Skin(WHITE)});
    // The vertices of the only frame are the end of the file, and the normal's number is the last
    // byte of each. Stepping back by one vertex at a time sets them all to 255, which is past
    // `VERTEX_NORMAL_COUNT`.
    for (int vertex = 0; vertex < CUBE_VERTICES; vertex++)
        file.rbegin()[vertex * sizeof(mesh_vertex)] = 255;
    folder.Write("progs/lit.mdl", file);
    map.ambient = {0.5f, 0.5f, 0.5f};
    Enter();
    Run("r_ambient 36");
    Place("progs/lit.mdl", AHEAD).light_offset = {0.5f, 0.5f, 0.5f};  // where a light of 64 + 36 settles
    // 100 * 0.005 is half of full light, and with a factor of 1 for the normal that leaves 128 of
    // 255.
    EXPECT_TRUE(Shows(See(AHEAD), {128, 128, 128}));
}

TEST_F(Models, AShadowLiesOnTheFloorAndFadesWithHeight)
{
    Enter();
    Run("r_shadows 1; softshadow 0");
    Look({0, 0, 200}, {45, 0, 0});
    // A cube's top and bottom both fall on the same spot.
    for (const auto& [model, height, alpha] :
         {std::tuple{"progs/one.mdl", 38.0f, 0.5f}, {"progs/one.mdl", 70.0f, 0.0f}}) {
        placed.clear();
        Place(model, {200, 0, height});
        // Two layers darken the spot one after the other, so an alpha of 0.5 leaves a quarter,
        // about 64.
        const float left = 255 * (1 - alpha) * (1 - alpha);
        EXPECT_TRUE(Shows(See({200, 0, 0}), {left, left, left}, 5)) << height;
        EXPECT_TRUE(Shows(PixelAt({200, 20, 0}), WHITE));
    }
    // A model without shading took no light from the map, so its shadow keeps to the floor below it rather than to
    // where the light of another model was found.
    placed.clear();
    // The feet are at 22 - 12 = 10 above the floor. This kind fades over 20 units, so its alpha is
    // 0.5.
    Place("progs/two.md2", {200, 0, 22}).model->mins.z = -12;
    EXPECT_TRUE(Shows(See({196, 0, 0}), GREY));
}

TEST_F(Models, ASecondGenerationShadowLiesWhereTheModelsLightCameFrom)
{
    // The box's top has a lightmap that reaches to x = 192, so the light under x = 188 comes from there.
    map.ambient = {1, 1, 1};
    map.Box({128, -64, 0}, {184, 64, 64}, "white");
    const model_mesh cube = BoxMesh({-8, -8, -8}, {8, 8, 8});
    folder.Write("progs/lit.mdl", WriteAliasModel(cube, {Skin(GREEN)}));
    folder.Write("progs/lit.md2", WriteV2Model(cube, {"progs/green.tga"}));
    Enter();
    Run("r_shadows 1; softshadow 0");
    Look({250, 0, 200}, {45, 180, 0});
    // The box ends at x = 184, so these two points lie on either side of its edge, under the same
    // model.
    constexpr vec3 ON_THE_BOX{182, 0, 64};
    constexpr vec3 ON_THE_FLOOR{192, 0, 0};
    // Both fade by the floor that a trace finds, 10 units below the model's feet; a cube's top and bottom both fall
    // on the shadow.
    for (const auto& [model, fade_height, on_the_box] :
         {std::tuple{"progs/lit.md2", 20.0f, true}, {"progs/lit.mdl", 60.0f, false}}) {
        placed.clear();
        // The low `mins` puts the feet at 150 - 140 = 10, although the cube itself is high up and
        // out of the way.
        Place(model, {188, 0, 150}).model->mins.z = -140;
        // The fade heights of 20 and 60 give an alpha of 0.5 and 0.83, which leave about 64 and 7
        // of 255.
        const float alpha = 1 - 10 / fade_height;
        const float left = 255 * (1 - alpha) * (1 - alpha);
        const vec3 shadowed{left, left, left};
        // The shadow must be in one of the two places and absent from the other, so both are
        // checked for each model.
        EXPECT_TRUE(Shows(See(ON_THE_BOX), on_the_box ? shadowed : ColorOf(WHITE), 5)) << model;
        EXPECT_TRUE(Shows(PixelAt(ON_THE_FLOOR), on_the_box ? ColorOf(WHITE) : shadowed, 5)) << model;
    }
}

TEST_F(Models, AShadowFollowsASlope)
{
    // The ramp climbs 32 units over 128, a quarter of a unit for each unit north, and is 16 high
    // at y = 0.
    map.Ramp({100, -64, 0}, {228, 64, 32}, rising::north, "white");
    Enter();
    Run("r_shadows 1; softshadow 0");
    Look({0, 0, 100}, {30, 0, 0});
    clentity_t& cube = Place("progs/cube.mdl", {164, 0, 60});
    // The turn makes sure that the slope is followed in the world's directions and not in the
    // model's.
    cube.angles[YAW] = 90;
    for (const float y : {-10.0f, 10.0f})
        EXPECT_LT(See({164, y, 16 + y / 4}).y, 128) << y;
}

TEST_F(Models, FullbrightsShowInTheDark)
{
    map.ambient = {0.01f, 0.01f, 0.01f};
    WriteCube("progs/lit.mdl", Plain(FULLBRIGHT_YELLOW));
    Enter();
    Place("progs/lit.mdl", AHEAD);
    // The skin ignores both the dark room and the shading. With `gl_fbr` off it is shaded like any
    // other.
    EXPECT_TRUE(Shows(See(), FULLBRIGHT_YELLOW));
    EXPECT_TRUE(Shows(SeeAfter("gl_fbr 0"), {0, 0, 0}, 8));
}

TEST_F(Models, APlayerWearsTheScoreboardsColors)
{
    // The skin is the third shade of the shirt's row, so the result shows both the new row and the
    // place within it.
    WriteCube("progs/cube.mdl", Plain(static_cast<paint>(SHIRT + 2)));
    Enter();
    Run("firstperson 1");
    clentity_t& player = cl_entities[1];
    // The player numbered 0 is entity 1, and its colormap points at that player's own
    // translations.
    player = {.origin = AHEAD, .model = Mod_LoadByName("progs/cube.mdl", true), .colormap = cl.scores[0].translations};

    for (const auto& [top_color, size_limit, expected] :
         {std::tuple{4, "1024", vec3{64, 32, 0}}, {9, "0", vec3{144, 13 * 16, 0}}}) {
        cl.scores[0].colors = top_color << 4;
        Run(std::string("gl_max_size ") + size_limit);
        // The translated skin is a texture of its own, so it has to be made again after the colors
        // or the size limit change.
        R_TranslateSkin(0);
        EXPECT_TRUE(Shows(See(), expected));
    }
    // Without translation the shirt's original row 1 shows, with the same shade 2.
    EXPECT_TRUE(Shows(SeeAfter("gl_nocolors 1"), {16, 32, 0}));
}

TEST_F(Models, TheWeaponIsDrawnOverWallsUnlessThePlayerCannotShowIt)
{
    Enter();
    Run("r_drawviewmodel 1");
    // The weapon is placed behind the wall at x = 256, so red means that the wall did not hide it.
    cl.viewent = {.origin = {300, 0, 128}, .model = Mod_LoadByName("progs/cube.mdl", true)};
    EXPECT_TRUE(Shows(See(), RED));
    EXPECT_TRUE(Shows(SeeAfter("chase_active 1"), WHITE));
    cl.items |= IT_INVISIBILITY;
    // The camera is back in the player's eyes, so only the invisibility can hide the weapon here.
    EXPECT_TRUE(Shows(SeeAfter("chase_active 0"), WHITE));
    // The item is taken away in the same step, so this view tests the lack of health by itself.
    cl.items = cl.stats[STAT_HEALTH] = 0;
    EXPECT_TRUE(Shows(See(), WHITE));
}

TEST_F(Models, DistantMeshesFadeOut)
{
    // The room is made long enough for the farthest cube, and black, so the red that remains is
    // the cube's share.
    map.Room({-256, -256, 0}, {1600, 256, 256}, "black");
    Enter();
    Run("gl_fademodels 1; gl_cull 1");
    for (const auto& [distance, red] : {std::pair{700.0f, 255.0f}, {1000.0f, 128.0f}, {1250.0f, 0.0f}}) {
        placed.clear();
        // The scale makes the cube 64 units wide, large enough to be hit at this distance.
        Place("progs/cube.mdl", {distance, 0, 128}).scale = 4;
        EXPECT_TRUE(Shows(See(), {red, 0, 0})) << distance;
    }
}

TEST_F(Models, AStaticEntityIsListedOnceWhileOneOfItsLeavesIsInView)
{
    map.Box({100, -8, 0}, {156, 8, 100}, "white");  // cuts the room into leaves around the cube
    Enter();
    clentity_t statue{.origin = {128, 0, 112}, .model = Mod_LoadByName("progs/cube.mdl", true)};
    // The head of the free list is kept, to see that the pieces are given back.
    const efrag_t* free_before = cl.free_efrags;
    R_AddEntityEfrags(statue);
    // A second piece means that the statue touches more than one leaf, without which the count
    // below would prove nothing.
    ASSERT_TRUE(statue.efrags && statue.efrags->entity_next);

    for (int view = 0; view < 2; view++) {
        EXPECT_TRUE(Shows(See(statue.origin), RED));
        // 12 triangles are one cube, so it was listed once although several leaves hold it, and
        // listed again in the next view.
        EXPECT_EQ(scene.entity_poly_count, 12);
    }
    R_RemoveEntityEfrags(statue);
    EXPECT_TRUE(Shows(See(statue.origin), WHITE));
    EXPECT_EQ(cl.free_efrags, free_before);

    // With an empty free list the statue cannot be linked, and this must end in a message.
    cl.free_efrags = nullptr;
    R_AddEntityEfrags(statue);
    EXPECT_TRUE(Contains(TakeOutput(), "Too many efrags!\n"));
}

TEST_F(Models, SpritesCycleWrapAndScale)
{
    folder.Write("progs/sign.spr", WriteSprite({{Plain(RED)}, {Plain(GREEN), Plain(BLUE)}}, {.group_interval = 0.25f}));
    Enter();
    clentity_t& sign = Place("progs/sign.spr", AHEAD);
    // There are only frames 0 and 1, so the number 2 ends up at the red first frame.
    sign.frame = 2;
    EXPECT_TRUE(Shows(See(), RED));
    // The sprite reaches 8 units from its middle, so 12 is outside. At a scale of 2 it reaches 16
    // and covers the point.
    EXPECT_TRUE(Shows(PixelAt(AHEAD + vec3{0, 12, 0}), WHITE));
    sign.scale = 2;
    EXPECT_TRUE(Shows(See(AHEAD + vec3{0, 12, 0}), RED));

    sign.frame = 1;
    // 20.1 / 0.25 is 80.4, an even step and so the first picture. The sync base makes it 20.35 /
    // 0.25 = 81.4, an odd step, and the second picture shows.
    cl.time = 20.1;
    EXPECT_TRUE(Shows(See(), GREEN));
    sign.sync_base = 0.25f;
    EXPECT_TRUE(Shows(See(), BLUE));
}

TEST_F(Models, SpritesBlendFromFarToNearAndMayShowThroughWalls)
{
    folder.Write("progs/sign.spr", WriteSprite({{Plain(RED)}, {Plain(BLUE)}}));
    folder.Write("progs/plate.spr", WriteSprite({{Plain(GREEN)}}, {.oriented = true}));
    // A separate room behind the wall gives the buried sprite an open space to be in.
    map.Room({272, -64, 64}, {400, 64, 192}).Entity("info_null", {300, 0, 128});
    Enter();
    // The nearer sprite is placed first, so the blend comes out right only if drawing is ordered
    // by distance. Half of red over blue gives (128, 0, 127).
    Place("progs/sign.spr", AHEAD).alpha = 0.5f;
    clentity_t& far = Place("progs/sign.spr", {200, 0, 128});
    far.frame = 1;
    EXPECT_TRUE(Shows(See(), {128, 0, 127}));

    placed.clear();
    clentity_t& buried = Place("progs/sign.spr", {300, 0, 128});
    // The first code obeys the wall, the second draws over it, and the third draws on top only
    // where the sprite could be seen anyway.
    for (const auto& [code, color] :
         {std::pair{EFFECT_NONE, WHITE}, {EFFECT_SPRITE_ON_TOP, RED}, {EFFECT_SPRITE_ON_TOP_IF_SEEN, WHITE}}) {
        buried.effect_code = code;
        EXPECT_TRUE(Shows(See(), color)) << code;
    }

    clentity_t& plate = Place("progs/plate.spr", AHEAD);
    EXPECT_TRUE(Shows(See(AHEAD + vec3{0, 4, 0}), GREEN));
    // An oriented sprite does not turn to the viewer. At a yaw of 90 it is seen edge on, so a
    // point 4 units to the side shows the wall.
    plate.angles[YAW] = 90;
    EXPECT_TRUE(Shows(See(AHEAD + vec3{0, 4, 0}), WHITE));
}

}  // namespace
