// Maps, models of every kind, images and effect scripts. What loads is also traced through and drawn.

#include "client/state.h"
#include "core/resources/image.h"
#include "core/resources/model.h"
#include "core/resources/scripts.h"
#include "render/picture_scripts.h"
#include "sample/writers/models.h"
#include "server/server.h"
#include "server/world.h"
#include "tests/fuzz/harness.h"

namespace {

// Four targets feed files to the loaders and then use what was loaded: maps are traced through and
// played, models are drawn as entities, images are decoded, and one text serves as every effect
// script. The Start functions build well-formed seeds. The targets that need a game write the
// input under fixed names, load and show it, and end with ResetGame; those for maps and models
// then call ForgetMesh, or the next input could meet the mesh of the last one.
constexpr vec3 ACROSS_THE_ROOM{200, 30, -20};

// A mesh outlives its level, and any input may be one.
void ForgetMesh(const char* name)
{
    // A model without cached data has nothing to free. With the data gone, the next load under
    // this name has to read the file again.
    if (model_t* model = Mod_FindOrAddName(name); model->cache.data)
        Cache_Free(model->cache);
}

std::vector<file_bytes> StartMaps(test_engine& engine)
{
    StartGame(engine);
    map_source map = SmallMap();
    const file_bytes version29 = BuildMap(map).bsp;
    // The same source is built a second time, now with another version number, world keys and a
    // pack, which the first seed lacks.
    map.version = 30;
    map.world_keys = {{"wad", "a.wad;b.wad"}, {"fog", "1 1 1 1"}};
    map.embedded_pack = {{"a", {1}}};

    map_source bare;
    bare.Texture("mirror", {16, 16}).Room({-32, -32, -32}, {32, 32, 64}, "mirror");
    const file_bytes mirrors = BuildMap(bare).bsp;
    // `bare` grows after its first build, so the third seed has mirrors alone and the fourth adds
    // sky and lava.
    bare.Texture("sky", {256, 128, 1}).Texture("*lava", {16, 16}).Sky({-32, -32, 64}, {32, 32, 80});
    bare.Liquid({-32, -32, -32}, {32, 32, -24}, map_contents::lava, "*lava");
    return {version29, BuildMap(map).bsp, mirrors, BuildMap(bare).bsp};
}

void Survey(const model_t& map)
{
    for (const bsp_leaf_t& leaf : map.leafs)
        Mod_LeafVisibility(&leaf, &map);
    Mod_PointInLeaf(PLAYER_ORIGIN, &map);
    for (const hull_t& hull : std::span(map.hulls).first(3)) {
        // The whole way, from fraction 0 to 1, is traced in each of the three hulls. The result is
        // dropped, as only the walk through the input's nodes matters here.
        trace_t trace = SV_InitTrace(ACROSS_THE_ROOM);
        SV_RecursiveHullCheck(hull, hull.first_clip_node, 0, 1, PLAYER_ORIGIN, ACROSS_THE_ROOM, trace);
    }
}

void PlayMap(test_engine& engine, byte_span input)
{
    engine.folder.Write("maps/input.bsp", input);
    NarrowLevelMemory(input);
    Attempt([] {
        RunCommands("r_mirroralpha 0.5; gl_keeptjunctions 0; map input");
        if (!sv.active)
            return;
        Survey(*sv.world_model);
        for (int frame = 0; frame < 8 && sv.active; frame++) {
            // Pitch alternates between -30 and 30 while yaw goes round in thirds, so frames 0 to 5
            // show all six pairs: frame 3 has pitch 30 and yaw 360, which is 0 again. Frames 6 and
            // 7 repeat the first two.
            cl.viewangles = {static_cast<float>(frame % 2 * 60 - 30), static_cast<float>(frame * 120), 0};
            RunFrames(1);
        }
    });
    ResetGame(engine);
    ForgetMesh("maps/input.bsp");
}

std::vector<file_bytes> StartModels(test_engine& engine)
{
    StartGame(engine);
    model_mesh box = BoxMesh({0, 0, 0}, {8, 8, 8});
    box.frames.push_back(box.frames[0]);
    const indexed_image skin(4, 4, 230);
    std::vector seeds{WriteV2Model(box, {"textures/shiny"}), WriteV3Model({{"side", "textures/shiny", box}}),
                      WriteSprite({{skin}, {skin, skin}})};
    // Comes after the other three seeds are written, so the alias model alone has a frame with two
    // poses.
    box.frames[1].poses.push_back(box.frames[0].poses[0]);
    seeds.push_back(WriteAliasModel(box, {{skin}, {skin, skin}}));
    return seeds;
}

// The player's model as another player, as a weapon and standing about, in poses and skins that it may not have.
packet ModelsInView(float time, int frame)
{
    constexpr int UPDATE = UPD_SIGNAL | UPD_MOREBITS | UPD_MODEL | UPD_FRAME | UPD_COLORMAP | UPD_SKIN | UPD_ORIGIN1;
    packet messages = Packet().Time(time).Player(100).Stat(STAT_WEAPON, PLAYER_MODEL);
    messages.Entity(1, PLAYER_MODEL, PLAYER_ORIGIN).Entity(5, SLAB_MODEL, {});
    // The bytes stand in the order of the flags: with `frame` at 1, entity 3 gets frame 2, colour
    // map 0 and skin 1. The seeds' meshes have just the frames 0 and 1.
    for (const int entity : {2, 3, 4})
        messages.Short(UPDATE).Bytes({entity, PLAYER_MODEL, frame + entity % 2, entity % 3, entity - 2}).Coord(50);
    return messages.Bytes({svc_updatecolors, 1, 0x4d});
}

void ShowModels(test_engine& engine)
{
    PlayMessages(engine, {SignOnPacket(2), ModelsInView(1.04f, 0), ModelsInView(1.09f, 1)});
}

// Whatever the loader refuses ends only the game. Drawing may raise no error.
void DrawModel(test_engine& engine, byte_span input)
{
    engine.folder.Write("progs/player.mdl", input);
    NarrowLevelMemory(input);
    // ShowModels stands outside Attempt, so an error raised while drawing escapes to the caller.
    if (Attempt([] { Mod_LoadByName("progs/player.mdl", true); }))
        ShowModels(engine);
    ResetGame(engine);
    ForgetMesh("progs/player.mdl");
}

std::vector<file_bytes> StartImages(test_engine& engine)
{
    engine.StartCore();
    const rgba_image image(3, 2, {1, 2, 3});
    std::vector seeds{WriteTga(image), WriteTga(image, {.run_length = true}), WritePcx({3, 2, 200}, SamplePalette())};
    for (const std::string name : {"seed.jpg", "seed.png"}) {
        engine.folder.Write(name, "");
        // ImageMagick brings the `rose:` picture with it, so no image has to be kept as a source.
        RunTool("convert rose: -resize 20x -strip " + engine.folder.Path(name));
        seeds.push_back(TextBytes(engine.folder.Read(name)));
    }
    return seeds;
}

void DecodeImage(test_engine&, byte_span input)
{
    for (const auto decode : {LoadTGA, LoadPCX, LoadJPG, LoadPNG})
        decode(input, "input");
}

std::vector<file_bytes> StartScripts(test_engine& engine)
{
    StartGame(engine);
    return {TextBytes("floor { stage b anim 2 x y set alpha 1 set animtime 1 turb 1 2 detail textures/shiny 1 }\n"
                      "b { map textures/shiny scroll 1 1 turbvert 1 set envmap 1 set blendfunc 1 set texscale 2 }"),
            TextBytes("floor { grass progs/flame.mdl 9 smokefire 1 2 fsnow } +0wall { water } *water { istele }"),
            TextBytes("progs/player.mdl { effects 1 2 3 flags 4 corona 9 use_LUX use_FIRE2 use_GIB fullbright }"),
            TextBytes("1 { file dusk delay 2 set alpha 1 set xsize 8 set ysize 8 }"), TextBytes("8 16 24 the pool\n")};
}

// Each reader skips what it does not understand, so one text serves them all.
void UseScripts(test_engine& engine, byte_span input)
{
    for (const char* name :
         {"scripts/textures.txt", "scripts/models.txt", "scripts/crosshair.txt", "scripts/skybox.txt", "locs/room.loc"})
        engine.folder.Write(name, input);
    // The readers come after all five writes and before ShowModels, so that the models are shown
    // with the input's settings in place.
    R_LoadTextureScripts();
    R_LoadModelScripts();
    Draw_LoadCrosshairScript();
    R_LoadSkyboxScript();
    R_ApplyModelScript(*Mod_FindOrAddName("progs/player.mdl"));
    ShowModels(engine);
    ResetGame(engine);
}

const bool registered = RegisterFuzzTarget({"map", StartMaps, PlayMap}) &&
                        RegisterFuzzTarget({"model", StartModels, DrawModel}) &&
                        RegisterFuzzTarget({"image", StartImages, DecodeImage}) &&
                        RegisterFuzzTarget({"effect_scripts", StartScripts, UseScripts});

}  // namespace
