// Models of every kind, images, wads and scripts.

#include "core/cache.h"
#include "core/resources/model.h"
#include "core/resources/scripts.h"
#include "core/resources/wad.h"
#include "sample/writers/map.h"
#include "sample/writers/models.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

std::vector<file_bytes> StartModels(test_engine& engine)
{
    engine.StartDedicated();
    map_source map;
    map.Room({0, 0, 0}, {64, 64, 64}, {"+0wall", "*water", "sky"}).Light({32, 32, 32});
    map.BrushEntity("func_wall").Box({0, 0, 0}, {8, 8, 8});
    const file_bytes version29 = BuildMap(map).bsp;
    map.version = 30;
    map.world_keys = {{"wad", "a.wad;b.wad"}, {"fog", "1 1 1 1"}};
    map.embedded_pack = {{"a", {1}}};

    model_mesh box = BoxMesh({0, 0, 0}, {8, 8, 8});
    const indexed_image skin(4, 4, 230);
    std::vector seeds{version29, BuildMap(map).bsp, WriteV2Model(box, {"skin"}), WriteV3Model({{"side", "skin", box}}),
                      WriteSprite({{skin}, {skin, skin}})};
    box.frames.push_back({"group", {box.frames[0].poses[0], box.frames[0].poses[0]}});
    seeds.push_back(WriteAliasModel(box, {{skin}, {skin, skin}}));
    return seeds;
}

void LoadModel(test_engine& engine, byte_span input)
{
    engine.folder.Write("input.mdl", input);
    ErrorOf([] {
        const model_t* model = Mod_LoadByName("input.mdl", true);
        if (const bsp_leaf_t* leaf = model ? Mod_PointInLeaf({32, 32, 32}, model) : nullptr)
            Mod_LeafVisibility(leaf, model);
    });
    Cache_Flush_f();
    Host_ClearMemory();
}

std::vector<file_bytes> StartImages(test_engine& engine)
{
    engine.StartCore();
    const rgba_image image(3, 2, {1, 2, 3});
    std::vector seeds{WriteTga(image), WriteTga(image, {.run_length = true}), WritePcx({3, 2, 200}, SamplePalette())};
    for (const std::string name : {"seed.jpg", "seed.png"}) {
        engine.folder.Write(name, "");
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

std::vector<file_bytes> StartWads(test_engine& engine)
{
    engine.StartDedicated();
    return {WriteWad2({{"a", {2, 2}}}), WriteWad3({{"a", {16, 16}}}, SamplePalette())};
}

void ReadWad(test_engine& engine, byte_span input)
{
    engine.folder.Write("input.wad", input);
    W_LoadTextureWadFile("input.wad", true);
    W_GetTexture("a");
    ErrorOf([] {
        W_LoadWadFile("input.wad");
        W_ReadPicture(W_GetLumpName("a"));
    });
    Host_ClearMemory();
}

std::vector<file_bytes> StartScripts(test_engine& engine)
{
    engine.StartCore();
    return {TextBytes("a { stage b anim 2 x y set alpha 1 turb 1 2 detail d 1 } b { stage a effects 1 2 3 corona 9 }")};
}

void ReadScripts(test_engine& engine, byte_span input)
{
    engine.folder.Write("scripts/textures.txt", input);
    engine.folder.Write("scripts/models.txt", input);
    R_LoadTextureScripts();
    R_LoadModelScripts();
    ErrorOf([] { R_FindTextureScript("a"); });
    model_t model{.name = "b"};
    R_ApplyModelScript(model);
}

const bool registered = RegisterFuzzTarget({"model", StartModels, LoadModel}) &&
                        RegisterFuzzTarget({"image", StartImages, DecodeImage}) &&
                        RegisterFuzzTarget({"wad", StartWads, ReadWad}) &&
                        RegisterFuzzTarget({"effect_scripts", StartScripts, ReadScripts});

}  // namespace
