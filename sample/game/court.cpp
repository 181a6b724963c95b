// The first level, "start": from the porch through the court and the forge to the shrine. North is +y.

#include "sample/game/architecture.h"
#include "sample/game/assets.h"

namespace {

// Builds the first level in absolute coordinates, one function for each part, all adding to the
// same map_source. CourtLevel sets up textures and light and then calls the parts. Neighbouring
// parts fit together through shared numbers, such as the terrace height of 96 that Court, the
// passage and the Forge use, so moving one part means moving what touches it. Later calls often
// set a room or a box into an earlier one, so their order should be kept.
void Porch(map_source& map)
{
    Hall(map, {-192, -576, 0}, {192, -128, 192}, {"ashlar", "paving", "timber"});
    // The passage fills the gap between the hall, which ends at y -128, and the court, which
    // begins at 0.
    map.Room({-64, -128, 0}, {64, 0, 128}, {"plinth", "paving", "timber"});
    // Frame and mirror both stand out 4 units from the south wall at -576. The mirror is 8 units
    // smaller on each side, which leaves the frame's border.
    map.Box({-64, -592, 0}, {64, -572, 128}, "plates").Box({-56, -592, 8}, {56, -572, 120}, "mirror");
    for (float x : {-128.0f, 128.0f})
        Brazier(map, {x, -176, 0});
    Lamp(map, {0, -448, 192});
    Place(map, "info_player_start", {0, -416, 0}, 90);
    Place(map, "info_player_deathmatch", {-128, -512, 0}, 45);
    Place(map, "item_rockets", {0, -64, 0});
}

void Court(map_source& map)
{
    Hall(map, {-448, 0, 0}, {448, 896, 288}, {"ashlar", "paving", "ashlar"});
    // Starts at the height where the hall ends and is 32 units wider on each side, which leaves a
    // ledge along the top of the walls.
    OpenAir(map, {-480, -32, 288}, {480, 928, 480}, "paving", "skysnow");
    // The tower rises from the terrace past the top of the walls, and its coping overhangs it by
    // 16 units. Forge later leads its passage through the foot.
    map.Box({-128, 864, 96}, {128, 928, 384}, "ashlar")
        .Box({-144, 848, 384}, {144, 928, 416}, {"frieze", "paving", "plinth"});
    map.Box({-32, 860, 288}, {32, 864, 352}, "lamp_warm");

    // Both halves are built from one description. For side -1 the corners come with x in falling
    // order, such as -304 and then -448, which Box and Ramp have to accept.
    for (float side : {-1.0f, 1.0f}) {
        map.Box({side * 304, 0, 160}, {side * 448, 704, 192}, {"frieze", "paving", "timber"});
        // The pillars end at 160, where the balcony begins. The last one's foot and cap reach to
        // 680 + 24 = 704, the balcony's end.
        for (float y : {128.0f, 312.0f, 496.0f, 680.0f})
            Pillar(map, {side * 328, y, 0}, 160);
        for (float y : {224.0f, 576.0f})
            Lamp(map, {side * 400, y, 160});
        // Six blocks a side, from y 48 to 848. With their middle at 464 and a radius of 16 they
        // fill the ledge from 448 to 480.
        for (float y = 48; y < 896; y += 160)
            Block(map, {side * 464, y, 288}, 16, 48, "ashlar");
        map.Box({side * 192, 64, -16}, {side * 288, 448, 4}, {"plinth", "lawn", "plinth"});
        // Climbs 96 units to meet the terrace at y 704.
        map.Ramp({side * 160, 512, 0}, {side * 272, 704, 96}, rising::north, {"plinth", "paving", "plinth"});
        Brazier(map, {side * 176, 832, 96});
        Brazier(map, {side * 128, 48, 0});
        Place(map, "info_player_deathmatch", {side * 400, 64, 0}, 90);
    }
    map.Box({-448, 704, 0}, {448, 896, 96}, {"plinth", "paving", "plinth"});
    Stairs(map, {-96, 560, 0}, {96, 704, 96});

    Place(map, "monster_warden", {-320, 800, 96}, 0);
    Place(map, "monster_warden", {384, 620, 0}, 270);
    Place(map, "item_health", {-400, 400, 0});
    Place(map, "item_launcher", {384, 816, 96});
    map.Entity("info_intermission", {-240, 72, 200}, {{"angles", "14 62 0"}});
}

// A turning wheel of lamps stands in the pool, from which a flooded tunnel leads to the level's secret.
void Pool(map_source& map)
{
    // The room is 32 units smaller than the slab on each side, which leaves a mosaic rim level
    // with the court's floor.
    map.Box({-160, 160, -16}, {160, 480, 0}, "mosaic").Room({-128, 192, -128}, {128, 448, 0}, "mosaic");
    // The top step is at the pool's south edge. The lowest begins at -64, halfway down to the
    // pool's floor.
    Stairs(map, {-128, 192, -64}, {128, 256, 0}, rising::south);
    // Ends at -128 + 256 = 128, just where the wheel's hub begins: 160 - 32.
    Pillar(map, {0, 336, -128}, 256);
    map.Light({0, 400, -64}, 260, COLD_LIGHT).Light({0, 280, 200}, 260, COLD_LIGHT, PULSING_LIGHT);

    map_entity& wheel = map.BrushEntity("func_rotating", {{"speed", "30"}}, {0, 336, 160});
    // These boxes are placed relative to the wheel's origin, unlike those given to the map itself.
    wheel.Box({-8, -8, -32}, {8, 8, 48}, "plates").Box({-16, -16, 48}, {16, 16, 80}, "lamp_warm");
    wheel.Box({-96, -4, 0}, {96, 4, 8}, "plates").Box({-4, -96, 0}, {4, 96, 8}, "plates");
    // The tips are the low corners of lamps 16 units long, so 80 and -96 both end flush with arms
    // that reach 96. The lamps hang 32 units below the arms.
    for (const vec3& tip : {vec3{80, 0, 0}, vec3{-96, 0, 0}})
        wheel.Box(tip - vec3{0, 8, 32}, tip + vec3{16, 8, 0}, "lamp_cold");
    for (const vec3& tip : {vec3{0, 80, 0}, vec3{0, -96, 0}})
        wheel.Box(tip - vec3{8, 0, 32}, tip + vec3{8, 16, 0}, "lamp_cold");

    // The tunnel's ceiling at -48 is below the surface at -12, so the way through is under the
    // surface. The cave beyond reaches up to 128 and has air above it.
    map.Room({-512, 320, -128}, {-128, 416, -48}, "rock").Room({-768, 240, -128}, {-512, 560, 128}, "rock");
    // A ledge with its top at 0, 12 units above the surface. The stairs on the next line climb to
    // it.
    map.Box({-768, 448, -128}, {-512, 560, 0}, "rock");
    Stairs(map, {-768, 384, -64}, {-640, 448, 0});
    // One box covers pool, tunnel and cave, which gives them the same surface. It ends at y 448,
    // at the pool's north side and the front of the ledge.
    map.Liquid({-768, 192, -128}, {128, 448, -12}).Light({-320, 368, -80}, 240, COLD_LIGHT);
    Lamp(map, {-640, 448, 128}, false);
    map.BrushEntity("trigger_secret").Box({-768, 448, 0}, {-512, 560, 64});
    Place(map, "item_armor", {-608, 512, 0});
}

void Forge(map_source& map)
{
    map.Room({-64, 864, 96}, {64, 1088, 224}, {"plinth", "paving", "timber"});
    // The door fills the passage from side to side. It rises 120 of the 128 units, so its lowest 8
    // remain in the opening.
    map.BrushEntity("func_door", {{"travel", "0 0 120"}, {"speed", "160"}}).Box({-64, 880, 96}, {64, 896, 224}, "door");
    map.Light({0, 992, 180}, 220, WARM_LIGHT);

    Hall(map, {-384, 1088, 96}, {384, 1792, 480}, {"basalt", "basalt", "rock"});
    // A trench 40 units deep across the whole hall. The lava fills it to 80, 16 below the floor.
    map.Room({-384, 1280, 56}, {384, 1472, 96}, "rock");
    map.Liquid({-384, 1280, 56}, {384, 1472, 80}, map_contents::lava, "*lava");
    // The bridge rests 16 units on each bank, and its underside is 8 units above the lava.
    map.Box({-64, 1264, 88}, {64, 1488, 104}, "plates");
    for (float side : {-1.0f, 1.0f}) {
        map.Light({side * 220, 1376, 140}, 480, {1.2f, 0.45f, 0.15f}, PULSING_LIGHT);
        // From the floor at 96 to the ceiling: 96 + 384 = 480.
        Pillar(map, {side * 192, 1216, 96}, 384);
        Pillar(map, {side * 192, 1536, 96}, 384);
        map.Box({side * 376, 1344, 56}, {side * 384, 1408, 480}, "conduit")
            .Light({side * 330, 1376, 330}, 300, COLD_LIGHT);
        Lamp(map, {side * 192, 1696, 480});
        Brazier(map, {side * 112, 1592, 96});
    }
    Lamp(map, {0, 1216, 480});

    // The gallery, and the lift to it, which is built where it arrives.
    map.Box({-384, 1632, 96}, {384, 1792, 288}, {"basalt", "paving", "basalt"});
    map.Box({-384, 1624, 256}, {384, 1640, 288}, {"frieze", "paving", "plinth"});
    // The shaft starts at 1624 rather than at the gallery's front of 1632, so that it cuts through
    // the projecting edge as well.
    map.Room({-64, 1624, 96}, {64, 1728, 288}, "plates");
    // Lowered by 188, the lift's top comes to 288 - 188 = 100, 4 units above the hall's floor.
    map.BrushEntity("func_lift", {{"travel", "0 0 -188"}, {"speed", "120"}})
        .Box({-64, 1632, 96}, {64, 1728, 288}, {"plates", "mosaic", "plates"});
    // The target has to match the targetname of the destination in Shrine.
    Gateway(map, {272, 1760, 288}, "trigger_teleport", {{"target", "shrine"}});

    Place(map, "monster_warden", {-272, 1552, 96}, 300);
    Place(map, "monster_warden", {288, 1560, 96}, 240);
    Place(map, "monster_warden", {-256, 1712, 288}, 270);
    Place(map, "item_health", {320, 1152, 96});
    Place(map, "item_rockets", {-320, 1152, 96});
    Place(map, "item_health", {-336, 1744, 288});
    Place(map, "info_player_deathmatch", {0, 1152, 96}, 90);
}

// Reached only by the teleporter.
void Shrine(map_source& map)
{
    Hall(map, {1024, 0, 0}, {1536, 768, 256}, {"ashlar", "paving", "timber"});
    map.Box({1216, 0, -16}, {1344, 768, 0}, "mosaic");
    for (float y : {192.0f, 384.0f, 576.0f}) {
        Pillar(map, {1136, y, 0}, 256);
        Pillar(map, {1424, y, 0}, 256);
        // The middle lamp is the cold one of the three.
        Lamp(map, {1280, y, 256}, y != 384);
    }
    Brazier(map, {1104, 704, 0});
    Brazier(map, {1456, 704, 0});
    // Not made with Place, as it needs a targetname too, so the 24 units above the floor are
    // written out. It faces north, towards the exit.
    map.Entity("info_teleport_destination", {1280, 80, 24}, {{"targetname", "shrine"}, {"angle", "90"}});
    Gateway(map, {1280, 720, 0}, "trigger_exit", {{"map", "summit"}});
    Place(map, "monster_warden", {1200, 620, 0}, 270);
    Place(map, "item_rockets", {1480, 288, 0});
    Place(map, "item_health", {1080, 288, 0});
}

}  // namespace

map_source CourtLevel()
{
    map_source map;
    map.world_keys = {{"message", "The Lantern Court"}, {"terrain", "0"}};
    // The parts refer to these textures by name alone.
    for (auto& [name, image] : MapTextures())
        map.Texture(name, image);
    map.ambient = {0.36f, 0.37f, 0.46f};
    map.corner_shade = 0.5f;
    map.sun_color = {0.75f, 0.6f, 0.4f};
    map.sun_direction = {-0.5f, -0.45f, 0.75f};

    Porch(map);
    Court(map);
    Pool(map);
    Forge(map);
    Shrine(map);
    return map;
}
