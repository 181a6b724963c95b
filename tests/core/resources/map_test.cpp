// The map loader, and the terrain.
#include "sample/writers/map.h"

#include <cstring>

#include "core/filesystem.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/resources/mesh.h"
#include "core/resources/terrain.h"
#include "core/resources/texture.h"
#include "core/text.h"
#include "sample/writers/models.h"
#include "tests/support/level_test.h"

namespace {

// The order is that of the directory in the file. File writes the lumps in this order, and
// WithTextureCount computes a position from the value, so entries must not be moved.
enum lump {
    ENTITIES,
    PLANES,
    TEXTURES,
    VERTEXES,
    VISIBILITY,
    NODES,
    TEXINFO,
    FACES,
    LIGHTING,
    CLIPNODES,
    LEAFS,
    MARKS,
    EDGES,
    SURFEDGES,
    MODELS,
    LUMP_COUNT
};

// Laid out by hand: a floor at z = 0 with one triangle on it, air above and water below, and one inline model.
struct tiny_map {
    // 29 and 30 are the versions that load; a test sets another number before it calls File.
    int version = 29;
    std::array<byte_writer, LUMP_COUNT> lumps;

    explicit tiny_map(const std::vector<std::string>& texture_names = {"Floor"})
    {
        // The numbers below depend on each other, and the tests patch them by byte offset. A
        // change to a record's size or order here also changes what those patches hit.
        lumps[PLANES].Vector({0, 0, 1}).Float(0).Int32(2);
        lumps[VERTEXES].Vector({-1, 0, 0}).Vector({17, 0, 0}).Vector({0, 16, 0});
        // Edge 0 is a dummy, because a surface edge gives its direction by its sign and 0 has
        // none. The real edges run from vertex 0 to 1, from 2 to 1, and from 2 to 0.
        lumps[EDGES].Int32(0).Int16(0).Int16(1).Int16(2).Int16(1).Int16(2).Int16(0);
        // The -2 walks edge 2 backwards, from vertex 1 to 2, so the three entries go round the
        // triangle as 0, 1, 2.
        lumps[SURFEDGES].Int32(1).Int32(-2).Int32(3);
        // The texture coordinates are simply x and y, so the extents can be worked out from the
        // vertexes.
        lumps[TEXINFO].Vector({1, 0, 0}).Float(0).Vector({0, 1, 0}).Float(0).Int32(0).Int32(0);
        // The face lies on the back of plane 0, has three edges and one light style, and its light
        // starts at byte 2.
        lumps[FACES].Int16(0).Int16(1).Int32(0).Int16(3).Int16(0).Append(file_bytes{0, 255, 255, 255}).Int32(2);
        // A sample has its own index as its value, so the first byte a surface reads shows where
        // its light begins. The face needs 8 samples, or 24 bytes in colour; from byte 2 both fit
        // within 30.
        for (int sample = 0; sample < 30; sample++)
            lumps[LIGHTING].Byte(sample);
        lumps[MARKS].Int16(0);
        lumps[VISIBILITY].Byte(2);
        // Leaf 0 is the shared solid leaf. The two after it both list the face, so the face
        // borders on air and on water. Water has the visibility offset -1, meaning no data.
        lumps[LEAFS].Int32(CONTENTS_SOLID).Int32(0).Zeros(20);
        lumps[LEAFS].Int32(CONTENTS_EMPTY).Int32(0).Zeros(12).Int16(0).Int16(1).Append(file_bytes{1, 2, 3, 4});
        lumps[LEAFS].Int32(CONTENTS_WATER).Int32(-1).Zeros(12).Int16(0).Int16(1).Zeros(4);
        // A negative child is a leaf, numbered -1 - child: -2 is leaf 1, the air, and -3 is leaf
        // 2, the water. The second node leads to solid on both sides and serves as the root of the
        // inline model.
        lumps[NODES].Int32(0).Int16(-2).Int16(-3).Zeros(12).Int16(0).Int16(1);
        lumps[NODES].Int32(0).Int16(-1).Int16(-1).Zeros(16);
        // The first clip node leads on to the second, which lets a test close the pair into a
        // cycle by changing one value.
        lumps[CLIPNODES].Int32(0).Int16(1).Int16(CONTENTS_SOLID).Int32(0).Int16(CONTENTS_EMPTY).Int16(CONTENTS_SOLID);
        // The world has two leafs besides the solid one, and one face. Its bounds are chosen so
        // that the radius comes out as a whole number. The inline model below starts at node 1 in
        // all four hulls and has no faces.
        lumps[MODELS].Vector({-2, -3, -11}).Vector({1, 2, 3}).Zeros(12 + 16).Int32(2).Int32(0).Int32(1);
        lumps[MODELS].Zeros(36).Int32(1).Int32(1).Int32(1).Int32(1).Zeros(12);

        const int count = static_cast<int>(texture_names.size());
        lumps[TEXTURES].Int32(count);
        // Offsets count from the start of the lump, past the count and the offset table. A texture
        // takes 40 bytes of header and 16 * 16 = 256 of pixels, so with one texture it begins at
        // byte 8.
        for (int index = 0; index < count; index++)
            lumps[TEXTURES].Int32(4 + 4 * count + index * (40 + 256));
        for (const std::string& name : texture_names)
            lumps[TEXTURES].FixedText(name, 16).Int32(16).Int32(16).Int32(40).Zeros(12 + 256);
    }

