// The second level: a terrace above the mountains, in map version 30, with its textures in a WAD file.

#include "sample/game/architecture.h"
#include "sample/game/assets.h"

namespace {

// Builds a square level around the origin by adding boxes, ramps, lights and entities to one
// map_source. SummitLevel sets the keys, textures and light, then has Terrace lay the ground and
// its parapet, GreatLantern fill the middle, and Corner furnish the four quarters as mirror
// images. Heights count from the ground at 0. The parts share measures, so a change to the steps
// or the roof of the lantern also concerns the pillars in Corner.
constexpr float EDGE = 640;

void Terrace(map_source& map)
{
    OpenAir(map, {-EDGE, -EDGE, 0}, {EDGE, EDGE, 512}, "drift", "sky");
    map.Box({-96, -EDGE, -16}, {96, EDGE, 0}, "paving").Box({-EDGE, -96, -16}, {EDGE, 96, 0}, "paving");
    // The first corner given is the outer one, not the lower: 640 then 608 for side 1, -640 then
    // -608 for side -1.
    for (float side : {-1.0f, 1.0f}) {
        map.Box({side * EDGE, -EDGE, 0}, {side * (EDGE - 32), EDGE, 32}, {"frieze", "drift", "drift"});
        map.Box({-EDGE, side * EDGE, 0}, {EDGE, side * (EDGE - 32), 32}, {"frieze", "drift", "drift"});
    }
}

// A lookout with a ramp to it, and a broken column for cover. `corner` is 1 or -1 on each axis.
void Corner(map_source& map, const vec3& corner)
{
    // Only x and y are mirrored: for corner (1, -1), at(512, 512, 64) is (512, -512, 64).
    const auto at = [&corner](float x, float y, float z) { return vec3{x * corner.x, y * corner.y, z}; };
    Block(map, at(512, 512, 0), 96, 64, {"basalt", "paving", "basalt"});
    // The ramp ends at y = 416 and height 64, where the lookout begins. Mirroring in y turns the
    // climb round as well, hence the choice of direction.
    map.Ramp(at(448, 256, 0), at(576, 416, 64), corner.y > 0 ? rising::north : rising::south,
             {"basalt", "paving", "basalt"});
    Brazier(map, at(576, 576, 64));
    Pillar(map, at(256, 384, 0), 96);
    // This pillar stands on the top step, 3 * 16 = 48 high, and 48 + 208 reaches the roof at 256.
    Pillar(map, at(112, 112, 48), 208);
    Place(map, corner.x > 0 ? "item_rockets" : "item_health", at(480, 512, 64));
    Place(map, "info_player_deathmatch", at(352, 528, 0), corner.y > 0 ? 270 : 90);
}

// Whoever steps under the great lantern ends the game.
void GreatLantern(map_source& map)
{
    for (float step = 0; step < 3; step++)
        Block(map, {0, 0, step * 16}, 208 - step * 32, 16, {"plinth", step < 2 ? "paving" : "mosaic", "plinth"});
    Block(map, {0, 0, 256}, 160, 32, {"frieze", "drift", "timber"});
    Block(map, {0, 0, 288}, 96, 32, {"ashlar", "drift", "timber"});
    map.Light({0, 0, 100}, 420, COLD_LIGHT, PULSING_LIGHT);
    for (const vec3& place : {vec3{96, 0, 180}, vec3{-96, 0, 180}, vec3{0, 96, 180}, vec3{0, -96, 180}})
        map.Light(place, 200, {0.8f, 0.8f, 0.8f});

    map_entity& lantern = map.BrushEntity("func_rotating", {{"speed", "-40"}}, {0, 0, 192});
    // These boxes are measured from the entity's origin at height 192, so the rod's top at 64
    // meets the roof at 256.
    lantern.Box({-32, -32, -32}, {32, 32, 32}, "lamp_cold").Box({-4, -4, 32}, {4, 4, 64}, "plates");
    lantern.Box({-40, -40, 32}, {40, 40, 40}, "plates").Box({-40, -40, -40}, {40, 40, -32}, "plates");
    map.BrushEntity("trigger_exit",
                    {{"map", "start"},
                     {"message", "The wick catches.\\n\\nFar below, one window after\\nanother answers the light.\\n"
                                 "\\nThank you for playing."}})
        .Box({-24, -24, 48}, {24, 24, 128});
}

}  // namespace

map_source SummitLevel()
{
    map_source map;
    map.version = 30;
    map.world_keys = {{"message", "The Summit"}, {"sky", "dawn"}, {"wad", "lanternfall.wad"}, {"terrain", "1"}};
    for (auto& [name, image] : MapTextures())
        map.Texture(name, image, true);
    map.ambient = {0.42f, 0.45f, 0.6f};
    map.corner_shade = 0.5f;
    map.sun_color = {0.8f, 0.6f, 0.36f};
    map.sun_direction = {-0.78f, 0.52f, 0.45f};

    Terrace(map);
    GreatLantern(map);
    for (const vec3& corner : {vec3{1, 1, 0}, vec3{1, -1, 0}, vec3{-1, 1, 0}, vec3{-1, -1, 0}})
        Corner(map, corner);

    // Yaw 90 looks north to the lantern from inside the parapet, while the wardens at 270 face
    // south.
    Place(map, "info_player_start", {0, -560, 0}, 90);
    Place(map, "item_launcher", {-400, 0, 0});
    Place(map, "item_armor", {400, 0, 0});
    for (const vec3& place : {vec3{-320, 240, 0}, vec3{320, 240, 0}, vec3{-120, 480, 0}, vec3{120, 480, 0}})
        Place(map, "monster_warden", place, 270);
    map.Entity("info_intermission", {420, -520, 220}, {{"angles", "6 128 0"}});
    return map;
}
