// The model registry, and the loaders of meshes and sprites.
#include "core/resources/mesh.h"

#include <algorithm>

#include "core/filesystem.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/resources/mesh_runs.h"
#include "core/resources/sprite.h"
#include "core/scope_exit.h"
#include "core/text.h"
#include "sample/writers/map.h"
#include "sample/writers/models.h"
#include "tests/support/engine_test.h"

namespace {

const model_mesh BOX = BoxMesh({-8.5f, -4, 0}, {8.5f, 4, 16});

class Models : public engine_test {
protected:
    Models() { StartCore(); }

    model_t* Load(const std::string& name, const file_bytes& file)
    {
        folder.Write(name, file);
        return Mod_LoadByName(name, true);
    }
};

// A 4 x 2 skin, one back-facing triangle with a vertex on the seam, a single frame and a group of two poses.
file_bytes HandMadeMesh()
{
    byte_writer out;
    out.Text("KOPO").Int32(6).Vector({2, 1, 0.5f}).Vector({-10, 0, 1}).Zeros(16);
    out.Int32(1).Int32(4).Int32(2).Int32(3).Int32(1).Int32(2).Int32(1).Int32(8).Float(0);
    out.Int32(0).Append(file_bytes{9, 9, 5, 9, 9, 7, 6, 9});
    out.Int32(1).Int32(0).Int32(0).Int32(0).Int32(1).Int32(0).Int32(0).Int32(1).Int32(1);
    out.Int32(0).Int32(0).Int32(1).Int32(2);
    const auto pose = [&](const char* name, byte x) {
        out.Append(file_bytes{1, 2, 4, 0, 9, 9, 8, 0}).FixedText(name, 16);
        out.Append(file_bytes{x, 2, 4, 0, 9, 9, 8, 161, 3, 3, 5, 0});
    };
    out.Int32(0);
    pose("stand", 1);
    out.Int32(1).Int32(2).Append(file_bytes{0, 2, 4, 0, 20, 9, 8, 0}).Float(0.25f).Float(0.5f);
    pose("run1", 2);
    pose("run2", 3);
    return out.bytes;
}

TEST_F(Models, FirstGenerationLayout)
{
    const int mark = Hunk_LowMark();
    model_t* model = Load("progs/hand.mdl", HandMadeMesh());
    EXPECT_EQ(Hunk_LowMark(), mark);
    EXPECT_EQ(std::tuple(model->numframes, model->flags, model->random_sync), std::tuple(2, 8, true));
    EXPECT_EQ(model->mins, (vec3{-10, 2, 3}));
    EXPECT_EQ(model->maxs, (vec3{30, 9, 5}));

    Hunk_AllocName(4096, "test");  // pushes the cached block to another place
    const alias_header_t& data = Mod_AliasData(model);
    EXPECT_STREQ(data.frames[0].name, "stand");
    EXPECT_EQ(std::tuple(data.frames[1].first_pose, data.frames[1].pose_count, data.frames[1].interval),
              std::tuple(1, 2, 0.25f));
    EXPECT_EQ(data.Pose(2)[0].x, 3);
    ASSERT_EQ(data.corners.size(), 3);
    EXPECT_EQ(data.corners[0].s, 2.5f / 4) << "on the seam, so in the back half";
    EXPECT_EQ(data.corners[1].s, 1.5f / 4);
    EXPECT_EQ(data.corners[2].t, 1.5f / 2);

    // The background at the top left takes black or its neighbours' colours; the part cut off from it stays.
    const block_array<byte>& skin = data.skins[0].pixels;
    EXPECT_EQ(file_bytes(skin.begin(), skin.end()), (file_bytes{0, 7, 5, 9, 0, 7, 6, 9}));
}

TEST_F(Models, SkinGroupsFillFourSlotsAndALeadingGroupTurnsOverlaysOff)
{
    const indexed_image bright(4, 4, 255);
    const skin_images three(3, bright), six(6, bright);
    const alias_header_t& data = Mod_AliasData(Load("progs/a.mdl", WriteAliasModel(BOX, {three, six, {bright}})));
    const int first = data.skins[0].textures[0];
    EXPECT_EQ(data.skins[0].textures, (std::array{first, first + 1, first + 2, first}));
    EXPECT_EQ(data.skins[1].textures, (std::array{first + 7, first + 8, first + 5, first + 6}));
    EXPECT_EQ(data.skins[2].fullbright_textures[0], 0);

    EXPECT_NE(
        Mod_AliasData(Load("progs/b.mdl", WriteAliasModel(BOX, {{bright}, three}))).skins[0].fullbright_textures[3], 0);
    EXPECT_TRUE(Contains(TakeOutput(), "croak: groupskins: 3"));
}

TEST(MeshRuns, FansComeFirstStripsWinWhenLongerAndFacingsNeverMix)
{
    const auto runs = [](std::vector<mesh_triangle> triangles) {
        std::string text;
        for (const triangle_run& run : Mesh_BuildRuns(triangles)) {
            text += run.fan ? " fan " : " strip ";
            for (const int vertex : run.vertexes)
                text += std::to_string(vertex);
        }
        return text;
    };
    EXPECT_EQ(runs({{true, {0, 1, 2}}, {true, {0, 2, 3}}}), " fan 0123");
    EXPECT_EQ(runs({{true, {0, 1, 2}}, {false, {0, 2, 3}}}), " fan 012 fan 023");
    EXPECT_EQ(runs({{true, {0, 1, 2}}, {true, {2, 1, 3}}, {true, {2, 3, 4}}, {true, {4, 3, 5}}}), " strip 012345");
}

TEST_F(Models, SecondGenerationBoundsAreWholeAndTheModelsOwn)
{
    Load("progs/large.md2", WriteV2Model(BoxMesh({-99, -99, -99}, {99, 99, 99}), {}));
    model_t* model = Load("progs/box.md2", WriteV2Model(BOX, {"skin.pcx"}));
    EXPECT_EQ(model->mins, (vec3{-8, -4, 0}));
    EXPECT_EQ(model->maxs.x, 8);

    const alias_v2_header_t& data = Mod_V2Data(model);
    int triangles = 0;
    for (const mesh_run& run : data.runs)
        triangles += run.corner_count - 2;
    EXPECT_EQ(triangles, 12);
    EXPECT_STREQ(data.frames[0].name, "box");
}

// Deliberately, a third-generation mesh that `flush` evicted is loaded again; that used to be fatal.
TEST_F(Models, EvictedMeshesComeBackButNotInAnotherFormat)
{
    model_t* old = Load("progs/a.mdl", HandMadeMesh());
    model_t* newest = Load("progs/a.md3", WriteV3Model({{"one", "", BOX}, {"two", "", BOX}}));
    Run("flush");
    EXPECT_EQ(Mod_AliasData(old).vertex_count, 3);
    const model_v3_surface& surface = Mod_V3Data(newest).surfaces[1];
    EXPECT_EQ(surface.triangles.size(), 12);
    EXPECT_EQ(surface.Pose(0)[5], BOX.frames[0].poses[0][5]);

    Run("flush");
    folder.Write("progs/a.mdl", WriteV2Model(BOX, {}));
    EXPECT_TRUE(Contains(ErrorOf([&] { Mod_AliasData(old); }), "progs/a.mdl has changed its format"));
}

// Deliberately, an evicted mesh that no longer fits as a frame loads it again ends only the game and names the model;
// that used to end the program. The model is left unloaded, and loads once there is room.
TEST_F(Models, AnEvictedMeshThatNoLongerFitsEndsOnlyTheGame)
{
    const auto playing = ScopedValue(host_state.host_initialized, true);
    model_t* model = Load("progs/a.mdl", HandMadeMesh());
    Run("flush");
    const int mark = Hunk_LowMark();
    FillHunkLeaving(0);
    const std::string error = ErrorOf([&] { Mod_AliasData(model); });
    EXPECT_TRUE(error.starts_with("Host_Error: Hunk_AllocName: failed on ")) << error;
    EXPECT_TRUE(error.ends_with(" bytes for progs/a.mdl\n")) << error;
    EXPECT_TRUE(model->needload);

    Hunk_FreeToLowMark(mark);
    EXPECT_EQ(Mod_AliasData(model).vertex_count, 3);
}

// On purpose, a mesh that is read again from a file of another kind is refused before that file's loader builds
// anything; a map's used to put its own pack on the search path and take level memory first. A file of no kind at all
// ends only the game and names the model, after the map loader's refusal; that used to end the program. The model is
// left without data, and loads once its file is a mesh again.
TEST_F(Models, AnEvictedMeshReadAgainFromAnotherKindOfFileEndsOnlyTheGame)
{
    map_source map{.embedded_pack = {{"note.txt", TextBytes("inside")}}};
    file_bytes version30(128);
    PatchInt32(version30, 0, 30);
    file_bytes damaged = HandMadeMesh();
    PatchInt32(damaged, 48, 0);
    const std::string changed = "Host_Error: progs/a.mdl has changed its format while in use\n";
    const struct {
        file_bytes file;
        std::string error;
        const char* printed;
    } cases[] = {
        {BuildMap(map.Room({0, 0, 0}, {64, 64, 64})).bsp, changed, ""},
        {version30, changed, ""},
        {WriteSprite({{{2, 2}}}), changed, ""},
        {WriteV2Model(BOX, {}), changed, ""},
        {WriteV3Model({{"one", "", BOX}}), changed, ""},
        {TextBytes("No model here: this text took the mesh's place.\n"),
         "Host_Error: Mod_Extradata: caching failed for progs/a.mdl\n",
         "Mod_LoadBrushModel: progs/a.mdl has wrong version number (1830842190 should be 29 (V1) or 30 (HL))\n"},
        {TextBytes("KOP"), "Host_Error: progs/a.mdl is damaged: ", ""},
        {damaged, "Host_Error: progs/a.mdl is damaged: Mod_LoadAliasModel: Invalid # of skins: 0\n", ""},
    };
    model_t* model = Load("progs/a.mdl", HandMadeMesh());
    for (const auto& [file, error, printed] : cases) {
        Run("flush");
        folder.Write("progs/a.mdl", file);
        TakeOutput();
        const int mark = Hunk_LowMark();
        const std::string raised = ErrorOf([&] { Mod_AliasData(model); });
        EXPECT_TRUE(raised.starts_with(error)) << raised;
        // Nothing is printed before the error but a refusal of the map loader's.
        EXPECT_TRUE(TakeOutput().starts_with(printed + raised)) << error;
        EXPECT_EQ(Hunk_LowMark(), mark) << error;
        EXPECT_FALSE(model->cache.data) << error;
        EXPECT_EQ(std::pair(model->type, model->alias_generation), std::pair(model_type::alias, 1)) << error;
        EXPECT_FALSE(COM_FileExists("note.txt")) << error;
    }
    folder.Write("progs/a.mdl", HandMadeMesh());
    EXPECT_EQ(Mod_AliasData(model).vertex_count, 3);

    // Only a mesh's data is ever evicted: to ask for the data of anything else is the engine's own mistake.
    EXPECT_EQ(ErrorOf([&] {
                  Mod_Extradata(Load("progs/a.spr", WriteSprite({{{2, 2}}})));
              }),
              "Mod_Extradata: caching failed");
}

TEST_F(Models, SpriteLayout)
{
    byte_writer out;
    out.Text("KOSP").Int32(1).Int32(3).Float(0).Int32(33).Int32(7).Int32(1).Float(0).Int32(1);
    out.Int32(1).Int32(2).Float(0.1f).Float(0.3f);
    out.Int32(0).Int32(0).Int32(1).Int32(1).Zeros(1).Int32(-4).Int32(5).Int32(3).Int32(2).Zeros(6);
    const model_t& model = *Load("progs/a.spr", out.bytes);

    EXPECT_EQ(model.mins, (vec3{-16, -16, -3}));
    EXPECT_EQ(model.sprite->type, SPRITE_ORIENTED);
    EXPECT_EQ(model.sprite->frames[0].end_times[1], 0.3f);
    const sprite_picture& picture = model.sprite->frames[0].pictures[1];
    EXPECT_EQ(std::tuple(picture.left, picture.right, picture.up, picture.down), std::tuple(-4, -1, 5, 3));
}

// On purpose, every damaged mesh or sprite ends only the game and names its file; the second-generation checks, the
// sprite's version and the first generation's skin count used to end the program, the last without naming the file.
TEST_F(Models, ADamagedFileEndsOnlyTheGameWithItsNameAndLeavesTheModelUnloaded)
{
    const file_bytes first = HandMadeMesh();
    const file_bytes second = WriteV2Model(BOX, {});
    const file_bytes third = WriteV3Model({{"side", "", BOX}});
    const file_bytes unnamed = WriteV3Model({{"", "", BOX}});
    const file_bytes sprite = WriteSprite({{{2, 2}, {2, 2}}});
    const auto word = [](const file_bytes& file, int offset) { return file[offset] | file[offset + 1] << 8; };
    const int surface = word(third, 100);
    const struct {
        const file_bytes& file;
        int offset;
        int value;
        const char* message;
    } cases[] = {
        {first, 4, 7, "bad has wrong version number (7 should be 6)"},
        {first, 48, 0, "bad is damaged: Mod_LoadAliasModel: Invalid # of skins: 0\n"},
        {first, 48, 1025, "bad is damaged: Mod_LoadAliasModel: Invalid # of skins: 1025\n"},
        {first, 52, 1 << 30, "bad is damaged"},
        {first, 68, 2048, "model bad has an invalid VALUE (2048 exceeds 1 - 2048)"},
        {first, 144, 3, "bad is damaged: there is no vertex 3"},
        {first, 192, 0, "bad is damaged: a group has 0 members"},
        {second, 4, 7, "bad has wrong version number (7 should be 8)"},
        {second, 32, 0, "bad has invalid number of triangles: 0"},
        {second, 32, 4097, "bad has invalid number of triangles: 4097"},
        {second, 24, 0, "bad has invalid number of vertices: 0"},
        {second, 24, 2049, "bad has invalid number of vertices: 2049"},
        {second, 40, 1025, "bad has invalid number of frames: 1025"},
        {second, 20, -1, "bad has invalid number of skins: -1"},
        {second, 20, 33, "bad has invalid number of skins: 33"},
        {second, 56, 1 << 20, "bad is not a valid model"},
        {second, 64, 1 << 30, "bad is not a valid model"},
        {second, word(second, 52), 999, "bad has invalid vertex indices"},
        {second, word(second, 52) + 6, 999, "bad has invalid vertex indices"},
        {second, word(second, 60) + 12, -1, "bad is damaged: there is no vertex -1"},
        {third, 76, 2, "bad is damaged: surface side has 1 of its 2 frames"},
        {third, surface + 76, 2, "bad is damaged: Unexpected number of skins (2) in side\n"},
        {unnamed, surface + 76, 0, "bad is damaged: Unexpected number of skins (0)\n"},
        {third, surface + 104, 0, "bad is damaged"},
        {third, surface + word(third, surface + 88), 999, "surface side has no vertex 999"},
        {sprite, 4, 2, "bad has wrong version number (2 should be 1)"},
        {sprite, 24, 0, "bad is damaged: Mod_LoadSpriteModel: Invalid # of frames: 0\n"},
        {sprite, 24, 1 << 30, "bad is damaged"},
        {sprite, 44, 0, "bad is damaged: Mod_LoadSpriteGroup: interval<=0"},
    };
    for (const auto& damage : cases) {
        file_bytes file = damage.file;
        PatchInt32(file, damage.offset, damage.value);
        // Without a player's side, the game's end stops the server, saying that a Host_Error did.
        const std::string error = ErrorOf([&] { Load("bad", file); });
        EXPECT_TRUE(error.starts_with("Host_Error: ")) << error;
        EXPECT_TRUE(Contains(error, damage.message));
        // On purpose, a model whose load ended in an error is not left marked as loaded, or it was used half-built.
        EXPECT_TRUE(Mod_FindOrAddName("bad")->needload) << damage.message;
    }
    EXPECT_EQ(Load("bad", first)->numframes, 2);
}

TEST_F(Models, TheRegistryReadsAgainOnlyWhatALevelTookWithIt)
{
    model_t* mesh = Load("progs/a.mdl", HandMadeMesh());
    Load("progs/a.spr", WriteSprite({{{2, 2}}}));
    folder.Remove("progs/a.mdl");
    folder.Remove("progs/a.spr");
    EXPECT_TRUE(Mod_LoadByName("progs/a.spr", false));

    Mod_MarkAllForReload();
    EXPECT_EQ(Mod_LoadByName("progs/a.mdl", false), mesh);
    EXPECT_FALSE(Mod_LoadByName("progs/a.spr", false));
    // Deliberately, a file that the game lacks ends only the game even where the caller cannot do without it.
    EXPECT_EQ(ErrorOf([] { Mod_LoadByName("progs/a.spr", true); }),
              "Host_Error: Mod_NumForName: progs/a.spr not found\n");
}

TEST_F(Models, SomeNamesSayWhereTheModelComesFrom)
{
    model_t* effect = Mod_LoadByName("progs/fx_sun.mdl", true);
    EXPECT_TRUE(effect->built_in);
    EXPECT_NEAR(effect->maxs.x, 0.1f, 1e-6);
    EXPECT_EQ(Mod_AliasData(effect).Pose(0)[1].y, 191);

    EXPECT_EQ(Load("pics/sign.lmp", HandMadeMesh())->type, model_type::picture);
    folder.Write("mapmodel/3", HandMadeMesh());
    EXPECT_EQ(Mod_LoadByName("*3", true)->type, model_type::alias);
}

// Deliberately, a full table reuses the records of earlier levels; it used to fill up after some level changes
// and end the game.
TEST_F(Models, TheTableHasALimitThatEarlierLevelsDoNotCountTowards)
{
    host_state.host_initialized = false;
    const model_t* of_the_start_up = Mod_FindOrAddName("kept");
    host_state.host_initialized = true;
    for (int index = 1; index < MAX_MOD_KNOWN; index++)
        Mod_FindOrAddName(std::to_string(index));
    EXPECT_STREQ(Mod_FindOrAddName("")->name, "");
    // On purpose, a level that names too many ends only the game; that used to end the program.
    EXPECT_TRUE(Contains(ErrorOf([] { Mod_FindOrAddName("more"); }),
                         "Host_Error: mod_numknown == MAX_MOD_KNOWN: there is no room for more"));
    host_state.host_initialized = false;
    EXPECT_EQ(ErrorOf([] { Mod_FindOrAddName("more"); }), "mod_numknown == MAX_MOD_KNOWN");
    host_state.host_initialized = true;

    Mod_MarkAllForReload();
    const model_t* needed_again = Mod_FindOrAddName("1");
    EXPECT_STREQ(Mod_FindOrAddName("more")->name, "more");
    EXPECT_STREQ(needed_again->name, "1");
    EXPECT_STREQ(of_the_start_up->name, "kept");
}

TEST(VertexNormals, CoverTheSphereEvenlyFromTheTwoKnownOnes)
{
    EXPECT_LT(VectorLength(vertex_normals[0] - vec3{-0.525731f, 0, 0.850651f}), 1e-5);
    EXPECT_LT(VectorLength(vertex_normals[1] - vec3{-0.442863f, 0.238856f, 0.864188f}), 1e-5);
    for (const vec3& normal : vertex_normals) {
        EXPECT_NEAR(VectorLength(normal), 1, 1e-5);
        const auto within = [&](float reach) {
            return std::ranges::count_if(vertex_normals,
                                         [&](const vec3& v) { return VectorLength(v - normal) < reach; });
        };
        EXPECT_EQ(within(0.25f), 1);
        EXPECT_GE(within(0.35f), 6);
    }
}

}  // namespace
