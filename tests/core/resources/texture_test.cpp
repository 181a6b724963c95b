// What reaches OpenGL: uploads, the image search, and the images that maps, models and scripts choose.
#include "core/resources/texture.h"

#include <GL/gl.h>

#include "core/resources/mesh.h"
#include "core/resources/scripts.h"
#include "core/resources/sprite.h"
#include "core/resources/texture_binding.h"
#include "core/resources/upcalls.h"
#include "render/variables.h"
#include "sample/writers/map.h"
#include "sample/writers/models.h"
#include "tests/support/engine_test.h"

namespace {

// Uploads textures directly or through maps, models, sprites and scripts, then reads sizes, texels
// and filters back from OpenGL to see which image was chosen. The query helpers bind the texture
// they ask about and leave it bound, and they need the context that StartClient sets up. Test
// images are mostly plain fills, told apart by their red or by a palette colour. Files that the
// start itself reads, such as packs and texture scripts, have to be written before StartClient.
int LevelParameter(int texture, GLenum parameter, int level = 0)
{
    int value = 0;
    GL_Bind(texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, parameter, &value);
    return value;
}

std::pair<int, int> SizeOf(int texture, int level = 0)
{
    return {LevelParameter(texture, GL_TEXTURE_WIDTH, level), LevelParameter(texture, GL_TEXTURE_HEIGHT, level)};
}

rgba Texel(int texture, int index = 0)
{
    // SizeOf also leaves the texture bound, which glGetTexImage relies on. Texels come row by row,
    // so index 1 is the second one of the first row.
    const auto [width, height] = SizeOf(texture);
    std::vector<rgba> texels(width * height);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels.at(index);
}

int MinifyFilter(int texture)
{
    int filter = 0;
    GL_Bind(texture);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    return filter;
}

int Upload(const char* name, int width, int height, byte index, bool mipmap = true, bool alpha = false)
{
    return GL_LoadTexture(name, width, height, std::vector(width * height, index), mipmap, alpha, INDEXED_PIXEL_BYTES);
}

class Textures : public engine_test {
protected:
    // An image that can be told by its red.
    void WriteImage(const std::string& name, byte red) { folder.Write(name, WriteTga({4, 4, {red, 0, 0}})); }
};

TEST_F(Textures, AreReusedOnlyForTheSameNameSizeAndPixels)
{
    StartClient();
    Run("developer 1");
    const int first = Upload("wall", 8, 8, 1);
    EXPECT_EQ(Upload("wall", 8, 8, 1), first);
    EXPECT_EQ(Upload("Wall", 8, 8, 1), first + 1);
    EXPECT_EQ(TakeOutput(), "");
    EXPECT_EQ(Upload("wall", 8, 8, 2), first + 2);
    // 4 x 16 and 8 x 8 both make 64 equal pixels, so the size alone keeps these two apart.
    EXPECT_EQ(Upload("wall", 4, 16, 1), first + 3);
    // On purpose, changed pixels under a used name are found again under their new record; they used to be
    // uploaded afresh, and a texture that two maps share, on every load.
    EXPECT_EQ(Upload("wall", 8, 8, 2), first + 2);
    EXPECT_TRUE(Contains(TakeOutput(), "GL_LoadTexture: cache mismatch"));
    EXPECT_EQ(Texel(first), palette_rgba[1]);
    EXPECT_EQ(Texel(first + 2), palette_rgba[2]);
}

// On purpose, a texture is recorded only once its pixels are uploaded; one whose upload failed half-way, as when memory
// ran out, was handed without them to the next load of its name.
TEST_F(Textures, AnUploadThatFailsLeavesNothingForTheNextLoadOfItsName)
{
    StartClient();
    // Eight bytes are what 2 x 2 pixels of two bytes need, so the pixel format is the only thing
    // to refuse.
    const std::vector<byte> pixels(2 * 2 * 2, 1);
    // The second round is the real check: a record left by the first would be found by name, size
    // and pixels, and returned without an error.
    for (int attempt = 0; attempt < 2; attempt++) {
        EXPECT_EQ(ErrorOf([&] { GL_LoadTexture("odd", 2, 2, pixels, true, false, 2); }),
                  "GL_LoadTexture: unknown bytesperpixel\n")
            << attempt;
    }
}

TEST_F(Textures, GrowToPowersOfTwoWithinTheLimitsAndKeepAlphaOnlyWhenAsked)
{
    StartClient();
    const int odd = Upload("odd", 3, 5, 1);
    EXPECT_EQ(SizeOf(odd), std::pair(4, 8));
    // The levels of a 4 x 8 texture go 4 x 8, 2 x 4, 1 x 2, 1 x 1, so level 3 is the last.
    EXPECT_EQ(SizeOf(odd, 3), std::pair(1, 1));
    EXPECT_EQ(SizeOf(Upload("speck", 1, 1, 1)), std::pair(2, 2));
    EXPECT_EQ(SizeOf(Upload("wide", 2000, 100, 1)), std::pair(1024, 128));
    // OpenGL reports a size of 0 for a level that was never uploaded, which shows that there are
    // no mip levels.
    EXPECT_EQ(SizeOf(Upload("flat", 8, 8, 1, false), 1), std::pair(0, 0));
    Run("gl_max_size 64");
    EXPECT_EQ(SizeOf(Upload("capped", 256, 32, 1)), std::pair(64, 32));

    EXPECT_EQ(Texel(Upload("clear", 2, 2, 255, true, true)).alpha, 0);
    EXPECT_EQ(Texel(Upload("solid", 2, 2, 255, true, false)).alpha, 255);
}

TEST_F(Textures, TheFilterModeReachesThoseWithMipLevels)
{
    StartClient();
    const int mipmapped = Upload("mipmapped", 4, 4, 1);
    const int flat = Upload("flat", 4, 4, 1, false);
    EXPECT_EQ(Run("gl_texturemode"), "GL_LINEAR_MIPMAP_LINEAR\n");
    // Filter names match in any case, and a bad one leaves the mode as it was, so the last command
    // still prints GL_NEAREST.
    EXPECT_EQ(Run("gl_texturemode gl_nearest; gl_texturemode blurry; gl_texturemode"), "bad filter name\nGL_NEAREST\n");
    EXPECT_EQ(MinifyFilter(mipmapped), GL_NEAREST);
    EXPECT_EQ(MinifyFilter(flat), GL_LINEAR);
}

TEST_F(Textures, TheSearchGoesByFolderThenPrefixThenFormat)
{
    StartClient();
    EnterMap("start");
    const std::string order[] = {
        "textures/classic_#ogre.tga",
        "textures/vantorel_#ogre.tga",
        "textures/progs/#ogre.tga",
        "textures/#ogre.tga",
        "#ogre.tga",
        "textures/start/skins/#ogre.tga",
        "skins/#ogre.tga",
        "textures/skins/#ogre.tga",
        "textures/models/skins/#ogre.tga",
    };
    // Each image's red is its place in the list, so the colour found tells which file won.
    for (byte red = 0; const std::string& name : order)
        WriteImage(name, red++);
    // The search must find the best file left, which is then removed to let the next one win. The
    // name asked for has its "*" turned into "#" and its ".mdl_0" dropped.
    for (byte red = 0; const std::string& name : order) {
        EXPECT_EQ(loadimage("skins/*ogre.mdl_0", true).value().pixels[0].red, red++) << name;
        folder.Remove(name);
    }
    EXPECT_FALSE(loadimage("skins/*ogre.mdl_0", true));
    EXPECT_TRUE(Contains(TakeOutput(), "'skins/#ogre' external texture not found"));

    folder.Write("textures/wall.pcx", WritePcx({2, 2, 1}, SamplePalette()));
    EXPECT_TRUE(loadimage("wall", false));
    // The .tga is tried before the .pcx, and a damaged one ends the search: the good .pcx is still
    // there but is not used.
    folder.Write("textures/wall.tga", "damaged");
    EXPECT_FALSE(loadimage("wall", false));
}

TEST_F(Textures, TheModelsFolderIsSearchedInsidePacksToo)
{
    folder.Write("extra.pak", WritePack({{"textures/models/ogre.tga", WriteTga({2, 2})}}));
    StartClient();
    EXPECT_TRUE(loadimage("ogre", false));
}

const bsp_texture_t& TextureNamed(const model_t& map, std::string_view name)
{
    for (const bsp_texture_t* texture : map.textures) {
        if (texture->name == name)
            return *texture;
    }
    throw std::logic_error("the map lacks that texture");
}

TEST_F(Textures, AMapPrefersImagesAndGivesFullbrightsAnOverlay)
{
    // Index 224 is the first fullbright colour and 223 the last ordinary one, so the overlay shows
    // the single texel at (1, 0) and is clear elsewhere.
    indexed_image lamp(16, 16, 223);
    lamp.At(1, 0) = 224;
    map_source source;
    source.Room({0, 0, 0}, {64, 64, 64}).Texture("lamp", lamp).Texture("nofbr_lamp", lamp).Texture("snowlamp", lamp);
    source.Texture("panel", {32, 16, 1}).Texture("absent", {64, 64, 1}, true);
    // The first fog number is not a colour: red gets 0.2 and green 0.3, and blue, with no fourth
    // number, keeps its value from before the load. The second key is recognised despite its
    // underscore and trailing space.
    source.world_keys = {{"fog", "0.1 0.2 0.3"}, {"_fog_end ", "900"}};
    folder.Write("maps/room.bsp", BuildMap(source).bsp);
    WriteImage("textures/panel.tga", 77);
    // The two colours differ by one step of blue and sit on either side of the limit: the darker
    // texel becomes clear, the other opaque.
    rgba_image luma(2, 2, {11, 11, 10});
    luma.At(1, 0) = {11, 11, 11};
    // Deliberately, a luma image is read at its own size, smaller than its texture's; it used to be read past its end.
    folder.Write("textures/panel_luma.tga", WriteTga(luma));
    StartClient();
    const float blue = gl_fogblue.value;
    const model_t& map = *Mod_LoadByName("maps/room.bsp", true);

    const int overlay = TextureNamed(map, "lamp").fullbright_texture;
    EXPECT_EQ(Texel(overlay, 0).alpha, 0);
    EXPECT_EQ(Texel(overlay, 1), palette_rgba[224]);
    EXPECT_EQ(TextureNamed(map, "nofbr_lamp").fullbright_texture, NO_FULLBRIGHT);
    EXPECT_EQ(TextureNamed(map, "snowlamp").fullbright_texture, NO_FULLBRIGHT);
    EXPECT_EQ(TextureNamed(map, "absent").width, 16);

    const bsp_texture_t& panel = TextureNamed(map, "panel");
    // The image is 4 x 4, but the texture keeps the map's 32, since a map's texture coordinates
    // are counted in texels of the original size.
    EXPECT_EQ(panel.width, 32);
    EXPECT_EQ(Texel(panel.texture_number).red, 77);
    EXPECT_EQ(Texel(panel.fullbright_texture, 0).alpha, 0);
    EXPECT_EQ(Texel(panel.fullbright_texture, 1).alpha, 255);

    EXPECT_FLOAT_EQ(gl_fogred.value, 0.2f);
    EXPECT_FLOAT_EQ(gl_foggreen.value, 0.3f);
    EXPECT_EQ(gl_fogblue.value, blue);
    EXPECT_EQ(gl_fogend.value, 900);
}

TEST_F(Textures, AVersion30MapTakesPixelsFromItselfOrItsWads)
{
    // Of each path only the file name counts, with either kind of slash, and it is looked up under
    // textures/. The empty entries around the outer semicolons are skipped, so two wads are
    // announced.
    map_source source{.version = 30, .world_keys = {{"wad", ";c:\\maps\\none.wad;/art/stone.wad;"}}};
    source.palette[1] = {10, 20, 30};
    source.Room({0, 0, 0}, {64, 64, 64}).Texture("own", {16, 16, 1}).Texture("{fence", {16, 16, 0}, true);
    folder.Write("maps/room.bsp", BuildMap(source).bsp);
    // The wad's name for the fence differs in case and its size from the map's 16 x 16. Its width
    // of 32 is the one used, and index 255 becomes clear.
    folder.Write("textures/stone.wad", WriteWad3({{"{FENCE", {32, 16, 255}}}, source.palette));
    StartClient();
    const model_t& map = *Mod_LoadByName("maps/room.bsp", true);

    EXPECT_EQ(TakeOutput(), " *Loading wad data 'textures/none.wad'  \n *Loading wad data 'textures/stone.wad'  \n");
    EXPECT_EQ(Texel(TextureNamed(map, "own").texture_number), (rgba{10, 20, 30, 255}));
    const bsp_texture_t& fence = TextureNamed(map, "{fence");
    EXPECT_EQ(fence.width, 32);
    EXPECT_TRUE(fence.has_alpha);
    EXPECT_EQ(Texel(fence.texture_number).alpha, 0);
}

TEST_F(Textures, MeshesAndSpritesFindTheirImagesByNumberAndByFallbackNames)
{
    const model_mesh box = BoxMesh({0, 0, 0}, {8, 8, 8});
    const indexed_image plain(4, 4, 0);
    folder.Write("progs/old.mdl", WriteAliasModel(box, {{plain}, {plain}}));
    folder.Write("progs/newer.md2", WriteV2Model(box, {"skins/named.pcx", "skins/missing.pcx"}));
    folder.Write("progs/puff.spr", WriteSprite({{plain}, {plain, plain}}));
    // The number after the name is the skin's, so this image replaces the second skin while the
    // first keeps its own pixels. For a sprite's group it is frame times 100 plus picture: frame
    // 1, picture 1 gives 101. The missing second skin of the .md2 falls back to the image named
    // after the model.
    WriteImage("progs/old_1.tga", 1);
    WriteImage("skins/named.tga", 2);
    WriteImage("progs/newer.tga", 3);
    WriteImage("progs/puff_101.tga", 4);
    StartClient();

    const alias_header_t& old = Mod_AliasData(Mod_LoadByName("progs/old.mdl", true));
    EXPECT_EQ(Texel(old.skins[0].textures[3]), palette_rgba[0]);
    EXPECT_EQ(Texel(old.skins[1].textures[3]).red, 1);
    const alias_v2_header_t& newer = Mod_V2Data(Mod_LoadByName("progs/newer.md2", true));
    EXPECT_EQ(Texel(newer.skin_textures[0]).red, 2);
    EXPECT_EQ(Texel(newer.skin_textures[1]).red, 3);
    EXPECT_EQ(Texel(Mod_LoadByName("progs/puff.spr", true)->sprite->frames[1].pictures[1].texture_number).red, 4);
}

TEST_F(Textures, SkinFilesNumberTheDefaultFirstAndAcceptAnyLineEnding)
{
    const model_mesh box = BoxMesh({0, 0, 0}, {8, 8, 8});
    folder.Write("progs/tris.md3", WriteV3Model({{"head", "art/own.tga", box}, {"body", "art/own.tga", box}}));
    // A surface that a skin file leaves out, or whose image is missing, takes the mesh's own
    // image: "blue" gives head 3 and body 1. Lines without a comma or a path, and names of no
    // surface, have no effect.
    folder.Write("progs/tris_blue.skin", "head,blue\r\nbody,missing\r\ntag_arm,\r\nno comma\r\n");
    // On purpose, bare line feeds keep the last character of each path; they used to lose it.
    folder.Write("progs/tris_default.skin", "tail,red\nhead,usual\nbody,blue");
    folder.Write("extra.pak", WritePack({{"progs/tris_red.skin", TextBytes("body,red\n")},
                                         {"progs/tris/other.skin", TextBytes("head,red\n")}}));
    for (byte red = 1; const std::string name : {"own", "usual", "blue", "red"})
        WriteImage("textures/" + name + ".tga", red++);
    StartClient();

    const model_v3_header_t& data = Mod_V3Data(Mod_LoadByName("progs/tris.md3", true));
    // The file in the subfolder progs/tris/ is not a skin of this mesh, so three are counted.
    ASSERT_EQ(data.skin_count, 3);
    std::vector<int> reds;
    for (int skin = 0; skin < data.skin_count; skin++) {
        for (const model_v3_surface& surface : data.surfaces)
            reds.push_back(Texel(surface.skin_textures[skin]).red);
    }
    EXPECT_EQ(reds, (std::vector{2, 3, 1, 4, 3, 1}));  // the default, the pack's, and the older folder's
}

TEST_F(Textures, AScriptLoadsItsImagesAndDropsWhatIsMissing)
{
    // StartClient reads this script, so no loader is called here. No file is written for
    // progs/fx_tuft.mdl, yet its grass stays enabled, while none.mdl is dropped.
    folder.Write("scripts/textures.txt", "lawn { stage dew anim 2 dew none detail none 2 grass none.mdl 1\n"
                                         "grass2 progs/fx_tuft.mdl 1 } dew { map lawn detail dew 1 }");
    WriteImage("textures/lawn.tga", 1);
    WriteImage("textures/dew.tga", 2);
    StartClient();

    const rscript_t& lawn = texture_scripts[R_FindTextureScript("LAWN")];
    EXPECT_EQ(Texel(lawn.texture_number).red, 1);
    EXPECT_EQ(Texel(lawn.frames[0].texture_number).red, 2);
    // A frame without an image keeps its place with texture 0, so the frames after it would not
    // move up.
    EXPECT_EQ(lawn.frames[1].texture_number, 0);
    EXPECT_FALSE(lawn.has_detail || lawn.grass[0].enabled);
    EXPECT_TRUE(lawn.grass[1].enabled);
    EXPECT_EQ(texture_scripts[lawn.stage].texture_number, lawn.texture_number);
    EXPECT_TRUE(texture_scripts[lawn.stage].has_detail);
}

}  // namespace