    file_bytes File() const
    {
        byte_writer header, body;
        header.Int32(version);
        for (const byte_writer& part : lumps) {
            // 124 is the size of the header: the version and fifteen pairs of offset and size. The
            // offset must be taken before the part is appended, while the body still ends where
            // the part will begin.
            header.Int32(124 + body.Size()).Int32(part.Size());
            body.Append(part.bytes);
        }
        return header.Append(body.bytes).bytes;
    }
};

class Maps : public engine_test {
protected:
    model_t* Load(const file_bytes& file)
    {
        // The tests load different contents under one name, so without this the model that is
        // already loaded could be returned instead of the new file.
        Mod_MarkAllForReload();
        folder.Write("maps/tiny.bsp", file);
        return Mod_LoadByName("maps/tiny.bsp", true);
    }
};

TEST_F(Maps, Layout)
{
    StartDedicated();
    const model_t* map = Load(tiny_map().File());
    const bsp_surface_t& floor = map->surfaces[0];
    // Vertex 1 is reached through the surface edge -2, so a loader that ignored the sign would
    // return vertex 2 here.
    EXPECT_EQ(map->SurfaceVertex(floor, 1), (vec3{17, 0, 0}));
    EXPECT_EQ(floor.flags, SURFACE_PLANE_BACK | SURFACE_UNDERWATER);
    // x runs from -1 to 17 and is widened to multiples of 16, -16 and 32, hence the extent 48. y
    // runs from 0 to 16 and already fits.
    EXPECT_EQ(floor.texture_mins, (std::array{-16, 0}));
    EXPECT_EQ(floor.extents, (std::array{48, 16}));
    // The file holds one grey byte per sample and the loaded map three: the sample 2 fills three
    // bytes, and 3 begins the next.
    EXPECT_EQ(file_bytes(floor.samples, floor.samples + 4), (file_bytes{2, 2, 2, 3}));
    EXPECT_STREQ(floor.texinfo->texture->name, "floor");

    // The point lies exactly on the plane, which counts as the front side, so it is in the air and
    // not in the water.
    const bsp_leaf_t* on_plane = Mod_PointInLeaf({5, 5, 0}, map);
    EXPECT_EQ(on_plane, &map->leafs[1]);
    EXPECT_EQ(on_plane->parent, &map->nodes[0]);
    EXPECT_EQ(on_plane->ambient_levels[3], 4);
    EXPECT_EQ(Mod_PointInLeaf({5, 5, -0.1f}, map)->contents, CONTENTS_WATER);
    // Hull 0 has no clip nodes in the file. It is made from the drawing nodes, with the contents
    // of a leaf in place of the leaf.
    EXPECT_EQ(map->hulls[0].clip_nodes[0].children, (std::array<int, 2>{CONTENTS_EMPTY, CONTENTS_WATER}));
    EXPECT_EQ(map->hulls[3].clip_maxs, (vec3{16, 16, 32}));
    // The bounds are spread by one unit on both sides: -2, -3, -11 becomes -3, -4, -12. The radius
    // reaches the farthest corner, the square root of 9 + 16 + 144, which is 13.
    EXPECT_EQ(map->mins, (vec3{-3, -4, -12}));
    EXPECT_EQ(map->radius, 13);
    // Bit 0 stands for leaf 1, so the stored byte 2 lets leaf 1 see leaf 2. The solid leaf and the
    // water, which has no data, see everything.
    for (const auto& [leaf, row] : {std::pair{0, 0xff}, {1, 2}, {2, 0xff}})
        EXPECT_EQ(Mod_LeafVisibility(&map->leafs[leaf], map)[0], row);

    const model_t* door = Mod_LoadByName("*1", true);
    EXPECT_EQ(door->hulls[2].first_clip_node, 1);
    EXPECT_EQ(Mod_PointInLeaf({}, door)->contents, CONTENTS_SOLID);
    EXPECT_FALSE(Mod_LoadByName("*2", false));
}

TEST_F(Maps, Version30HasColouredLightAndHullsOfItsOwn)
{
    StartDedicated();
    // With no textures at all, the face's texture index 0 would point past the end; in that case
    // the checker texture stands in and the map still loads.
    tiny_map source(std::vector<std::string>{});
    source.version = 30;
    const model_t* map = Load(source.File());
    // This version stores colour, so the three bytes are taken as they are and not repeated from
    // one grey value.
    EXPECT_EQ(file_bytes(map->surfaces[0].samples, map->surfaces[0].samples + 3), (file_bytes{2, 3, 4}));
    EXPECT_EQ(map->hulls[3].clip_maxs, (vec3{16, 16, 18}));
    EXPECT_EQ(map->texinfo[0].texture, &checker_texture);
    EXPECT_NE(checker_texture.texture_number, 0);

    // A wrong version makes the load return null and print a message, unlike damage, which ends
    // the game.
    source.version = 28;
    EXPECT_FALSE(Load(source.File()));
    EXPECT_TRUE(Contains(TakeOutput(), "maps/tiny.bsp has wrong version number (28 should be 29 (V1) or 30 (HL))"));
}

TEST(Visibility, RunsStopAtTheRowsEndAndMissingDataSeesAll)
{
    model_t map;
    // 33 leafs need a row of five bytes.
    map.numleafs = 33;
    // A zero is followed by the number of zeros to write. In the first case 0, 2 writes two, 0, 0
    // writes none, and 99 is left over once the row is full. In the second the run of 255 is cut
    // to four. In the third the count is missing, so the rest of the row is visible.
    const std::pair<file_bytes, file_bytes> cases[] = {
        {{7, 0, 2, 0, 0, 9, 1, 99}, {7, 0, 0, 9, 1}},
        {{7, 0, 255}, {7, 0, 0, 0, 0}},
        {{7, 0}, {7, 255, 255, 255, 255}},
    };
    for (const auto& [compressed, expected] : cases)
        EXPECT_EQ(AsText(Mod_DecompressVis(compressed, &map)), AsText(expected));
}

TEST_F(Maps, TextureNamesMarkSurfaces)
{
    StartDedicated({"-maphack"});
    const std::pair<const char*, int> cases[] = {
        {"mirror2", SURFACE_MIRROR},
        {"grx_lawn", SURFACE_GRASS},
        {"!ooze", SURFACE_LIQUID | SURFACE_TILED},
        {"SKY4", SURFACE_SKY | SURFACE_TILED},
    };
    for (const auto& [name, flags] : cases) {
        const model_t* map = Load(tiny_map({name}).File());
        EXPECT_EQ(map->surfaces[0].flags, flags | SURFACE_PLANE_BACK | SURFACE_UNDERWATER) << name;
        // Hull 0 takes its contents from the leafs, so a sky face listed by the air leaf turns
        // that leaf's contents into sky.
        EXPECT_EQ(map->hulls[0].clip_nodes[0].children[0], flags & SURFACE_SKY ? CONTENTS_SKY : CONTENTS_EMPTY);
    }
    const bsp_texture_t& lava = *Load(tiny_map({"*lava_fx502"}).File())->textures[0];
    EXPECT_EQ(lava.liquid, liquid_effect::lava);
    // The three digits at the end of the name are the colour, in steps of 25: 502 gives 5 * 25 =
    // 125, 0 and 2 * 25 = 50.
    EXPECT_EQ(lava.liquid_color, (std::array{125, 0, 50}));
}

// On purpose, a sequence with a missing frame skips the gap; it used to leave a null link in the ring.
TEST_F(Maps, AnimationsCloseTheirGaps)
{
    StartDedicated();
    const auto textures = Load(tiny_map({"+3lamp", "+Blamp", "+0lamp", "+1lamp", "+1other"}).File())->textures;
    const bsp_texture_t* frame = textures[2];
    // The digits give the order whatever the order in the file, so slots 2, 3, 0 are frames 0, 1,
    // 3, and the ring then returns to slot 2. Frames last two ticks, and the missing frame 2 takes
    // no time: three frames make a total of 6.
    for (int tick = 0; const int slot : {2, 3, 0, 2}) {
        ASSERT_EQ(frame, textures[slot]);
        EXPECT_EQ(std::tuple(frame->anim_min, frame->anim_max, frame->anim_total), std::tuple(tick, tick + 2, 6));
        EXPECT_EQ(frame->alternate, textures[1]);
        frame = frame->anim_next;
        tick = (tick + 2) % 6;
    }
    // A letter marks a frame of the alternate sequence, and the two sequences point at the first
    // frame of one another. "+1other" has a different name and is alone, so it is its own
    // successor.
    EXPECT_EQ(textures[1]->alternate, textures[2]);
    EXPECT_EQ(textures[4]->anim_next, textures[4]);
}

TEST_F(Maps, OnlyASoundLitFileReplacesTheGreyLight)
{
    StartDedicated();
    const auto lit = [](const char* magic, int version, int size) {
        return byte_writer().Text(magic).Int32(version).Append(file_bytes(size, 77)).bytes;
    };
    // The 30 grey samples of the map need 30 * 3 = 90 bytes of colour. A light of 77 shows that
    // the file was used, and 2 that the map kept its own light.
    const std::tuple<file_bytes, int, const char*> cases[] = {
        {lit("VLIT", 1, 90), 77, ""},
        // Deliberately ignored: a short .lit file used to be read past its end.
        {lit("VLIT", 1, 89), 2, "maps/tiny.lit is too short"},
        {lit("VLIT", 2, 90), 2, "Unknown .lit file version (2)"},
        {lit("RGB!", 1, 90), 2, "Corrupt .lit file"},
    };
    for (const auto& [file, light, message] : cases) {
        folder.Write("maps/tiny.lit", file);
        EXPECT_EQ(Load(tiny_map().File())->surfaces[0].samples[0], light);
        EXPECT_TRUE(Contains(TakeOutput(), message));
    }
}

TEST_F(Maps, AnEmbeddedPackShadowsFilesUntilTheLevelEnds)
{
    map_source source{.embedded_pack = {{"note.txt", TextBytes("inside")}}};
    folder.Write("note.txt", "outside");
    StartDedicated();
    Load(BuildMap(source.Room({0, 0, 0}, {64, 64, 64})).bsp);
    EXPECT_TRUE(Contains(TakeOutput(), "adding note.txt (6)"));
    EXPECT_EQ(COM_LoadTextFile("note.txt"), "inside");
    // On purpose, the embedded pack leaves the search path with the level memory, on any client and after a
    // failed spawn too; it used to keep shadowing the game's files.
    Host_ClearMemory();
    EXPECT_EQ(COM_LoadTextFile("note.txt"), "outside");
}

// Deliberately, a mesh that came from a map's pack and is evicted after that level has gone ends the game, naming its
// file; that used to end the program.
TEST_F(Maps, AMeshFromAMapsPackThatIsEvictedLaterEndsTheGame)
{
    const file_bytes mesh = WriteAliasModel(BoxMesh({-8, -8, -8}, {8, 8, 8}), {{indexed_image(8, 8, 20)}});
    map_source source{.embedded_pack = {{"progs/packed.mdl", mesh}}};
    StartDedicated();
    Load(BuildMap(source.Room({0, 0, 0}, {64, 64, 64})).bsp);
    // The mesh has to be loaded while the map's pack is still in the search path; nothing in the
    // game folder has that name yet.
    model_t* packed = Mod_LoadByName("progs/packed.mdl", true);
    Host_ClearMemory();
    EXPECT_EQ(Mod_LoadByName("progs/packed.mdl", false), packed) << "still in the cache";
    const int vertex_count = Mod_AliasData(packed).vertex_count;

    // Until now the cached copy hid that the file is gone. After the flush the data must be read
    // again, and that is when the missing file is noticed.
    Run("flush");
    EXPECT_TRUE(
        Contains(ErrorOf([&] { Mod_AliasData(packed); }), "Host_Error: Mod_NumForName: progs/packed.mdl not found"));
    // The same model_t works again once a file of that name can be found, so the failed reload did
    // not spoil the entry.
    folder.Write("progs/packed.mdl", mesh);
    EXPECT_EQ(Mod_AliasData(packed).vertex_count, vertex_count);
}

// Deliberately, a map whose inline models do not fit in the table ends the game; that used to end the program.
TEST_F(Maps, AMapWithMoreInlineModelsThanTheTableHoldsEndsTheGame)
{
    StartDedicated();
    tiny_map crowded;
    // The map already has a world and one inline model, so adding as many as the table has places
    // must overflow it.
    for (int submodel = 0; submodel < MAX_MOD_KNOWN; submodel++)
        crowded.lumps[MODELS].Zeros(36).Int32(1).Int32(1).Int32(1).Int32(1).Zeros(12);
    EXPECT_TRUE(Contains(ErrorOf([&] { Load(crowded.File()); }), "Host_Error: mod_numknown == MAX_MOD_KNOWN"));
    // The map must still count as unloaded, or the next request would use what was built before
    // the table ran out.
    EXPECT_TRUE(Mod_FindOrAddName("maps/tiny.bsp")->needload);

    EXPECT_EQ(Load(tiny_map().File())->submodels.size(), 2);
    EXPECT_FALSE(Mod_FindOrAddName("*1")->needload);
    EXPECT_TRUE(Mod_FindOrAddName("*2")->needload) << "the crowded map's are gone with its level";
}

// Deliberately, a map larger than the level's memory ends only the game and names the map, whether its own data or
// what the level builds for it runs out; that used to end the program, naming nothing. The next map loads.
TEST_F(Maps, AMapLargerThanTheLevelsMemoryEndsOnlyTheGame)
{
    constexpr int SPARE = 64 * 1024;  // much less than the hall's entity table
    map_source hall;
    hall.Room({-256, -256, 0}, {256, 256, 256}).Entity("info_player_start", {0, 0, 24});
    WriteTestLevel(folder, "hall", hall);
    StartDedicated();
    const int start = Hunk_LowMark();
    // The map is loaded by itself first and as a running level afterwards. The two sizes tell the
    // memory of the map's data from what the level needs in total.
    Mod_LoadByName("maps/hall.bsp", true);
    const int map_size = Hunk_LowMark() - start;
    Run("map hall");
    const int level_size = Hunk_LowMark() - start;
    map_source large = hall;
    // This one key is as long as the room that the map will be given, so reading the map must
    // already fail.
    large.world_keys = {{"_notes", std::string(level_size + SPARE, 'x')}};
    folder.Write("maps/large.bsp", BuildMap(large).bsp);

    // The hall gets room for its data but not for the tables that the level builds, so it fails
    // after loading; the large map fails while loading. Both must name the map.
    for (const auto& [room, map] : {std::pair{map_size + SPARE, "hall"}, {level_size + SPARE, "large"}}) {
        LeaveLevelsOnly(room);
        const std::string error = ErrorOf([&] { Run(std::string("map ") + map); });
        EXPECT_TRUE(error.starts_with("Host_Error: Hunk_AllocName: failed on ")) << error;
        EXPECT_TRUE(error.ends_with(COM_Format(" bytes for maps/%s.bsp\n", map))) << error;
        EXPECT_FALSE(sv.active);

        // Giving back enough room for the whole hall shows that the failed attempt left nothing
        // behind that blocks the next map.
        LeaveLevelsOnly(level_size + SPARE);
        Run("map hall");
        EXPECT_TRUE(sv.active) << map;
    }
}

TEST_F(Maps, EveryIndexIsChecked)
{
    StartDedicated();
    // The patches are 32-bit integers, so a float is passed as its bit pattern.
    const auto number = [](float value) { return std::bit_cast<int>(value); };
    // A case is a lump, a byte offset in it, the new 32-bit value and the message. Where fields
    // are 16 bits wide one value sets two: 3 | 1 << 16 at byte 8 of the face keeps its three edges
    // and selects texture mapping 1. Several values miss by one: light from byte 23 needs 8 bytes
    // and would end at 31 of 30.
    const std::tuple<lump, int, int, const char*> cases[] = {
        {VERTEXES, 0, number(NAN), "maps/tiny.bsp is damaged: in its vertexes, a number is not finite"},
        {VERTEXES, 12, number(4065), "maps/tiny.bsp is damaged: Bad surface extents"},
        {EDGES, 4, 3, "there is no vertex 3"},
        {SURFEDGES, 0, INT32_MIN, "there is no edge 2147483648"},
        {TEXTURES, 0, 9999, "in its textures"},
        {TEXTURES, 24, 0, "texture Floor measures 0 x 16"},
        {TEXTURES, 24, 8, "maps/tiny.bsp is damaged: Texture Floor is not 16 aligned"},
        {TEXTURES, 32, 41, "in its textures"},
        {TEXINFO, 32, -1, "miptex >= loadmodel->numtextures"},
        {FACES, 0, 1, "there is no plane 1"},
        {FACES, 4, 1, "there is no surface edge 3"},
        {FACES, 8, 3 | 1 << 16, "there is no texture mapping 1"},
        {FACES, 16, 23, "there is no light byte"},
        {LEAFS, 28, 0, "one has the contents 0"},
        {LEAFS, 32, 1, "there is no visibility byte 1"},
        {LEAFS, 48, 2 << 16, "there is no leaf surface 1"},
        {NODES, 4, 0xfffc, "there is no leaf 3"},
        {NODES, 4, 0xffff0000, "its nodes form a cycle"},
        {NODES, 4, 1 | 1 << 16, "its nodes share a branch"},
        {NODES, 20, 2 << 16, "there is no face 1"},
        {CLIPNODES, 4, 2, "there is no clip node 2"},
        {CLIPNODES, 12, 0, "its clip nodes form a cycle"},
        {MODELS, 36, 2, "there is no node 2"},
        {MODELS, 48, 2, "there is no clip node 2"},
        {MODELS, 52, 3, "there is no leaf 3"},
        {MODELS, 60, -1, "there is no face -1"},
    };
    for (const auto& [part, offset, value, message] : cases) {
        tiny_map map;
        // Patching a new map each time keeps the damage of one case from hiding that of the next.
        PatchInt32(map.lumps[part].bytes, offset, value);
        EXPECT_TRUE(Contains(ErrorOf([&] { Load(map.File()); }), message));
        // Deliberately not left marked as loaded: a map whose load failed was used half-built by the next request.
        EXPECT_TRUE(Mod_FindOrAddName("maps/tiny.bsp")->needload);
    }

    file_bytes cut = tiny_map().File();
    // The models are the last lump, so losing the file's final byte cuts into them alone.
    cut.pop_back();
    EXPECT_TRUE(Contains(ErrorOf([&] { Load(cut); }), "the lump of its models lies outside the file"));
}

// The message with which the action ends the game; an end of the program is told apart.
template <typename Action>
std::string GameEndOf(Action action)
{
    // An action that ends nothing gives an empty string, which no expected message equals.
    try {
        action();
    } catch (const frame_abort& end) {
        return end.what();
    } catch (const fatal_error& error) {
        return std::string("the end of the program: ") + error.what();
    }
    return "";
}

// A room whose faces use six textures.
file_bytes SixTextureRoom()
{
    map_source source;
    source.Room({-64, -64, 0}, {64, 64, 128}, {"wall", "floor", "ceiling"});
    // The box brings three more names to the room's three, so a lump that counts three textures
    // leaves faces pointing past its end.
    source.Box({-16, -16, 32}, {16, 16, 64}, {"crate", "lid", "base"});
    return BuildMap(source).bsp;
}

// The map with a texture lump that counts fewer textures than it holds.
file_bytes WithTextureCount(file_bytes bsp, int count)
{
    // The directory follows the four bytes of the version, eight bytes to a lump with the offset
    // first. Textures are entry 2, so their offset is at byte 20.
    constexpr int TEXTURES_OFFSET_FIELD = 4 + 8 * TEXTURES;
    int textures_offset = 0;
    std::memcpy(&textures_offset, bsp.data() + TEXTURES_OFFSET_FIELD, sizeof textures_offset);
    // The count is the first number of the lump. The offsets and pictures behind it stay as they
    // were, so the lump itself remains readable.
    PatchInt32(bsp, textures_offset, count);
    return bsp;
}

// On purpose, each of these ends only the game, with a message that names the map; they used to end the program.
TEST_F(Maps, DamageThatHasWordsOfItsOwnEndsOnlyTheGameAndNamesTheMap)
{
    StartClient();
    tiny_map ragged;
    // A plane takes 20 bytes, so one more byte leaves the lump no whole number of planes.
    ragged.lumps[PLANES].Byte(0);
    tiny_map stray_mark;
    // The single mark now names face 1, and the map has just face 0.
    stray_mark.lumps[MARKS] = byte_writer().Int16(1);
    const std::pair<file_bytes, std::string> CASES[] = {
        {ragged.File(), "MOD_LoadBmodel: funny lump size in maps/tiny.bsp"},
        {WithTextureCount(SixTextureRoom(), 3), "miptex >= loadmodel->numtextures"},
        {stray_mark.File(), "Mod_ParseMarksurfaces: bad surface number"},
        {tiny_map({"+klamp"}).File(), "Bad animating texture +klamp"},
    };
    for (const auto& [file, message] : CASES) {
        EXPECT_EQ(GameEndOf([&] { Load(file); }), "maps/tiny.bsp is damaged: " + message);
        EXPECT_TRUE(Contains(TakeOutput(), "Host_Error: maps/tiny.bsp is damaged: " + message + "\n"));
    }
    // The same room with its true count loads, so the refusal above came from the count alone.
    EXPECT_EQ(std::ssize(Load(SixTextureRoom())->textures), 6);
}

// Cells of 10 x 10 from (100, 0), level at z = -50 but for cell (1, 2), whose top is at -10.
class Terrain : public engine_test {
protected:
    Terrain()
    {
        folder.AddSampleGame();
        folder.Write("vexal.rc", "env_x 100; env_y 0; env_z -50; env_sx 10; env_sy 10; env_sz 4\n");
        // Heights are stored by x first, so the last byte, at TERRAIN_SIZE + 2, is cell (1, 2).
        // Its top is -50 + 10 * 4 = -10. The file stops there, well short of the full grid, and
        // the cells it leaves out are level.
        file_bytes heights(TERRAIN_SIZE + 3);
        heights.back() = 10;
        folder.Write("hill.raw", heights);
        folder.Write("flat.raw", file_bytes(1));
        StartDedicated();
        Run("map start");
    }
};

TEST_F(Terrain, AttachesOnceALevelAndOnlyWhenSwitchedOn)
{
    // The point is in the middle of cell (1, 2), under the hill's top at -10 but above the level
    // ground at -50, so it tells the two terrains apart.
    constexpr vec3 IN_HILL{115, 25, -20};
    EXPECT_EQ(Run("env_engine 0; loadenv hill.raw; loadenv"), "Error: No env has been set\n");
    // A file that cannot be found attaches nothing, so the hill can still be loaded next.
    EXPECT_EQ(Run("env_engine 1; loadenv none.raw"), "----- NO buff -----\n");
    EXPECT_TRUE(Contains(Run("loadenv hill.raw"), "mod name start\n"));
    EXPECT_TRUE(Contains(Run("loadenv flat.raw"), "Model already has enviroment\n"));
    // The hill is still there, so the second file was refused and did not replace it.
    EXPECT_EQ(Env_PointContents(IN_HILL), CONTENTS_SOLID);

    Run("map start");
    // Even far below the ground nothing is solid now: starting the map again has dropped the
    // terrain.
    EXPECT_EQ(Env_PointContents({115, 25, -99}), 0);
    // On purpose, a map visited again gets its own terrain; it used to keep the terrain of its first visit.
    Run("env_engine 1; loadenv flat.raw");
    EXPECT_EQ(Env_PointContents({115, 25, -99}), CONTENTS_SOLID);
    EXPECT_EQ(Env_PointContents(IN_HILL), 0);
}

TEST_F(Terrain, AFileLargerThanTheFreeMemoryEndsOnlyTheGame)
{
    // The hill's file has more than TERRAIN_SIZE bytes, so it cannot fit in what is left.
    constexpr int LESS_THAN_THE_HILL = 256;
    FillHunkLeaving(LESS_THAN_THE_HILL);
    EXPECT_EQ(ErrorOf([&] { Run("env_engine 1; loadenv hill.raw"); }),
              "Host_Error: COM_LoadFile: not enough space for hill.raw\n");
}

TEST_F(Terrain, TracesReportTheSurfaceAndTheSubjectsFooting)
{
    Run("env_engine 1; loadenv hill.raw");
    using enum terrain_contact;
    // Then the footing, the fraction, the height reached, and whether it started in the ground.
    const std::tuple<vec3, float, float, std::tuple<terrain_contact, float, float, bool>> cases[] = {
        {{115, 25, 0}, -6, 0, {unchanged, 1, -6, false}},  // one unit of height above the hill
        {{115, 25, 0}, -6, -1, {unchanged, 0.6f, -10, false}},
        {{115, 25, 0}, -30, 0, {airborne, 1, -10, false}},
        {{115, 25, -10}, -10, 0, {on_ground, 0, -10, false}},
        {{115, 25, -20}, -15, 0, {on_ground, 0, -10, true}},
        {{125, 15, -20}, -30, 0, {unchanged, 1, -30, false}},
        {{91, 0, -60}, -60, 0, {on_ground, 0, -50, true}},  // cell 0 reaches a whole cell before the origin
        {{90, 0, -60}, -60, 0, {unchanged, 1, -60, false}},
        {{5240, 0, -60}, -60, 0, {unchanged, 1, -60, false}},
    };
    for (const auto& [start, end_z, bottom, expected] : cases) {
        // A new trace for each case keeps results from carrying over, which matters where the
        // terrain leaves the trace unchanged.
        trace_t trace;
        const terrain_contact contact = Env_ClipTrace(nullptr, bottom, start, {start.x, start.y, end_z}, trace);
        EXPECT_EQ(std::tuple(contact, trace.fraction, trace.endpos.z, trace.startsolid), expected)
            << start.x << " " << end_z;
    }
}

}  // namespace
