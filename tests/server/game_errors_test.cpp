// Game logic is untrusted: whatever its fields, built-ins and entities ask of the server ends at most its own game,
// as a program error does. Each of these cases once ended the whole program at once, telling no player.

#include <functional>

#include "core/host_state.h"
#include "core/hunk.h"
#include "core/resources/model.h"
#include "sample/writers/models.h"
#include "tests/support/level_test.h"

namespace {

using GameErrors = level_test;

constexpr std::string_view PROGRAM_ERROR = "Host_Error: Program error\n";

TEST_F(GameErrors, AFieldTheServerCannotServeEndsTheGameAndThePlayersAreTold)
{
    StartLevel();
    const struct {
        std::function<void(edict_t& player)> change;
        std::string_view message;
    } CASES[] = {
        {[](edict_t& player) { player.fields.weapon_model = PR_NewString("progs/none.mdl"); },
         "SV_ModelIndex: model progs/none.mdl not precached"},
        {[](edict_t& player) { player.fields.move_type = 42; }, "SV_Physics_client: bad movetype 42"},
        // A box model where a map's model belongs, met by something that falls onto it.
        {[](edict_t&) {
             AddBox({200, 0, 32}, MOVETYPE_PUSH, SOLID_BSP);
             AddBox({200, 0, 120}, MOVETYPE_TOSS)->fields.velocity = {0, 0, -400};
         },
         "SOLID_BSP with a non bsp model"},
    };
    for (const auto& [change, message] : CASES) {
        if (!sv.active)
            Run("map hall");
        protocol_client& player = Join("victim");
        TakeOutput();
        change(*EntityOf(player));

        EXPECT_EQ(ErrorOf([&] { Play(3); }), PROGRAM_ERROR) << message;
        EXPECT_TRUE(Contains(TakeOutput(), message));
        EXPECT_FALSE(sv.active);
        player.Poll();
        EXPECT_TRUE(player.disconnected) << message;
    }
}

TEST_F(GameErrors, AnEntityThatCannotBeSpawnedEndsTheGame)
{
    StartLevel(R"(
void unready() { self.model = "progs/none.mdl"; self.model_index = 2; }
void needy() { PrecacheModel("progs/missing.mdl"); }
)");
    const struct {
        const char* classname;
        entity_keys keys;
        std::string_view message;
    } CASES[] = {
        {"unready", {}, "SV_ModelIndex: model progs/none.mdl not precached"},  // in its baseline
        {"func_glass", {{"model", "progs/none.mdl"}}, "SV_ModelIndex: model progs/none.mdl not precached"},
        {"misc_model", {{"model", "progs/missing.mdl"}}, "Mod_NumForName: progs/missing.mdl not found"},
        {"needy", {}, "Mod_NumForName: progs/missing.mdl not found"},
    };
    for (const auto& [classname, keys, message] : CASES) {
        map_source level = map;
        level.Entity(classname, {0, 0, 64}, keys);
        folder.Write("maps/other.bsp", BuildMap(level).bsp);
        TakeOutput();
        EXPECT_EQ(ErrorOf([&] { Run("map other"); }), PROGRAM_ERROR) << classname;
        EXPECT_TRUE(Contains(TakeOutput(), message)) << classname;
        EXPECT_FALSE(sv.active) << classname;
    }
}

// On purpose, entity text that is not made of blocks ends only the game, naming the map; it used to end the program.
TEST_F(GameErrors, DamagedEntityTextEndsTheGameAndNamesTheMap)
{
    constexpr int OFFSET_FIELD = 4, LENGTH_FIELD = 8;  // of the entity lump, the first of the directory
    StartLevel();
    const file_bytes bsp = BuildMap(map).bsp;
    const std::pair<std::string_view, std::string_view> CASES[] = {
        {R"({ "classname" "worldspawn" } { "classname" "thing")", "ED_ParseEntity: EOF without closing brace"},
        {R"({ "classname" "worldspawn" "message" })", "ED_ParseEntity: closing brace without data"},
        {R"({ "classname" "worldspawn" } "classname" "thing")", "ED_LoadFromFile: found classname when expecting {"},
    };
    for (const auto& [text, message] : CASES) {
        file_bytes damaged = bsp;
        PatchInt32(damaged, OFFSET_FIELD, static_cast<int>(damaged.size()));
        PatchInt32(damaged, LENGTH_FIELD, static_cast<int>(text.size()));
        damaged.insert(damaged.end(), text.begin(), text.end());
        folder.Write("maps/other.bsp", damaged);
        EXPECT_EQ(ErrorOf([&] { Run("map other"); }),
                  "Host_Error: maps/other.bsp is damaged: " + std::string(message) + "\n");
        EXPECT_FALSE(sv.active) << message;
    }
}

// On purpose, a model that its loader refuses ends only the game, naming the file, and the players who wait for the
// next level are let go; a damaged second-generation model used to end the whole program. On a dedicated server the
// game's end is fatal, and deliberately the waiting players are dismissed before it: they were left to time out.
TEST_F(GameErrors, ADamagedModelThatGameLogicPrecachesEndsTheGameAndLetsThePlayersGo)
{
    StartLevel(R"(void needs_mesh() { PrecacheModel("progs/bad.md2"); })");
    constexpr int VERSION_OFFSET = 4;
    file_bytes mesh = WriteV2Model(BoxMesh({0, 0, 0}, {8, 8, 8}), {});
    PatchInt32(mesh, VERSION_OFFSET, 7);
    folder.Write("progs/bad.md2", mesh);
    map_source level = map;
    level.Entity("needs_mesh", {0, 0, 64});
    folder.Write("maps/other.bsp", BuildMap(level).bsp);

    Join("victim");
    TakeOutput();
    // Unlike `map`, a change of level keeps the players, who wait for the next.
    EXPECT_EQ(ErrorOf([&] { Run("changelevel other"); }),
              "Host_Error: progs/bad.md2 has wrong version number (7 should be 8)\n");
    EXPECT_FALSE(sv.active);
    // The farewell was sent, though a client in the test's own thread cannot acknowledge it.
    EXPECT_TRUE(Contains(TakeOutput(), "NET_SendToAll failed for 1 clients"));
    for (const client_t& client : sv_persistent.Clients())
        EXPECT_FALSE(client.active);
}

// Disjoint triangles, so that every pose holds three vertexes for each: the poses take about 1.8 MB.
file_bytes LargeMesh()
{
    constexpr int TRIANGLES = 500, FRAMES = 300;
    model_mesh mesh;
    mesh_pose pose;
    for (int triangle = 0; triangle < TRIANGLES; triangle++) {
        const float x = static_cast<float>(triangle % 20), y = static_cast<float>(triangle / 20);
        pose.insert(pose.end(), {{x, y, 0}, {x + 1, y, 0}, {x, y + 1, 1}});
        mesh.skin_points.insert(mesh.skin_points.end(), {{0, 0}, {1, 0}, {0, 1}});
        mesh.triangles.push_back({3 * triangle, 3 * triangle + 1, 3 * triangle + 2});
    }
    mesh.frames.assign(FRAMES, {"pose", {pose}});
    return WriteAliasModel(mesh, {{indexed_image(8, 8)}});
}

// Deliberately, a mesh that game logic precaches and that does not fit in the level's memory ends only the game and
// names the model, whether it runs out as the mesh is put together on the hunk or as it moves to the cache; each
// used to end the program. The model is left unloaded, and the next map loads.
TEST_F(GameErrors, AMeshTooLargeForTheLevelsMemoryEndsTheGameAndNamesTheModel)
{
    constexpr int MESH_SIZE = 500 * 3 * 300 * 4;
    StartLevel(R"(void needs_mesh() { PrecacheModel("progs/large.mdl"); })");
    const int level_size = Hunk_LowMark() - host_state.hunk_level;
    folder.Write("progs/large.mdl", LargeMesh());
    map_source level = map;
    level.Entity("needs_mesh", {0, 0, 64});
    folder.Write("maps/other.bsp", BuildMap(level).bsp);

    const std::pair<int, std::string_view> CASES[] = {
        {level_size + MESH_SIZE / 2, "Host_Error: Hunk_AllocName: failed on "},
        {level_size + MESH_SIZE * 3 / 2, "Host_Error: progs/large.mdl is too large for the memory that is free"},
    };
    for (const auto& [room, message] : CASES) {
        LeaveLevelsOnly(room);
        const std::string error = ErrorOf([&] { Run("map other"); });
        EXPECT_TRUE(error.starts_with(message)) << error;
        EXPECT_TRUE(Contains(error, "progs/large.mdl"));
        EXPECT_FALSE(sv.active);
        EXPECT_TRUE(Mod_FindOrAddName("progs/large.mdl")->needload);

        Run("map hall");
        EXPECT_TRUE(sv.active) << message;
    }
    LeaveLevelsOnly(level_size + 3 * MESH_SIZE);
    Run("map other");
    EXPECT_TRUE(sv.active);
}

}  // namespace
